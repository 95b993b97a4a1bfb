/*
 * Turns accelerator, brake, steering and e-brake inputs into the commands of a CarController. The
 * setters store a clamped value and push the whole set through one shared routine, which also runs
 * on enable and on each physics step. That routine decides whether the brake slows the car or
 * backs it up, a choice it remembers between steps. The controller is looked up anew on each call,
 * and the speed and wheel queries give zero when there is nothing to measure.
 */
#include "engine/vehiclesim/VehicleParent.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"

namespace engine::vehiclesim {

namespace {
constexpr float kPressed = 0.01f;
}

CarController* VehicleParent::carController() const {
  if (CarController* c = car.get()) return c;
  return getComponent<CarController>();
}

// With a controller present its body is the answer, even a null one; this object's own Rigidbody
// counts only without a controller.
Rigidbody* VehicleParent::rigidbody() const {
  CarController* c = carController();
  return c ? c->rigidbody() : getComponent<Rigidbody>();
}

void VehicleParent::SetAccel(float accel) {
  accelInput = std::clamp(accel, -1.f, 1.f);
  apply();
}

void VehicleParent::SetBrake(float brake) {
  brakeInput = std::clamp(brake, 0.f, 1.f);
  apply();
}

void VehicleParent::SetSteer(float steer) {
  steerInput = std::clamp(steer, -1.f, 1.f);
  apply();
}

void VehicleParent::SetEbrake(float ebrake) {
  ebrakeInput = std::clamp(ebrake, 0.f, 1.f);
  apply();
}

Vec3 VehicleParent::forwardDir() const {
  CarController* c = carController();
  return c ? c->transform().forward() : transform().forward();
}

Vec3 VehicleParent::rightDir() const {
  CarController* c = carController();
  return c ? c->transform().right() : transform().right();
}

Vec3 VehicleParent::upDir() const {
  CarController* c = carController();
  return c ? c->transform().up() : transform().up();
}

// The inverse rotation turns world velocity into the body's axes. A body turned 90 degrees about y
// and moving at 5 along world +x gets z = 5.
Vec3 VehicleParent::localVelocity() const {
  Rigidbody* rb = rigidbody();
  if (!rb) return Vec3(0);
  return glm::inverse(rb->transform().rotation()) * rb->velocity();
}

float VehicleParent::velMag() const {
  Rigidbody* rb = rigidbody();
  return rb ? glm::length(rb->velocity()) : 0.f;
}

int VehicleParent::groundedWheels() const {
  CarController* c = carController();
  if (!c) return 0;
  int n = 0;
  for (WheelCollider* w : c->wheels()) n += w->isGrounded() ? 1 : 0;
  return n;
}

int VehicleParent::wheelCount() const {
  CarController* c = carController();
  return c ? int(c->wheels().size()) : 0;
}

void VehicleParent::OnEnable() {
  apply();
}

void VehicleParent::FixedUpdate() {
  apply();
}

void VehicleParent::apply() {
  // While disabled, the setters still store their values, and OnEnable pushes them later.
  if (!isActiveAndEnabled()) return;
  CarController* c = carController();
  if (!c) {
    if (!warned_) Log::error("Vehicle", gameObject()->name(), ": VehicleParent has no CarController to drive");
    warned_ = true;
    return;
  }
  // Clamped again so that a field value that did not come through a setter still stays in range.
  float accel = std::clamp(accelInput, -1.f, 1.f);
  float brake = std::clamp(brakeInput, 0.f, 1.f);
  float ebrake = std::clamp(ebrakeInput, 0.f, 1.f);

  // Backing up on the brake starts once the car is slow enough and lasts
  // while the brake alone is held.
  bool brakeOnly = brakeIsReverse && brake > kPressed && std::fabs(accel) <= kPressed && ebrake <= kPressed;
  // With reverseSpeed at 1, a car braking from 10 slows down until its local z falls below 1, then
  // the flag latches and a later rise in z does not clear it.
  if (!brakeOnly)
    reversing_ = false;
  else if (!reversing_ && localVelocity().z < reverseSpeed)
    reversing_ = true;

  float gas = accel;
  if (reversing_) {
    // A brake of 0.5 with reverseStrength 0.4 becomes gas -0.2, and the brake is zeroed so it does
    // not fight the motor.
    gas = -brake * std::clamp(reverseStrength, 0.f, 1.f);
    brake = 0;
  }
  // Without a wheel on the handbrake the e-brake falls back on the brakes.
  bool anyHandbrake = false;
  for (WheelCollider* w : c->wheels()) anyHandbrake = anyHandbrake || w->handbrake;
  if (!anyHandbrake && !c->wheels().empty()) brake = std::max(brake, ebrake);

  c->AIController = true;
  // Direction stays 1 in reverse as well; backing up is expressed by negative gas alone.
  c->direction = 1;
  c->gasInput = gas;
  c->brakeInput = brake;
  c->steerInput = std::clamp(steerInput, -1.f, 1.f);
  c->handbrakeInput = ebrake;
}

}  // namespace engine::vehiclesim
