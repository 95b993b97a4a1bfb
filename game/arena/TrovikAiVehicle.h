#pragma once
// One AI rider: a state machine on a nav-mesh agent, looked at every 1.5
// seconds, that patrols a waypoint path, chases a point ahead of the
// player's bike, fights back when hit, takes a free flag and carries it to
// the goal.
#include <array>
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class NavMeshAgent;
class PathMover;
class WaypointPath;
class Rigidbody;
class Collider;
namespace ui {
class Canvas;
class Image;
class Text;
}  // namespace ui
namespace weapons {
class DamageManager;
}
}  // namespace engine

namespace game {

class TrovikAiVehicle : public engine::Behaviour {
 public:
  AIState currentState = AIState::Waypoints;
  engine::Ref<engine::GameObject> flagObject;
  engine::Ref<engine::GameObject> deadParticles;
  engine::Ref<engine::NavMeshAgent> navMeshAgent;
  engine::Ref<engine::PathMover> navMove;
  std::string aiName = "AI";
  AIState previousState = AIState::Idle;
  engine::Ref<engine::WaypointPath> currentPath;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::ui::Image> thumbImage;
  engine::Ref<engine::ui::Text> nameText;
  double timeAIattack = 0;
  bool isFlagCarrier = false;
  static const std::array<const char*, 27> names;
  bool isAiReady = false;
  engine::Vec3 forwardOffset{0}, RightOffset{0};
  engine::Ref<engine::weapons::DamageManager> m_DamageManager;
  int damageAmount = 25;
  // Hit points a reset gives back (a revived rider can be hurt again).
  int resetHitPoints = 100;
  // While chasing, a new path is planned only when the aim point has moved
  // this far from the last one, or after replanInterval seconds.
  float replanDistance = 3.f;
  float replanInterval = 0.5f;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void triggeredFlag();
  void triggeredGoal();
  void ActivateFighting();
  void OnEnemyDie();
  // The reset of one rider, run by the manager (so it runs for inactive riders too).
  void resetState();
  void restartRoutines();
  void stopAiAgent();
  void setNavAgentProperties();
  void giveArtificialPushOnDeath();
  void applyState();  // the entry action of currentState

  int statesEntered() const { return statesEntered_; }
  int replans() const { return replans_; }

 private:
  engine::Routine stateRoutine();
  engine::Routine readyRoutine();
  engine::Routine deathRoutine();
  void chaseSetup(bool fight);
  void aimAt(const engine::Vec3& target, bool force);
  engine::GameObject* playerBike() const;
  int statesEntered_ = 0;
  int replans_ = 0;
  engine::Vec3 lastAim_{1e9f};
  double lastPlan_ = -1e9;
  bool started_ = false;
};

}  // namespace game
