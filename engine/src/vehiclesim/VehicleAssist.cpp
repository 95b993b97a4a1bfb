/*
 * Detects a car that stays tipped with few wheels on the ground and can set it upright again.
 * FixedUpdate runs two timers in turn, and Flip() clears both, whether called from there or
 * directly.
 */
#include "engine/vehiclesim/VehicleAssist.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehiclesim/GlobalControl.h"
#include "engine/vehiclesim/VehicleParent.h"

namespace engine::vehiclesim {

VehicleParent* VehicleAssist::target() const {
  if (VehicleParent* v = vehicle.get()) return v;
  return getComponent<VehicleParent>();
}

void VehicleAssist::FixedUpdate() {
  VehicleParent* v = target();
  if (!v) return;
  float dt = Time::fixedDeltaTime();
  bool tipped = glm::dot(v->upDir(), worldUp()) < rollUpDot && v->groundedWheels() <= rollMaxGroundedWheels;
  if (!tipped) {
    tippedTime_ = 0;
    rolledOverTime_ = 0;
    rolledOver_ = false;
    return;
  }
  tippedTime_ += dt;
  if (!rolledOver_ && tippedTime_ >= rollCheckTime) {
    // The second timer starts on the next step: a check of 1 s and a delay of 2 s flip after about
    // 3 s.
    rolledOver_ = true;
    rolledOverTime_ = 0;
    return;
  }
  if (!rolledOver_) return;
  rolledOverTime_ += dt;
  if (autoFlip && rolledOverTime_ >= flipDelay) Flip();
}

void VehicleAssist::Flip() {
  VehicleParent* v = target();
  if (!v) return;
  Transform& t = v->carController() ? v->carController()->transform() : v->transform();
  Vec3 up = worldUp();
  auto flat = [&](Vec3 d) { return d - up * glm::dot(d, up); };
  // Keep the heading; a car standing on its nose or tail faces where its
  // roof (or its floor) points.
  Vec3 heading = flat(t.forward());
  // With the nose down the roof points along the old heading; with the nose up the floor does.
  if (glm::length(heading) < 0.1f) heading = flat(glm::dot(t.forward(), up) < 0 ? t.up() : -t.up());
  if (glm::length(heading) < 1e-4f) heading = flat(Vec3(0, 0, 1));
  // Needed when the world's up lies along z, which leaves nothing of the previous fallback.
  if (glm::length(heading) < 1e-4f) heading = flat(Vec3(1, 0, 0));
  t.setPosition(t.position() + up * flipLift);
  t.setRotation(math::lookRotation(glm::normalize(heading), up));
  if (Rigidbody* rb = v->rigidbody()) {
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
    rb->wakeUp();
  }
  tippedTime_ = 0;
  rolledOverTime_ = 0;
  rolledOver_ = false;
}

}  // namespace engine::vehiclesim
