/*
 * Drives a vehicle toward a target object by setting its gas, brake, steering and handbrake each
 * physics step. The target may be a waypoint in a linked chain, a marker made for a bare position,
 * or another object, which is followed at a distance. Each step first picks the point to aim at
 * and moves on to the next waypoint when one is reached, then derives the controls from the
 * direction to that point and from timers for braking, standing still and reversing. A vehicle
 * that stays stuck or rolled over is put back by a coroutine.
 */
#include "props/FollowAIVuxel.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehiclesim/GlobalControl.h"
#include "engine/vehiclesim/VehicleAssist.h"
#include "engine/vehiclesim/VehicleParent.h"
#include "engine/vehiclesim/VehicleWaypoint.h"

namespace game {

using engine::Vec3;
namespace vs = engine::vehiclesim;

namespace {
// Gives 0 for 0, so a target dead ahead yields no steering.
float sign(float v) { return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f); }
float distSq(const Vec3& a, const Vec3& b) {
  Vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

void FollowAIVuxel::SetPathContainer(engine::WaypointPath* path) {
  if (!path || path->waypointCount() == 0) {
    engine::Log::error("AI", "FollowAIVuxel: path '", path ? path->key() : std::string("(none)"),
                       "' has no waypoints; the vehicle keeps its target");
    return;
  }
  pathContainer = path;
  std::vector<engine::GameObject*> objects;
  for (auto& w : path->waypoints) objects.push_back(w.get());
  std::vector<vs::VehicleWaypoint*> points = vs::linkWaypoints(objects, true);
  if (points.empty()) return;
  // Replaces whatever speeds the waypoints had. The value later scales initialSpeed when the
  // vehicle moves on to that waypoint.
  for (vs::VehicleWaypoint* p : points) p->speed = engine::Random::range(0.6f, 0.7f);
  target = points.front()->gameObject();
}

void FollowAIVuxel::SetTarget(Vec3 newPosition) {
  speed = 1;
  // The marker belongs to this behaviour, so the one from the last call is destroyed before a new
  // one takes its place.
  if (oldTransform) engine::destroy(oldTransform.get());
  engine::GameObject* marker = engine::GameObject::create(gameObject()->name() + " target");
  marker->transform().setPosition(newPosition);
  oldTransform = marker;
  target = marker;
}

void FollowAIVuxel::Start() {
  tr = gameObject();
  if (!rb) rb = getComponent<engine::Rigidbody>();
  if (!vp) vp = getComponent<vs::VehicleParent>();
  if (!va) va = getComponent<vs::VehicleAssist>();
  // A path set in the scene is taken up as SetPathContainer would.
  if (pathContainer && !target) SetPathContainer(pathContainer.get());
  // Kept as the fixed base for waypoint speeds. Scaling the current speed instead would shrink it
  // at every waypoint: 1, 0.65, 0.42 and so on.
  initialSpeed = speed;
  InitializeTarget();
}

void FollowAIVuxel::InitializeTarget() {
  // Remembered so that FixedUpdate notices when target was changed from outside and refreshes what
  // was read from it.
  targetPrev = target;
  targetBody.reset();
  targetWaypoint.reset();
  if (!target) return;
  // Searched on the root, so the target may be a child part of a moving vehicle.
  targetBody = target->transform().root()->gameObject()->getComponent<engine::Rigidbody>();
  targetWaypoint = target->getComponent<vs::VehicleWaypoint>();
  if (targetWaypoint) prevSpeed = targetWaypoint->speed;
}

void FollowAIVuxel::FixedUpdate() {
  if (!vp) return;
  const float dt = engine::Time::fixedDeltaTime();
  if (target) {
    if (target.get() != targetPrev.get()) InitializeTarget();
    const Vec3 here = transform().position();
    const Vec3 goal = target->transform().position();

    targetWaypoint = target->getComponent<vs::VehicleWaypoint>();
    targetIsWaypoint = static_cast<bool>(targetWaypoint);
    Vec3 toGoal = goal - here;
    float toGoalLength = glm::length(toGoal);
    // A mask of 0 turns the sight test off, and the length check avoids dividing by zero when the
    // vehicle is on its goal.
    targetVisible = viewBlockMask == 0 || toGoalLength < 1e-4f ||
                    !engine::Physics::raycast(here, toGoal / toGoalLength, nullptr, toGoalLength,
                                              static_cast<engine::LayerMask>(viewBlockMask),
                                              engine::QueryTriggerInteraction::Ignore);

    // When a followed object is hidden, targetPoint keeps its old value and the vehicle heads for
    // where it was last seen.
    if (targetVisible || targetIsWaypoint) {
      // Leads a moving target by one second: at 15 units a second the aim is 15 units ahead of it.
      targetPoint = targetBody ? goal + targetBody->velocity() : goal;
      // A waypoint without a nextPoint stays the target.
      if (targetIsWaypoint && distSq(here, goal) <= targetWaypoint->radius * targetWaypoint->radius &&
          targetWaypoint->nextPoint) {
        vs::VehicleWaypoint* next = targetWaypoint->nextPoint.get();
        target = next->gameObject();
        InitializeTarget();
        // Has to follow InitializeTarget, which sets prevSpeed from the new waypoint; the ratio
        // below needs the speed driven until now.
        prevSpeed = speed;
        speed = engine::math::clamp01(next->speed * initialSpeed);
        // A waypoint of speed 0 stops the gas; dividing by it would brake for ever.
        float ratio = speed > 0 ? prevSpeed / speed : 0.f;
        // The ratio serves as seconds of braking. Going from 0.9 to 0.6 gives 1.5 seconds, with a
        // brake of about 0.3 that fades as the time runs out.
        brakeTime = ratio > 1 ? ratio : 0.f;
      }
    }

    brakeTime = std::max(0.f, brakeTime - dt);
    // Read again because target may have just moved on to the next waypoint.
    const Vec3 goalNow = target->transform().position();
    const float goalDistSq = distSq(here, goalNow);
    // Waypoints never count as close, so the vehicle drives through them instead of stopping
    // short.
    close = !targetIsWaypoint && goalDistSq <= followDistance * followDistance;

    Vec3 d = targetPoint - here;
    dirToTarget = glm::length(d) > 1e-5f ? glm::normalize(d) : vp->forwardDir();
    // lookDot runs from 1 (straight ahead) through 0 (abeam) to -1 (behind); steerDot is positive
    // when the target is to the right.
    lookDot = glm::dot(vp->forwardDir(), dirToTarget);
    steerDot = glm::dot(vp->rightDir(), dirToTarget);

    const float fwd = vp->localVelocity().z;
    const bool grounded = vp->groundedWheels() > 0;
    if (std::fabs(fwd) < 1 && !close && grounded)
      stoppedTime += dt;
    else
      stoppedTime = 0;
    // The test on reverseTime keeps an attempt under way from being started and counted again.
    if (stoppedTime > stopTimeReverse && reverseTime == 0) {
      reverseTime = reverseAttemptTime;
      ++reverseAttempts;
    }
    // With a count of 3 the fourth attempt triggers the reset; a negative count turns it off.
    if (resetReverseCount >= 0 && resetReverseCount < reverseAttempts) startCoroutine(ReverseReset());
    reverseTime = std::max(0.f, reverseTime - dt);

    // Eases the gas off over the last unit of speed: with targetVelocity 20, a speed of 18 gives
    // 1, 19.6 gives 0.4 and 20 or more gives 0.
    speedLimit = targetVelocity > 0 ? engine::math::clamp01(targetVelocity - fwd) : 1.f;

    // With the target behind, gas is given only below a forward speed of 5, enough to come round.
    bool go = !close && (lookDot > 0 || fwd < 5) && grounded && reverseTime == 0;
    vp->SetAccel(go ? speed * speedLimit : 0.f);

    float brake;
    // Reversing comes first, then slowing for a waypoint, then stopping near a followed object.
    // That last brake grows with nearness: at a quarter of followDistance it is 0.75.
    if (reverseTime != 0 || brakeTime != 0 || (close && fwd > 0.1f)) {
      if (reverseTime != 0)
        brake = 1;
      else if (brakeTime > 0)
        brake = brakeTime * 0.2f;
      else
        brake = 1 - engine::math::clamp01(std::sqrt(goalDistSq) / std::max(0.01f, followDistance));
    } else {
      // Brakes for a sharp turn taken fast: at a speed of 12 and a lookDot of 0.2 the brake is
      // 0.3.
      brake = lookDot > 0 && lookDot < 0.5f && fwd > 10 ? 0.5f - lookDot : 0.f;
    }
    vp->SetBrake(brake);

    if (reverseTime != 0) {
      // Steers the opposite way during a reverse attempt, as a vehicle rolling backwards swings
      // its nose the other way.
      vp->SetSteer(close ? 0.f : -sign(steerDot));
    } else {
      float e = goalDistSq > 20 ? 1.f : 2.f;
      // Within about 4.5 units (the root of 20) the square softens the steering, 0.5 becoming
      // 0.25; sign() then restores the side that fabs removed.
      vp->SetSteer(std::fabs(std::pow(steerDot, e)) * sign(steerDot));
    }

    // Holds the vehicle once it has stopped near its target, and also pulls the handbrake when the
    // target is behind at a speed above 20.
    vp->SetEbrake((close && fwd <= 0.1f) || (lookDot <= 0 && vp->velMag() > 20) ? 1.f : 0.f);
  }

  if (va && va->rolledOver())
    rolledOverTime += dt;
  else
    rolledOverTime = 0;
  // The flag is needed because rolledOverTime stays over the limit until the coroutine has run;
  // without it each step would start another. A negative rollResetTime turns the reset off.
  if (rollResetTime >= 0 && rolledOverTime > rollResetTime && !rollResetRunning_) startCoroutine(ResetRotation());
}

engine::Routine FollowAIVuxel::ReverseReset() {
  reverseAttempts = 0;
  reverseTime = 0;
  co_await engine::WaitForFixedUpdate{};
  Vec3 facing = Vec3(0, 0, 1);
  if (targetIsWaypoint && targetWaypoint && targetWaypoint->nextPoint) {
    // Faces along the route at the place it is moved to; without a next waypoint it faces world
    // +z.
    Vec3 ahead = targetWaypoint->nextPoint->transform().position() - targetPoint;
    if (glm::length(ahead) > 1e-4f) facing = glm::normalize(ahead);
  }
  transform().setPosition(targetPoint);
  transform().setRotation(engine::math::lookRotation(facing, vs::worldUp()));
  if (rb) {
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
  }
  ++reverseResets_;
}

engine::Routine FollowAIVuxel::ResetRotation() {
  rollResetRunning_ = true;
  co_await engine::WaitForFixedUpdate{};
  // Heading only: the forward axis laid flat (the up axis, for a car standing
  // on its nose or tail).
  Vec3 f = transform().forward();
  // Nose down, f.y is -1 and the up axis is taken as it is; nose up, it is negated. Both give the
  // way the car faced before it tipped.
  if (std::fabs(f.x) + std::fabs(f.z) < 1e-3f) f = transform().up() * -sign(f.y);
  float heading = std::atan2(f.x, f.z) * engine::math::kRad2Deg;
  transform().setRotation(engine::math::fromEuler(Vec3(0, heading, 0)));
  // Lifted one unit so that the righted car drops onto its wheels.
  transform().setPosition(transform().position() + vs::worldUp());
  if (rb) {
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
  }
  rolledOverTime = 0;
  rollResetRunning_ = false;
  ++rollResets_;
}

}  // namespace game
