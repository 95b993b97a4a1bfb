#pragma once
// Creates the player's bike from the equipped vehicle and skin
// ("Players/vehicle_" + index; skins as in docs/skins.md), puts it on the
// start path, points the cameras at it, charges the entry fuel and shows the
// speed on the HUD.
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/WorldInstance.h"

namespace engine::motorbike {
class BikeCamera;
}

namespace game {

class TrovikPlayerScript;

class PlayerSpawnManager : public engine::Behaviour {
 public:
  engine::Ref<engine::motorbike::BikeCamera> bikeCamera;
  engine::Ref<engine::GameObject> vehicleCamera;
  engine::Ref<TrovikPlayerScript> player;
  // Vehicle index used when no player state is loaded.
  int fallbackVehicle = 0;

  static inline engine::WorldInstance<PlayerSpawnManager> instance;

  void Awake() override;
  void FixedUpdate() override;
  void setCameraInititalPosition();
  void spawnThePlayer();
  void warmEquippedBike();

  static std::string templatePath(int vehicleIndex) { return "Players/vehicle_" + std::to_string(vehicleIndex); }
  // The skin textures of vehicle v, skin s: the main texture always from folder 0.
  static std::string mainSkinPath(int s) { return "BikesTex/Textures/0/" + std::to_string(s); }
  static std::string emissionSkinPath(int v, int s) { return "BikesTex/Textures/" + std::to_string(v) + "/" + std::to_string(s); }
  // Fuel after paying the entry: 100 taken, or all there is below 100.
  static int fuelAfterEntry(int fuel) { return fuel >= 100 ? fuel - 100 : 0; }
};

}  // namespace game
