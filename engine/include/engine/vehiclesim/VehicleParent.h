#pragma once
// The vehicle that computer drivers steer: pedals, steering and e-brake as
// plain setters, and the few read-backs a driver needs (directions, velocity
// in the vehicle's frame, wheels on the ground). It sits beside a
// CarController and drives it in AI mode (gasInput), so whatever else would
// write the car's throttle is ignored while it is enabled.
//
// Inputs are handed to the car as soon as they are set and again every fixed
// step, so a driver may set them from its own FixedUpdate in any order.
//
// The brake doubles as reverse: with no gas and no e-brake, holding the brake
// once the car has (nearly) stopped drives it backwards, and keeps doing so
// while it is held. That is how drivers back out when stuck. A negative
// accel also drives backwards.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class CarController;
class Rigidbody;

namespace vehiclesim {

class VehicleParent : public Behaviour {
 public:
  // The car driven; the one on this object when empty.
  Ref<CarController> car;
  bool brakeIsReverse = true;
  // Forward speed (m/s) under which a held brake turns into reverse.
  float reverseSpeed = 0.5f;
  // Share of full gas used when backing up on the brake.
  float reverseStrength = 1.f;

  // The inputs as last set (also settable from scenes).
  float accelInput = 0;   // -1..1
  float brakeInput = 0;   // 0..1
  float steerInput = 0;   // -1..1, right positive
  float ebrakeInput = 0;  // 0..1

  void SetAccel(float accel);
  void SetBrake(float brake);
  void SetSteer(float steer);
  void SetEbrake(float ebrake);

  // World directions of the vehicle.
  Vec3 forwardDir() const;
  Vec3 rightDir() const;
  Vec3 upDir() const;
  // Velocity in the vehicle's own frame, m/s: x right, y up, z forward.
  Vec3 localVelocity() const;
  // Speed in m/s.
  float velMag() const;
  // Wheels touching the ground as of the last fixed step, and all wheels.
  int groundedWheels() const;
  int wheelCount() const;
  // Whether the brake is backing the car up right now.
  bool reversing() const { return reversing_; }

  CarController* carController() const;
  Rigidbody* rigidbody() const;

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  // Writes the inputs into the car.
  void apply();
  bool reversing_ = false;
  bool warned_ = false;
};

}  // namespace vehiclesim
}  // namespace engine
