/*
 * Declares the keeper of the arena's current goal, found per world through `instance`, and the
 * trigger script that sits on the goal object.
 */
#pragma once
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/WorldInstance.h"

namespace game {

class TrovikGoalManager : public engine::Behaviour {
 public:
  engine::ResourceRef<engine::Prefab> goalPrefab;
  // While this is null, TrovikPlayerScript::triggeredGoal returns early and the rider keeps the
  // flag.
  engine::Ref<engine::GameObject> currentGoal;

  static inline engine::WorldInstance<TrovikGoalManager> instance;

  void Awake() override;
  void spawnRandomGoal();
  void goalScored(bool isPlayer, const std::string& playerName);
  void OnFlagDropped();
};

// On the goal object: tells the rider that reaches it ("triggeredGoal").
class TrovikGoalScript : public engine::Behaviour {
 public:
  TrovikGoalScript() { frameCallbacks_ = false; }
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
