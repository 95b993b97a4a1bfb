/*
 * Drives a car along waypoints or after a target by filling in the CarController's gas, brake and
 * steering. While the car can be controlled, each physics step checks the target, plans the
 * inputs, casts obstacle rays, hands the inputs to the car and then looks for a stuck car. The
 * steps share the planned inputs and the ray results, so their order matters. Brake zones reach
 * the planning through the trigger callbacks, which set the speed it brakes towards.
 */
#include "props/AICarControllerVuxel.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/BrakeZone.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"

namespace game {

using engine::Vec3;
using engine::math::lerp;

void AICarControllerVuxel::Awake() {
  if (!carController) carController = getComponent<engine::CarController>();
  if (carController) carController->AIController = true;
  if (!rigid) rigid = getComponent<engine::Rigidbody>();
  if (!waypointsContainer) waypointsContainer = engine::GameObject::findObjectOfType<engine::WaypointPath>();

  engine::GameObject* nav = engine::GameObject::create("Navigator", gameObject());
  nav->transform().setLocalPosition(Vec3(0));
  auto* agent = nav->addComponent<engine::NavMeshAgent>();
  agent->radius = 1;
  agent->speed = 1;
  agent->angularSpeed = 1000;
  agent->height = 1;
  agent->avoidancePriority = 50;
  // The agent only plans and steers; the car moves itself, and the agent's
  // object rides along on the car.
  agent->updatePosition = false;
  navigatorObject = nav;
  navigator = agent;
}

void AICarControllerVuxel::Update() {
  if (!navigatorObject || !carController) return;
  engine::WheelCollider* wheel = carController->frontLeftWheel();
  if (!wheel) return;
  Vec3 local = transform().inverseTransformPoint(wheel->transform().position());
  navigatorObject->transform().setLocalPosition(Vec3(0, local.y, local.z));
}

void AICarControllerVuxel::FixedUpdate() {
  if (!carController || !carController->canControl) return;
  if (!checkTargets()) return;
  // navigation() works with the ray results of the previous step, because obstacleRays() runs
  // after it; feedController() passes on the inputs planned in this one.
  navigation();
  obstacleRays();
  feedController();
  stuckRecovery();
}

bool AICarControllerVuxel::checkTargets() {
  const char* problem = nullptr;
  if (_AIType == AIType::FollowWaypoints) {
    if (!waypointsContainer)
      problem = "Waypoints Container Couldn't Found!";
    else if (waypointsContainer->waypointCount() == 0)
      problem = "Waypoints Container Doesn't Have Any Waypoints!";
  } else if (!targetChase) {
    problem = "Target Chase Couldn't Found!";
  }
  if (!problem) return true;
  engine::Log::error("AI", problem);
  setEnabled(false);
  return false;
}

Vec3 AICarControllerVuxel::targetPosition() const {
  if (_AIType == AIType::ChasePlayer) return targetChase->transform().position();
  // The clamp needs at least one waypoint, which checkTargets() ensures; with none its upper bound
  // would be -1, below the lower one.
  int i = std::clamp(currentWaypoint, 0, static_cast<int>(waypointsContainer->waypointCount()) - 1);
  return waypointsContainer->waypointPosition(static_cast<size_t>(i));
}

void AICarControllerVuxel::navigation() {
  const float speed = carController->speed;
  const bool forward = carController->direction == 1;
  const bool gear = carController->changingGear;

  Vec3 goal = targetPosition();
  Vec3 here = transform().position();
  // The goal is taken at the car's own height, so a waypoint above or below the road does not add
  // to the distance tested for passing it.
  Vec3 o = transform().inverseTransformPoint(Vec3(goal.x, here.y, goal.z));

  // Steering from the agent's desired velocity; with no mesh to plan on, the
  // straight line to the goal stands in for it.
  float n = 0;
  if (navigator && navigator->isOnNavMesh()) {
    Vec3 desired = transform().inverseTransformDirection(navigator->desiredVelocity());
    n = std::clamp(desired.x * 1.5f, -1.f, 1.f);
    // A new destination plans a new path: only when the goal moved.
    if (!hasDestination_ || glm::length(goal - destination_) > 0.5f) {
      // The goal is remembered only when the agent accepts it, so a refused one is tried again on
      // the next step.
      if (navigator->setDestination(goal)) {
        destination_ = goal;
        hasDestination_ = true;
      }
    }
  } else if (glm::length(o) > 1e-3f) {
    // On level ground a goal 30 degrees to the side gives x = 0.5 and steering 0.75; at about 42
    // degrees it reaches full lock.
    n = std::clamp(glm::normalize(o).x * 1.5f, -1.f, 1.f);
  }
  navSteer_ = n;

  // Going forward, a strong obstacle reading replaces the goal steering and a weak one is added to
  // it. In reverse both signs flip, because the same wheel angle swings the nose the other way.
  float s = forward ? (ignoreWaypointNow ? rayInput : rayInput + n) : -n - rayInput;
  steerInput = std::clamp(s, -1.f, 1.f);

  // A zone speed of 0 (or less) means stop: full brake, no gas.
  const float zone = maximumSpeedInBrakeZone;
  // In a zone of 20, a speed of 30 brakes at 0.5 and 40 brakes fully. Outside zones, from 25 up,
  // half steering brakes at 0.425.
  if (inBrakeZone)
    brakeInput = zone > 0 ? lerp(0.f, 1.f, (speed - zone) / zone) : 1.f;
  else if (speed >= 25)
    brakeInput = lerp(0.f, 0.85f, std::fabs(steerInput));
  else
    brakeInput = 0;

  if (inBrakeZone)
    gasInput = gear || zone <= 0 ? 0.f : lerp(1.f, 0.f, speed / zone);
  else if (speed < 10)
    gasInput = gear ? 0.f : 1.f;
  else
    gasInput = gear ? 0.f : std::clamp(1.f - (std::fabs(n) / 10.f - std::fabs(rayInput) / 10.f), 0.75f, 1.f);

  if (_AIType == AIType::FollowWaypoints && glm::length(o) < static_cast<float>(nextWaypointPassRadius)) {
    ++currentWaypoint;
    ++totalWaypointPassed;
    // With four waypoints, passing index 3 returns to 0 and counts a lap, while
    // totalWaypointPassed runs on.
    if (currentWaypoint >= static_cast<int>(waypointsContainer->waypointCount())) {
      currentWaypoint = 0;
      ++lap;
    }
  }
}

void AICarControllerVuxel::obstacleRays() {
  float wheelHeight = transform().position().y;
  if (engine::WheelCollider* wheel = carController->frontLeftWheel()) wheelHeight = wheel->transform().position().y;
  Vec3 origin = transform().position();
  origin.y = wheelHeight;
  const Vec3 up = transform().up();
  const Vec3 fwd = transform().forward();
  engine::Transform* self = transform().root();

  struct Ray {
    float angle;
    int length;
    float nearValue;  // contribution of a hit right at the car
  };
  // Mirrored rays carry opposite signs, so equal hits on both sides cancel out.
  const Ray rays[] = {{25, wideRayLength, -0.5f}, {-25, wideRayLength, 0.5f}, {7, tightRayLength, -1.f},
                      {-7, tightRayLength, 1.f},  {90, sideRayLength, -1.f}, {-90, sideRayLength, 1.f}};
  float sum = 0;
  bool any = false;
  for (const Ray& r : rays) {
    // A length of 0 or less switches the ray off and keeps L from being a zero divisor below.
    if (r.length <= 0) continue;
    Vec3 dir = engine::math::angleAxis(r.angle, up) * fwd;
    float L = static_cast<float>(r.length);
    // The nearest solid collider that is not part of this car: the closest
    // hit is nearly always it (or nothing); only a ray that meets the car's
    // own body first needs the full list.
    const auto mask = static_cast<engine::LayerMask>(obstacleLayers);
    engine::RaycastHit first;
    if (!engine::Physics::raycast(origin, dir, &first, L, mask, engine::QueryTriggerInteraction::Ignore)) continue;
    const engine::RaycastHit* hit = nullptr;
    std::vector<engine::RaycastHit> all;
    auto counts = [&](const engine::RaycastHit& h) {
      return h.collider && !h.collider->isTrigger() && h.collider->transform().root() != self;
    };
    if (counts(first)) {
      hit = &first;
    } else {
      all = engine::Physics::raycastAll(origin, dir, L, mask, engine::QueryTriggerInteraction::Ignore);
      for (const engine::RaycastHit& h : all)
        if (counts(h)) {
          hit = &h;
          break;
        }
    }
    if (!hit) continue;
    // A hit a quarter of the way along the 7-degree ray adds -0.75, enough on its own to make the
    // next forward navigation() ignore the goal; one at the far end adds 0.
    sum += lerp(r.nearValue, 0.f, hit->distance / L);
    any = true;
  }
  raycasting = any;
  rayInput = any ? sum : 0.f;
  ignoreWaypointNow = any && std::fabs(sum) > 0.5f;
}

void AICarControllerVuxel::feedController() {
  engine::CarController& car = *carController;
  const float speed = car.speed;
  if (car.direction == 1) {
    // With limitSpeed and a maximum of 100, the gas is untouched up to 90, halved at 95 and cut at
    // 100.
    float gas = gasInput;
    // A top speed of 0 (or less) allows no gas at all.
    if (limitSpeed) gas *= maximumSpeed > 0 ? engine::math::clamp01(lerp(10.f, 0.f, speed / maximumSpeed)) : 0.f;
    car.gasInput = gas;
    car.brakeInput = brakeInput;
  } else {
    car.gasInput = 0;
    // While reversing, the planned gas goes out through the brake input and the planned brake is
    // dropped.
    car.brakeInput = gasInput;
  }
  // With a 0.02 s step, the smoothed steering closes 40% of the gap each time.
  car.steerInput = smoothedSteer ? lerp(car.steerInput, steerInput, engine::Time::deltaTime() * 20.f) : steerInput;
}

// Stuck time gathers while the car is slow and hardly moving forward. At 2 s it reverses; at 4 s,
// or on reaching speed 25, it goes forward again and the count is cleared. Separate slow spells
// add up until then.
void AICarControllerVuxel::stuckRecovery() {
  engine::CarController& car = *carController;
  float forwardVelocity = rigid ? glm::dot(rigid->velocity(), transform().forward()) : car.forwardSpeed;
  if (car.speed <= 5 && forwardVelocity < 1) resetTime += engine::Time::deltaTime();
  if (resetTime >= 2) car.direction = -1;
  if (resetTime >= 4 || car.speed >= 25) {
    car.direction = 1;
    resetTime = 0;
  }
}

void AICarControllerVuxel::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  if (auto* zone = other->getComponent<engine::BrakeZone>()) {
    inBrakeZone = true;
    maximumSpeedInBrakeZone = zone->targetSpeed;
  }
}

void AICarControllerVuxel::OnTriggerExit(engine::Collider* other) {
  if (!other) return;
  if (other->getComponent<engine::BrakeZone>()) {
    inBrakeZone = false;
    // navigation() tests inBrakeZone before using this speed, so the 0 is not taken as an order to
    // stop.
    maximumSpeedInBrakeZone = 0;
  }
}

}  // namespace game
