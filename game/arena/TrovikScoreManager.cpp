/*
 * Holds two independent per-world behaviours. The score manager multiplies match statistics into a
 * gold and an experience breakdown, each with its own total. The arena manager instantiates an
 * arena with its waypoints and registers its nav mesh, keeping the id so that it can be removed on
 * destruction; floorBounds succeeds only once loadArena has placed an arena.
 */
#include "arena/TrovikScoreManager.h"

#include "arena/TrovikGameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/BoxCollider.h"

namespace game {

void TrovikScoreManager::Awake() { instance.set(world(), this); }

// Both results are rebuilt from zero, so repeated calls do not add up. With the default
// multipliers, position 50, 3 kills, 2 flags and 1 goal give 50 + 60 + 20 + 30 = 160.
void TrovikScoreManager::calculateScores(int position, int xp, int kills, int flags, int goals) {
  endGameScore = EndGameScore(0);
  endGameScore.positionScore = position;
  endGameScore.killsScore = kills * killsMultiplier;
  endGameScore.flagCaptured = flags * flagMultiplier;
  endGameScore.goalScored = goals * goalMultiplier;
  endGameScore.calculateTotalScore();
  endGameXP = EndGameScore(0);
  // The experience breakdown reuses the same struct, so its position slot carries the match's base
  // experience.
  endGameXP.positionScore = xp;
  endGameXP.killsScore = kills * killsXpMultiplier;
  endGameXP.flagCaptured = flags * flagXpMultiplier;
  endGameXP.goalScored = goals * goalXpMultiplier;
  endGameXP.calculateTotalScore();
}

void TrovikScoreManager::calculateScores() {
  TrovikGameManager* gm = TrovikGameManager::instance(world());
  // Without a match manager the previous results stay as they are.
  if (!gm) return;
  calculateScores(gm->positionScore, gm->XpScore, gm->enemiesKilled, gm->flagCaptured, gm->playerScore);
}

void TrovikArenaManager::Awake() { instance.set(world(), this); }

void TrovikArenaManager::OnDestroy() {
  // An id of 0 means no nav mesh was added, so there is nothing to remove.
  if (navMeshId) engine::NavMesh::removeNavMeshData(navMeshId);
  navMeshId = 0;
}

// On false, min and max are left untouched.
bool TrovikArenaManager::floorBounds(engine::Vec3& min, engine::Vec3& max) const {
  engine::GameObject* a = arena.get();
  engine::Transform* floor = a ? a->transform().find("Floor") : nullptr;
  auto* box = floor ? floor->gameObject()->getComponent<engine::BoxCollider>() : nullptr;
  if (!box) return false;
  // The floor lies flat and unturned, so its corners bound it.
  engine::Vec3 c = floor->transformPoint(box->center());
  // A negative scale would swap min and max, hence the absolute value. A size of 10 at scale 20
  // gives a half extent of 100.
  engine::Vec3 half = glm::abs(box->size() * floor->lossyScale()) * 0.5f;
  min = c - half;
  max = c + half;
  return true;
}

void TrovikArenaManager::loadArena(const std::string& arenaKey) {
  std::string id = arenaKey;
  // An unknown key falls back to 0_0 with a warning; an empty key does so silently.
  if (id.empty() || !engine::Resources::load<engine::Prefab>(arenaPrefabPath(id))) {
    if (!id.empty() && id != "0_0") engine::Log::warning("Arena", "no arena '", id, "'; playing arena 0_0");
    id = "0_0";
  }
  auto geometry = engine::Resources::load<engine::Prefab>(arenaPrefabPath(id));
  auto paths = engine::Resources::load<engine::Prefab>(waypointsPath(id));
  auto mesh = engine::Resources::load<engine::NavMeshData>(navMeshPath(id));
  // All three parts are checked before any is instantiated, so an incomplete arena leaves nothing
  // half built.
  if (!geometry || !paths || !mesh) {
    engine::Log::error("Arena", "arena ", id, " is incomplete (geometry, waypoints or nav mesh missing)");
    return;
  }
  arena = geometry->instantiate();
  waypoints = paths->instantiate();
  // The mesh is registered at the placed arena's position and rotation, so the arena must be
  // instantiated first.
  navMeshId = engine::NavMesh::addNavMeshData(*mesh, arena->transform().position(), arena->transform().rotation(), arena.get());
}

}  // namespace game
