/*
 * Spawns riders from a template, keeps them in one list and works out what the announcer should
 * say. spawnAiForLevel starts a timed coroutine that calls spawnAi once per rider, and the group
 * operations then walk allSpawnedVehicles, passing over empty references. Commands to riders are
 * mostly writes to currentState, which each rider picks up by itself. aiDied reports single deaths
 * to the game manager, while killStreak separately compares the number of Dead riders at both ends
 * of three-second windows.
 */
#include "arena/TrovikAiManager.h"

#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/nav/WaypointPath.h"
#include "engine/ui/Canvas.h"
#include "state/GlobalGameManager.h"

namespace game {

void TrovikAiManager::Awake() { instance.set(world(), this); }

// Takes the running total of clean kills, not the kills of one window. From 6 upwards the last
// clip repeats. `out` is written only when the result is true, so test the result before reading
// it.
bool TrovikAiManager::streakClip(int n, AudioClipName& out) {
  switch (n) {
    case 0:
    case 1: return false;
    case 2: out = AudioClipName::KillingSpree; return true;
    case 3: out = AudioClipName::Dominating; return true;
    case 4: out = AudioClipName::Unstoppable; return true;
    case 5: out = AudioClipName::WickedSick; return true;
    default: out = AudioClipName::HolyShit; return true;
  }
}

bool TrovikAiManager::multiKillClip(int n, AudioClipName& out) {
  switch (n) {
    case 2: out = AudioClipName::DoubleKill; return true;
    case 3: out = AudioClipName::TripleKill; return true;
    case 4: out = AudioClipName::UltraKill; return true;
    case 5: out = AudioClipName::Rampage; return true;
    default: return false;
  }
}

void TrovikAiManager::spawnAiForLevel(int lvl) { startCoroutine(WaitspawnAiForLevel(lvl)); }

engine::Routine TrovikAiManager::WaitspawnAiForLevel(int lvl) {
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  playerScript = sm ? sm->player.get() : nullptr;
  // The baseline for killStreak, taken before that loop starts; otherwise its first window could
  // mistake the starting lives for a change.
  previousNumberOfPlayerLives = playerScript ? playerScript->livesRemaining : 0;
  // killStreak never ends, so only the first call may start it. A second loop would announce the
  // same kills twice.
  if (!streakRunning_) {
    streakRunning_ = true;
    startCoroutine(killStreak());
  }
  // One rider per second: a count of 3 spawns at about 0, 1 and 2 s. A count of 0 spawns none, yet
  // the announcer is running by then.
  for (int i = 0; i < lvl; ++i) {
    spawnAi(true);
    co_await engine::WaitForSeconds{1.f};
  }
}

// Returns null on each failure before the rider is listed, so entries added here point to an
// object that has a TrovikAiVehicle.
TrovikAiVehicle* TrovikAiManager::spawnAi(bool onWp) {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  engine::WaypointPath* path = arenaPath(gm && gm->isTutorialLevel);
  if (!path || path->waypointCount() == 0) {
    engine::Log::warning("Arena", "spawnAi: no waypoint path to spawn a rider on");
    return nullptr;
  }
  auto prefab = aiPrefab.get();
  if (!prefab) {
    engine::Log::error("Arena", "spawnAi: no rider template '", aiPrefab.path, "'");
    return nullptr;
  }
  engine::Vec3 at = path->waypointPosition(size_t(engine::Random::range(0, int(path->waypointCount()))));
  engine::GameObject* g = prefab->instantiate(at, engine::Quat(1, 0, 0, 0));
  auto* rider = g->getComponent<TrovikAiVehicle>();
  if (!rider) {
    engine::Log::error("Arena", "spawnAi: the rider template has no TrovikAiVehicle");
    // The instance is already in the world by now, so it has to be removed before giving up.
    engine::destroy(g);
    return nullptr;
  }
  if (PlayerSpawnManager* sm = PlayerSpawnManager::instance(world()); sm && sm->bikeCamera && rider->canvas)
    rider->canvas->setWorldCamera(sm->bikeCamera->camera());
  allSpawnedVehicles.emplace_back(rider);
  // Only states the wish: the rider's stateRoutine sees that it differs from previousState and
  // enters the state at its next check.
  rider->currentState = onWp ? AIState::Waypoints : AIState::ChasingPlayer;
  return rider;
}

// Flag carriers keep heading for the goal unless evenIfCarryingFlag is set. Dead riders are
// skipped, because a new state would drop them from getTotalDeadAi and let them act while dying.
void TrovikAiManager::setAllAiToState(AIState toState, bool evenIfCarryingFlag) {
  for (auto& r : allSpawnedVehicles) {
    if (!r) continue;
    if (r->isFlagCarrier && !evenIfCarryingFlag) continue;
    if (r->currentState == AIState::Dead) continue;
    r->currentState = toState;
  }
}

void TrovikAiManager::WaitForReset() {
  if (TrovikGameManager* gm = TrovikGameManager::instance(world()); gm && gm->isGameOver) return;
  for (auto& r : allSpawnedVehicles) {
    if (!r) continue;
    // Started on the manager, not on the rider, whose object may still be switched off at this
    // point.
    startCoroutine(resetRider(r));
    r->gameObject()->setActive(true);
  }
  if (SoundManager* sm = SoundManager::instance(world())) sm->playSound(AudioClipName::LevelReset);
}

engine::Routine TrovikAiManager::resetRider(engine::Ref<TrovikAiVehicle> rider) {
  auto over = [] {
    TrovikGameManager* gm = TrovikGameManager::instance();
    return gm && gm->isGameOver;
  };
  if (over() || !rider) co_return;
  rider->resetState();
  // Lets a frame pass so that the activation in WaitForReset is in place. The match state and the
  // rider are then checked again, since either may have changed meanwhile.
  co_await engine::NextFrame{};
  if (over()) co_return;
  if (rider && rider->gameObject()->activeInHierarchy()) rider->restartRoutines();
  co_await engine::WaitForSeconds{0.5f};
}

// Only switches the riders off; they stay in the list, so WaitForReset can bring them back.
void TrovikAiManager::destroyAllAi() {
  for (auto& r : allSpawnedVehicles)
    if (r) r->gameObject()->setActive(false);
}

// Gives the rider at the front of the list, the earliest spawned, or null when the list is empty.
TrovikAiVehicle* TrovikAiManager::getRandomAi() const {
  return allSpawnedVehicles.empty() ? nullptr : allSpawnedVehicles.front().get();
}

TrovikAiVehicle* TrovikAiManager::getVehicleWithFlag() const {
  for (auto& r : allSpawnedVehicles)
    if (r && r->isFlagCarrier) return r.get();
  return nullptr;
}

// Counts by state and not by activity, so a rider that deathRoutine has switched off still counts
// until resetState revives it.
int TrovikAiManager::getTotalDeadAi() const {
  int n = 0;
  for (auto& r : allSpawnedVehicles)
    if (r && r->currentState == AIState::Dead) ++n;
  return n;
}

void TrovikAiManager::aiDied() {
  if (TrovikGameManager* gm = TrovikGameManager::instance(world())) {
    gm->enemiesKilled += 1;
    gm->AnEnemyWasKilled();
  }
}

engine::Routine TrovikAiManager::killStreak() {
  for (;;) {
    int initialDeadCounter = getTotalDeadAi();
    co_await engine::WaitForSeconds{3.f};
    int lives = playerScript ? playerScript->livesRemaining : 0;
    // Deaths within the window. With 1 dead at the start and 3 at the end, n is 2, which plays
    // DoubleKill; if no life was lost and totalCleanKills goes from 1 to 3, Dominating plays too.
    int n = getTotalDeadAi() - initialDeadCounter;
    SoundManager* sm = SoundManager::instance(world());
    AudioClipName clip;
    if (lives == previousNumberOfPlayerLives) {
      totalCleanKills += n;
      if (n != 0 && streakClip(totalCleanKills, clip) && sm) sm->playSound(clip);
    } else {
      // A change in lives ends the streak, and this window's kills do not count towards the next
      // one. They can still earn a multi-kill clip below.
      totalCleanKills = 0;
      previousNumberOfPlayerLives = lives;
    }
    if (multiKillClip(n, clip) && sm) sm->playSound(clip);
  }
}

}  // namespace game
