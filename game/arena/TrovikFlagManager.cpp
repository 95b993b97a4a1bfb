/*
 * Places the match's flag and goal, keeps their off-screen markers in step, and reacts when
 * something touches them. The trigger scripts send a message to the root object of whatever
 * touched them, while catches, drops and scores reach the two managers as calls. Each manager
 * updates its own object first and then tells the game manager, which moves the score, the enemies
 * and the guidance arrow on. A carried flag is hidden rather than destroyed, so a drop can bring
 * the same object back.
 */
#include "arena/TrovikFlagManager.h"

#include "shell/EffectSounds.h"

#include "arena/TrovikGameManager.h"
#include "arena/TrovikGoalManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/hud/OffScreenIndicator.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "state/GlobalGameManager.h"
#include "ui_kit/QelMessagingSystem.h"

namespace game {

// Paths are looked up by decimal keys counted from zero, so with 4 registered paths the last one
// is asked for as "3". An empty or absent registry gives null, which arenaPath turns into a lookup
// of path "0".
engine::WaypointPath* tutorialPath() {
  auto* reg = engine::WaypointRegistry::current();
  if (!reg || reg->size() == 0) return nullptr;
  return engine::WaypointRegistry::getPath(std::to_string(reg->size() - 1), false);
}

engine::WaypointPath* arenaPath(bool tutorial) {
  engine::WaypointPath* p = tutorial ? tutorialPath() : engine::WaypointRegistry::getPath("0", true);
  // A random draw may name a missing key; fall back to the start path.
  if (!p) p = engine::WaypointRegistry::getPath("0", false);
  return p;
}

int markStyleCount() {
  auto* ind = engine::hud::OffScreenIndicator::instance();
  return ind ? int(ind->indicators.size()) : 0;
}

void markTargetWithStyle(engine::GameObject* target, int style) {
  auto* ind = engine::hud::OffScreenIndicator::instance();
  if (!ind || !target) return;
  ind->AddIndicator(&target->transform(), style);
}

// Styles count back from the end of the indicator list: with 5 indicators FlagCarrier gives 4,
// Flag 3 and Goal 2. A list shorter than the style's number clamps to 0, and an empty list marks
// nothing.
void markTarget(engine::GameObject* target, MarkStyle style) {
  int n = markStyleCount();
  if (n == 0) return;
  markTargetWithStyle(target, std::max(0, n - int(style)));
}

void unmarkTarget(engine::GameObject* target) {
  auto* ind = engine::hud::OffScreenIndicator::instance();
  if (ind && target) ind->RemoveIndicator(&target->transform());
}

namespace {
bool tutorialLevel() {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  return gm && gm->isTutorialLevel;
}
void show(const std::string& panel, const std::string& content) {
  if (QelMessagingSystem* ms = QelMessagingSystem::instance())
    ms->showPanel(panel, nullptr, "", content, 2, ShowAnimationType::none, nullptr, 0, false);
}
}  // namespace

void TrovikFlagManager::Awake() { instance.set(world(), this); }

void TrovikFlagManager::spawnFlag(bool randomPos) {
  engine::WaypointPath* path = arenaPath(tutorialLevel());
  if (!path || path->waypoints.empty()) {
    engine::Log::warning("Arena", "spawnFlag: the arena has no waypoint path to put the flag on");
    return;
  }
  size_t pick = randomPos ? size_t(engine::WaypointRegistry::current()->randomIndex(int(path->waypoints.size()))) : 0;
  isFlagCaught = false;
  // The marker goes first because it is removed by the old flag's transform, which must still
  // exist. A flag left hidden by its last carrier is cleared here too, so two never stand at once.
  if (currentFlag) {
    unmarkTarget(currentFlag.get());
    engine::destroy(currentFlag.get());
  }
  engine::GameObject* wp = path->waypoints[pick].get();
  SpawningPoint = wp;
  engine::Vec3 at = wp ? wp->transform().position() : path->waypointPosition(pick);
  auto prefab = flagPrefab.get();
  if (!prefab) {
    engine::Log::error("Arena", "spawnFlag: no flag template '", flagPrefab.path, "'");
    return;
  }
  currentFlag = prefab->instantiate(at, engine::Quat(1, 0, 0, 0));
  markTarget(currentFlag.get(), MarkStyle::Flag);
}

void TrovikFlagManager::flagCaught(bool isPlayer, const std::string&) {
  // The first catch wins: later ones are turned away until a drop or a new spawn clears the latch.
  if (isFlagCaught) return;
  isFlagCaught = true;
  if (currentFlag) {
    currentFlag->setActive(false);
    unmarkTarget(currentFlag.get());
  }
  if (TrovikGameManager* gm = TrovikGameManager::instance(world())) gm->flagCaught(isPlayer);
  show("OnScreenMessageCenter", std::string(isPlayer ? "Player" : "Enemy") + " Caught The Flag");
}

void TrovikFlagManager::flagDropped(engine::Vec3 dropPosition, bool isPlayer, const std::string&) {
  isFlagCaught = false;
  if (currentFlag) {
    // Moved while still hidden, so the flag does not reappear for a moment where it was caught.
    currentFlag->transform().setPosition(dropPosition);
    currentFlag->setActive(true);
  }
  if (TrovikGoalManager* goals = TrovikGoalManager::instance(world())) goals->OnFlagDropped();
  markTarget(currentFlag.get(), MarkStyle::Flag);
  show("EdgeMessageBottom", std::string(isPlayer ? "Player" : "Enemy") + " Dropped Flag");
  if (TrovikGameManager* gm = TrovikGameManager::instance(world())) gm->flagDropped(false);
}

void TrovikFlagManager::goalScoredDestroyFlag() {
  if (!currentFlag) return;
  unmarkTarget(currentFlag.get());
  engine::destroy(currentFlag.get());
  currentFlag = nullptr;
}

namespace {
// The touching collider may sit on a child part, so the climb to the root finds the object that
// gets the message.
engine::GameObject* topmost(engine::Collider* other) {
  if (!other) return nullptr;
  engine::GameObject* g = other->gameObject();
  while (g->parent()) g = g->parent();
  return g;
}
}  // namespace

void TrovikFlagScript::OnTriggerEnter(engine::Collider* other) {
  if (engine::GameObject* g = topmost(other)) g->sendMessage("triggeredFlag");
}

// ---- goal ----

void TrovikGoalManager::Awake() { instance.set(world(), this); }

// Keeps a goal that already stands. Up to three draws are made to get away from the flag's
// spawning waypoint, and each draw picks the path afresh, so flag and goal may stand on different
// paths.
void TrovikGoalManager::spawnRandomGoal() {
  if (currentGoal) return;
  auto pick = [] () -> engine::GameObject* {
    engine::WaypointPath* p = arenaPath(false);
    if (!p || p->waypoints.empty()) return nullptr;
    return p->waypoints[size_t(engine::WaypointRegistry::current()->randomIndex(int(p->waypoints.size())))].get();
  };
  TrovikFlagManager* fm = TrovikFlagManager::instance(world());
  engine::GameObject* flagPoint = fm ? fm->SpawningPoint.get() : nullptr;
  engine::GameObject* wp = pick();
  if (wp && wp == flagPoint) wp = pick();
  if (wp && wp == flagPoint) wp = pick();
  if (!wp) {
    engine::Log::warning("Arena", "spawnRandomGoal: the arena has no waypoint path to put the goal on");
    return;
  }
  auto prefab = goalPrefab.get();
  if (!prefab) {
    engine::Log::error("Arena", "spawnRandomGoal: no goal template '", goalPrefab.path, "'");
    return;
  }
  currentGoal = prefab->instantiate(wp->transform().position(), engine::Quat(1, 0, 0, 0));
  markTarget(currentGoal.get(), MarkStyle::Goal);
}

void TrovikGoalManager::goalScored(bool isPlayer, const std::string&) {
  // Scoring needs a goal to score in (the tutorial's first flag has none
  // until its message closes).
  if (!currentGoal) return;
  unmarkTarget(currentGoal.get());
  engine::destroy(currentGoal.get());
  // Emptied before the game manager is told, so a second touch returns at the check above and one
  // goal is counted once.
  currentGoal = nullptr;
  playEffect("Sounds/Arena/Goal", isPlayer ? 0.8f : 0.5f);
  show(std::string("OnScreenMessageCenter") + (isPlayer ? "Green" : "Red"),
       std::string(isPlayer ? "Player" : "Enemy") + " Scored Goal");
  if (TrovikGameManager* gm = TrovikGameManager::instance(world())) gm->goalCaught(isPlayer);
}

// A goal belongs to a carried flag. Emptying currentGoal here also lets the next catch place a new
// one, since spawnRandomGoal does nothing while a goal stands.
void TrovikGoalManager::OnFlagDropped() {
  if (!currentGoal) return;
  unmarkTarget(currentGoal.get());
  engine::destroy(currentGoal.get());
  currentGoal = nullptr;
}

void TrovikGoalScript::OnTriggerEnter(engine::Collider* other) {
  if (engine::GameObject* g = topmost(other)) g->sendMessage("triggeredGoal");
}

}  // namespace game
