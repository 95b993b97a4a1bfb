#pragma once
// Power-ups dropped on the arena's start path, ten seconds after the drops
// start and every twenty seconds after, up to five lying at once; and the
// short-lived portals placed ahead of the player's bike.
#include <vector>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/WorldInstance.h"

namespace engine {
class Collider;
}

namespace game {

class TrovikPlayerScript;

class GenericPowerup : public engine::Behaviour {
 public:
  GenericPowerup() { frameCallbacks_ = false; }
  PowerUpType powerUpType = PowerUpType::shield;
  engine::Vec3 powerupPosition{0};
  bool isUsed = false;
  float powerupDuration = 5;
  float powerupValue = 5;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnDestroy() override;
};

class GamePowerupsManager : public engine::Behaviour {
 public:
  GamePowerupsManager() { frameCallbacks_ = false; }
  std::vector<engine::ResourceRef<engine::Prefab>> powerups;
  engine::Ref<TrovikPlayerScript> playerScript;
  std::vector<engine::Ref<GenericPowerup>> allSpawnedPowerups;
  int totalNoOfPowerUp = 5;
  int spawnedPowerup = 0;

  static inline engine::WorldInstance<GamePowerupsManager> instance;

  void Awake() override;
  void StartNow();
  void spawnARandomPowerupAtRandomPosition();
  void spawnARandomPowerupAtPosition(engine::Vec3 position);
  bool checkPositionClashOfPowerup(engine::Vec3 samplePos) const;
  void powerUpHasBeenUsed(GenericPowerup* powerUp);
};

class PortalHandler : public engine::Behaviour {
 public:
  engine::ResourceRef<engine::Prefab> PortalsPrefab;
  float MaxTimeToEnable = 1;
  float MinTimeToEnable = 3;
  engine::Vec3 pos{0};
  // Portals made so far (they are pooled: a spent one is used again).
  int portalsPlaced() const { return placed_; }
  void Start() override;

 private:
  engine::Routine portals();
  std::vector<engine::Ref<engine::GameObject>> pool_;
  int placed_ = 0;
};

class PortalScript : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Holo;
  void OnEnable() override;

 private:
  engine::Routine flicker();
  engine::Routine expire(float seconds);
};

}  // namespace game
