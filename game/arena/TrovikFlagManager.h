#pragma once
// The flag of the match, the goal it is carried to, the score arithmetic and
// the arena geometry.
//
// At most one flag and one goal stand in the arena. A flag spawns on a
// waypoint; the first rider to touch it carries it (it is hidden meanwhile);
// while it is carried a goal stands on another waypoint, and carrying the
// flag into it scores for the carrier's side. A carrier that dies drops the
// flag where it died.
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/WorldInstance.h"

namespace engine {
class WaypointPath;
}

namespace game {

// Which waypoint path the match's objects use: the tutorial path on the
// tutorial level (the last registered), a random one otherwise.
engine::WaypointPath* arenaPath(bool tutorial);
engine::WaypointPath* tutorialPath();
// The off-screen marker styles by their place from the end of the list.
enum class MarkStyle { FlagCarrier = 1, Flag = 2, Goal = 3 };
void markTarget(engine::GameObject* target, MarkStyle style);
void markTargetWithStyle(engine::GameObject* target, int style);
void unmarkTarget(engine::GameObject* target);
int markStyleCount();

class TrovikFlagManager : public engine::Behaviour {
 public:
  engine::ResourceRef<engine::Prefab> flagPrefab;
  engine::Ref<engine::GameObject> currentFlag;
  bool isFlagCaught = false;
  engine::Ref<engine::GameObject> SpawningPoint;

  static inline engine::WorldInstance<TrovikFlagManager> instance;

  void Awake() override;
  void spawnFlag(bool randomPos);
  void flagCaught(bool isPlayer, const std::string& playerName);
  void flagDropped(engine::Vec3 dropPosition, bool isPlayer, const std::string& playerName);
  void goalScoredDestroyFlag();
};

// On the flag object: tells the rider that touches it ("triggeredFlag").
class TrovikFlagScript : public engine::Behaviour {
 public:
  TrovikFlagScript() { frameCallbacks_ = false; }
  void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace game
