/*
 * Puts the player on the equipped bike at the start of the waypoint path and shows its speed on
 * the HUD. Awake loads the bike's assets early; spawnThePlayer later creates the bike, skins it,
 * gives it to the camera, starts its engine and settles the nitro. From then on each fixed step
 * reaches the bike through the camera's target, not through the player field, so the readings
 * depend on that hand-over.
 */
#include "arena/PlayerSpawnManager.h"

#include <cmath>

#include "arena/BikeControl.h"
#include "arena/TrovikGamePlayUIManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/nav/WaypointPath.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"

namespace game {

void PlayerSpawnManager::Awake() {
  instance.set(world(), this);
  warmEquippedBike();
}

// The equipped bike's template (with its models and materials) and its skins
// are loaded with the scene, not in the frame the player spawns. Before the
// player state is loaded (the scene started on its own) that is the bike a
// new player rides.
void PlayerSpawnManager::warmEquippedBike() {
  int v = fallbackVehicle, s = 0;
  GlobalGameManager* gm = GlobalGameManager::Instance();
  GameStateController* gs = gm ? gm->gameStateController.get() : nullptr;
  GlobalDataHandler* store = GlobalDataHandler::Instance();
  if (gs && store && store->isReady) {
    v = gs->getEquippedCarIndex();
    s = gs->getEquippedSkinIndex("vehicle_" + std::to_string(v));
  }
  engine::Resources::warmUpPrefab(templatePath(v));
  // The main skin depends on the skin index alone, the emission skin on the vehicle too. Each path
  // is located first, so a skin without a texture is passed over.
  for (const std::string& skin : {mainSkinPath(s), emissionSkinPath(v, s)})
    if (!engine::Resources::locate(typeid(engine::Texture), skin).empty()) engine::Resources::load<engine::Texture>(skin);
}

namespace {
// The first waypoint of path "0", or the world's origin when the path is missing or has no points.
engine::Vec3 startPoint() {
  engine::WaypointPath* p = engine::WaypointRegistry::getPath("0", false);
  return p && p->waypointCount() > 0 ? p->waypointPosition(0) : engine::Vec3(0);
}
}  // namespace

void PlayerSpawnManager::setCameraInititalPosition() {
  if (vehicleCamera) vehicleCamera->transform().setPosition(startPoint());
}

void PlayerSpawnManager::spawnThePlayer() {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  GameStateController* gs = gm ? gm->gameStateController.get() : nullptr;
  int v = gs ? gs->getEquippedCarIndex() : fallbackVehicle;
  std::string PlayerKey = "vehicle_" + std::to_string(v);
  auto prefab = engine::Resources::load<engine::Prefab>(templatePath(v));
  if (!prefab) {
    engine::Log::error("Arena", "no bike template ", templatePath(v), "; riding vehicle_0");
    // Index and key change together, so the skin looked up below belongs to the bike really
    // ridden. If this template is missing too, nothing is spawned.
    v = 0;
    PlayerKey = "vehicle_0";
    prefab = engine::Resources::load<engine::Prefab>(templatePath(0));
    if (!prefab) return;
  }
  engine::GameObject* bike = prefab->instantiate();
  player = bike->getComponent<TrovikPlayerScript>();
  bool bikeMode = !gm || gm->isBikeContol;
  if (bikeMode) {
    int s = gs ? gs->getEquippedSkinIndex(PlayerKey) : 0;
    for (auto* r : bike->getComponentsInChildren<engine::MeshRenderer>(true)) {
      auto shared = r->sharedMaterial();
      // Only renderers whose material has emission switched on take the skin; the others keep the
      // prefab's look. A texture that doesn't load likewise leaves the present one in place.
      if (!shared || !shared->isKeywordEnabled("_EMISSION")) continue;
      auto mat = r->material();
      if (auto t = engine::Resources::load<engine::Texture>(mainSkinPath(s))) mat->setMainTexture(t);
      if (auto e = engine::Resources::load<engine::Texture>(emissionSkinPath(v, s))) mat->setTexture("_EmissionMap", e);
    }
    bike->transform().setPosition(startPoint() + engine::Vec3(0, 0.5f, 0));
    if (bikeCamera && player) {
      bikeCamera->setSlowMoToFollow(player->headFollow.get());
      bikeCamera->setTarget(bike);
      bikeCamera->snap();
    }
  } else {
    bike->transform().setPosition(startPoint());
  }
  if (auto* car = bike->getComponent<engine::CarController>()) car->startEngine();
  if (bikeMode && gs) {
    int fuel = gs->getCurrentNitro();
    // fuelAfterEntry gives the total to end up with, while addToNitro takes a change, hence the
    // difference: with 50 in the tank and a result of 40, -10 is added.
    gs->addToNitro(fuelAfterEntry(fuel) - fuel);
  }
}

void PlayerSpawnManager::FixedUpdate() {
  if (!bikeCamera || !bikeCamera->hasBike()) return;
  BikeControl* bc = bikeCamera->bike<BikeControl>();
  TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance(world());
  if (!bc || !hud) return;
  if (hud->speedNumber) hud->speedNumber->setText(std::to_string(int(std::lround(bc->speed))) + " Kmh");
  // The needle starts at 180 and falls by about 0.628 for each unit of speed: at 80 it stands near
  // 129.7.
  if (hud->TachometerNeedle)
    hud->TachometerNeedle->transform().setLocalEulerAngles(engine::Vec3(0, 0, 180.f - bc->speed * 2.f * 3.14159265f / 10.f));
}

}  // namespace game
