#pragma once
// Drives a car (CarController in computer mode) along a waypoint path, or
// after a chase target. A navigation agent on a child object plans the way
// and gives the steering; a fan of six rays at wheel height steers round
// obstacles; brake zones slow it; a car stuck against something backs out.
//
// Without a navigation mesh under the car the agent cannot plan, and the car
// steers straight for its waypoint instead (open ground with no mesh baked).
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class CarController;
class NavMeshAgent;
class Rigidbody;
class WaypointPath;
}  // namespace engine

namespace game {

enum class AIType { FollowWaypoints = 0, ChasePlayer = 1 };

class AICarControllerVuxel : public engine::Behaviour {
 public:
  engine::Ref<engine::CarController> carController;
  engine::Ref<engine::Rigidbody> rigid;
  engine::Ref<engine::WaypointPath> waypointsContainer;
  int currentWaypoint = 0;
  engine::Ref<engine::GameObject> targetChase;
  AIType _AIType = AIType::FollowWaypoints;
  // Layers the rays see, as a bit mask (-1: all layers).
  int obstacleLayers = -1;
  int wideRayLength = 20;
  int tightRayLength = 20;
  int sideRayLength = 3;
  float rayInput = 0;
  bool raycasting = false;
  float resetTime = 0;
  float steerInput = 0;
  float gasInput = 0;
  float brakeInput = 0;
  bool limitSpeed = false;
  float maximumSpeed = 100;
  bool smoothedSteer = true;
  float maximumSpeedInBrakeZone = 0;
  bool inBrakeZone = false;
  int lap = 0;
  int totalWaypointPassed = 0;
  int nextWaypointPassRadius = 40;
  bool ignoreWaypointNow = false;
  engine::Ref<engine::NavMeshAgent> navigator;
  engine::Ref<engine::GameObject> navigatorObject;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  // The steering the navigation asked for in the last step (-1..1).
  float navigationSteer() const { return navSteer_; }

 private:
  bool checkTargets();
  void navigation();
  void obstacleRays();
  void feedController();
  void stuckRecovery();
  engine::Vec3 targetPosition() const;
  bool hasDestination_ = false;
  engine::Vec3 destination_{0};
  float navSteer_ = 0;
};

}  // namespace game
