#pragma once
// Drives a vehicle (VehicleParent) towards a target object, or round a
// looped path of waypoints, each waypoint giving the share of top speed to
// take towards it. A vehicle that stands still too long backs up, and after
// too many attempts is put back at its target point; one lying on its side
// or roof is stood up again.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Rigidbody;
class WaypointPath;
namespace vehiclesim {
class VehicleAssist;
class VehicleParent;
class VehicleWaypoint;
}  // namespace vehiclesim
}  // namespace engine

namespace game {

class FollowAIVuxel : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> oldTransform;  // the marker SetTarget made
  engine::Ref<engine::GameObject> tr;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::vehiclesim::VehicleParent> vp;
  engine::Ref<engine::vehiclesim::VehicleAssist> va;
  engine::Ref<engine::WaypointPath> pathContainer;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::GameObject> targetPrev;
  engine::Ref<engine::Rigidbody> targetBody;
  engine::Vec3 targetPoint{0};
  bool targetVisible = false;
  bool targetIsWaypoint = false;
  engine::Ref<engine::vehiclesim::VehicleWaypoint> targetWaypoint;
  float followDistance = 0;
  bool close = false;
  float speed = 1;
  float initialSpeed = 1;
  float prevSpeed = 0;
  float targetVelocity = -1;
  float speedLimit = 1;
  float brakeTime = 0;
  // Layers that hide the target, as a bit mask (0: nothing hides it).
  int viewBlockMask = 0;
  engine::Vec3 dirToTarget{0};
  float lookDot = 0;
  float steerDot = 0;
  float stoppedTime = 0;
  float reverseTime = 0;
  float stopTimeReverse = 1;
  float reverseAttemptTime = 1;
  int resetReverseCount = 1;
  int reverseAttempts = 0;
  float rollResetTime = 3;
  float rolledOverTime = 0;

  // Loops the path's waypoints (each gets a speed of 0.6 to 0.7) and heads
  // for the first. A path without waypoints is refused. A pathContainer set
  // in the scene is taken up this way when the driver starts.
  void SetPathContainer(engine::WaypointPath* path);
  // Heads for a new empty object at `newPosition` at full speed.
  void SetTarget(engine::Vec3 newPosition);

  void Start() override;
  void FixedUpdate() override;

  // Times the vehicle was put back at its target point / stood up.
  int reverseResets() const { return reverseResets_; }
  int rollResets() const { return rollResets_; }

 private:
  void InitializeTarget();
  engine::Routine ReverseReset();
  engine::Routine ResetRotation();
  int reverseResets_ = 0;
  int rollResets_ = 0;
  bool rollResetRunning_ = false;
};

}  // namespace game
