/*
 * Drops pickups on the waypoint path, hands their effect to the player and keeps portals appearing
 * ahead of the bike. Timed drops begin once StartNow is called. A pickup touched by the player
 * marks itself used and destroys itself; its OnDestroy then reports to the manager, which applies
 * the effect and frees the slot. Portals run apart from this: one coroutine places them, and each
 * portal switches itself off so the pool can use it again.
 */
#include "arena/GamePowerupsManager.h"

#include <algorithm>

#include "arena/PlayerSpawnManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Collider.h"

namespace game {

void GenericPowerup::OnTriggerEnter(engine::Collider* other) {
  if (isUsed || !other) return;
  // The tag may sit on the collider's own object or on the topmost parent, so a hit by a child
  // part of the player still counts.
  engine::GameObject* root = other->gameObject();
  while (root->parent()) root = root->parent();
  if (!other->compareTag("Player") && !root->compareTag("Player")) return;
  // Set before the destroy, because OnDestroy reports only used pickups; it also makes a second
  // collider entering return early, so the effect is given once.
  isUsed = true;
  engine::destroy(gameObject());
}

void GenericPowerup::OnDestroy() {
  if (!isUsed) return;  // removed without being collected (the scene ends)
  if (GamePowerupsManager* m = GamePowerupsManager::instance(world())) m->powerUpHasBeenUsed(this);
}

void GamePowerupsManager::Awake() { instance.set(world(), this); }

void GamePowerupsManager::StartNow() {
  invokeRepeating("spawnARandomPowerupAtRandomPosition", 10.f, 20.f);
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  playerScript = sm ? sm->player.get() : nullptr;
}

void GamePowerupsManager::spawnARandomPowerupAtRandomPosition() {
  if (powerups.empty() || spawnedPowerup >= totalNoOfPowerUp) return;
  engine::WaypointPath* path = engine::WaypointRegistry::getPath("0", false);
  if (!path) return;
  auto points = path->pathPoints();
  if (points.empty()) return;
  engine::Vec3 at = points[size_t(engine::Random::range(0, int(points.size())))];
  if (!checkPositionClashOfPowerup(at)) return;
  auto prefab = powerups[size_t(engine::Random::range(0, int(powerups.size())))].get();
  if (!prefab) return;
  engine::GameObject* g = prefab->instantiate(at, engine::Quat(1, 0, 0, 0));
  spawnedPowerup += 1;
  if (auto* p = g->getComponent<GenericPowerup>()) allSpawnedPowerups.emplace_back(p);
}

// Drops placed here are neither counted nor listed, so the cap on timed drops doesn't hold them
// back, and collecting one frees no slot.
void GamePowerupsManager::spawnARandomPowerupAtPosition(engine::Vec3 position) {
  if (powerups.empty() || !checkPositionClashOfPowerup(position)) return;
  if (auto prefab = powerups[size_t(engine::Random::range(0, int(powerups.size())))].get())
    prefab->instantiate(position, engine::Quat(1, 0, 0, 0));
}

bool GamePowerupsManager::checkPositionClashOfPowerup(engine::Vec3 samplePos) const {
  for (auto& p : allSpawnedPowerups)
    if (p && glm::length(p->powerupPosition - samplePos) < 1e-3f) return false;
  return true;
}

void GamePowerupsManager::powerUpHasBeenUsed(GenericPowerup* powerUp) {
  // StartNow may have run before the player was spawned, which leaves this null, so it is looked
  // up again on use.
  if (!playerScript) {
    PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
    playerScript = sm ? sm->player.get() : nullptr;
  }
  if (playerScript) playerScript->activateEffect(powerUp);
  auto it = std::find_if(allSpawnedPowerups.begin(), allSpawnedPowerups.end(),
                         [powerUp](const engine::Ref<GenericPowerup>& r) { return r.get() == powerUp; });
  if (it != allSpawnedPowerups.end()) {
    allSpawnedPowerups.erase(it);
    spawnedPowerup -= 1;
  }
}

void PortalHandler::Start() { startCoroutine(portals()); }

engine::Routine PortalHandler::portals() {
  for (;;) {
    PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
    auto prefab = PortalsPrefab.get();
    if (sm && sm->player && prefab) {
      engine::Transform& bike = sm->player->transform();
      float d = float(engine::Random::range(80, 121));
      // The lead follows the bike's heading, but the scatter is along the world's x and z. A bike
      // at the origin facing +z with d = 100 and offsets 10 and -5 gets its portal at (10, 5.072,
      // 95).
      pos = bike.position() + bike.forward() * d;
      pos.x += float(engine::Random::range(-45, 45));
      pos.y = 5.072f;
      pos.z += float(engine::Random::range(-25, 25));
      // Spent portals are switched off, not destroyed, and used again.
      engine::GameObject* portal = nullptr;
      for (auto& p : pool_)
        if (p && !p->activeSelf()) {
          portal = p.get();
          break;
        }
      if (portal) {
        // Moved before it is switched on, so OnEnable starts its timers at the new place.
        portal->transform().setPosition(pos);
        portal->setActive(true);
      } else {
        portal = prefab->instantiate(pos, engine::Quat(1, 0, 0, 0), &transform());
        pool_.emplace_back(portal);
      }
      ++placed_;
    }
    // The defaults have the maximum (1) below the minimum (3); sorting them gives a wait of 1 to 3
    // seconds. The wait also comes when nothing was placed, so the loop gives way on each pass.
    float lo = std::min(MinTimeToEnable, MaxTimeToEnable), hi = std::max(MinTimeToEnable, MaxTimeToEnable);
    co_await engine::WaitForSeconds{engine::Random::range(lo, hi)};
  }
}

void PortalScript::OnEnable() {
  startCoroutine(expire(float(engine::Random::range(5, 10))));
  startCoroutine(flicker());
}

engine::Routine PortalScript::expire(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  gameObject()->setActive(false);
}

// Four rounds of 0.2 seconds, about 0.8 in all; each round ends with Holo on, so it stays visible
// afterwards.
engine::Routine PortalScript::flicker() {
  for (int i = 0; i < 4; ++i) {
    if (Holo) Holo->setActive(true);
    co_await engine::WaitForSeconds{0.1f};
    if (Holo) Holo->setActive(false);
    co_await engine::WaitForSeconds{0.1f};
    if (Holo) Holo->setActive(true);
  }
}

}  // namespace game
