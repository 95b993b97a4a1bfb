#pragma once
// One wheel of a CarController: a suspension ray cast down from the wheel's
// place, with spring, damping and grip. Put it on a child object of the car
// where the wheel's centre sits with the spring at rest length. The car reads
// these fields every fixed step, so they can be tuned while driving.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider;
class CarController;

// Where a wheel touches the ground, for skid marks and effects.
struct WheelHit {
  Vec3 point{0};
  Vec3 normal{0};
  Vec3 forwardDir{0};   // rolling direction along the ground
  Vec3 sidewaysDir{0};  // axle direction along the ground
  // Suspension force in newtons.
  float force = 0;
  // Dimensionless slips: forward > 0 spins under power, < 0 slides braked
  // (0..1 in size, the share of grip that is exceeded); sideways is the
  // sideways speed over the rolling speed (the tangent of the slip angle,
  // against at least 1 m/s), clamped to -1..1.
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider : public Behaviour {
 public:
  float radius = 0.4f;
  float suspensionDistance = 0.3f;  // rest length of the spring, metres
  // Spring and damping per unit of the car's mass (so one setting suits any
  // mass): stiffness in 1/s², damping in 1/s.
  float suspensionStiffness = 20.f;
  float dampingCompression = 4.4f;
  float dampingRelaxation = 2.3f;
  // Grip: the largest friction force as a share of the wheel's load.
  float grip = 1.5f;
  // How much sideways forces roll the body (0: none, 1: fully).
  float rollInfluence = 0.1f;
  bool steer = false;      // turned by steering
  bool motor = true;       // driven by the engine
  bool handbrake = false;  // held by the handbrake
  // Visual wheel moved to the wheel's place, steer and spin (may be empty).
  Ref<GameObject> model;

  bool isGrounded() const { return grounded_; }
  // False when the wheel is in the air.
  bool getGroundHit(WheelHit& hit) const;
  float rpm() const { return rpm_; }
  // Degrees, positive to the right.
  float steerAngle() const { return steerAngle_; }
  CarController* car() const { return car_.get(); }

 private:
  friend class CarController;
  Ref<CarController> car_;
  bool grounded_ = false;
  WheelHit hit_;
  float rpm_ = 0;
  float steerAngle_ = 0;
};

}  // namespace engine
