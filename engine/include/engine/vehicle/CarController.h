#pragma once
// Car physics on Bullet's raycast vehicle: one controller for the dumper
// truck, the bikes and the computer cars. Needs a Rigidbody on the same
// object and WheelColliders below it.
//
// Inputs are written by whoever drives (a standard input component, a
// computer driver, a turning aid) and act at each fixed step:
//  - steerInput -1..1 (right positive), brakeInput 0..1, and two handbrakes
//    (handbrakeInput, handbrakeInput1; the larger counts);
//  - throttleInput -1..1 (negative drives backwards), or gasInput, which
//    replaces it for computer drivers (AIController) and while permanentGas
//    is set (the turning aid holds the gas that way);
//  - direction -1 turns the pedals round: the brake drives backwards and the
//    gas brakes (how computer drivers back out when stuck).
// With canControl clear, or the engine stopped, the engine gives no force.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/vehicle/WheelCollider.h"

namespace engine {

class BrakeZone;
class Collider;
class Rigidbody;
struct CarRig;

class CarController : public Behaviour {
 public:
  CarController();
  ~CarController() override;

  // ---- inputs ----
  float steerInput = 0;
  float throttleInput = 0;
  float gasInput = 0;
  float brakeInput = 0;
  float handbrakeInput = 0;
  float handbrakeInput1 = 0;
  bool permanentGas = false;
  bool AIController = false;
  bool canControl = true;
  int direction = 1;
  // No gearbox: gear changes never hold the gas back.
  bool changingGear = false;

  // ---- tuning ----
  float maxEngineForce = 6000.f;  // newtons at the wheels, all driven wheels together
  float maxBrakeForce = 9000.f;
  float handbrakeForce = 15000.f;
  float maxSteerAngle = 30.f;  // degrees
  // Steering moves at most this many degrees per second (0: at once).
  float steerSpeed = 180.f;
  float maxSpeed = 120.f;  // km/h; no engine force beyond it
  bool engineRunning = true;
  // Rolled over: the car's up axis is tilted below this (its dot with the
  // world's up; 0 on its side, -1 on its roof) ...
  float rollOverThreshold = 0.3f;
  // ... with no wheel on the ground and the body touching something, for
  // this many seconds (a flip in mid-air never counts).
  float rollOverTime = 0.5f;
  // The wheel whose height computer drivers cast their rays at; the first
  // steered wheel on the left when empty.
  Ref<WheelCollider> FrontLeftWheelCollider;

  // ---- state ----
  // Speed in km/h (always positive) and signed speed along the car's
  // forward axis in m/s, as of the last fixed step.
  float speed = 0;
  float forwardSpeed = 0;
  // True while the car lies on its side or its roof (see rollOverThreshold),
  // as of the last fixed step; game code offers a reset then.
  bool rolledOver() const { return rolledOver_; }
  // The brake zone the car is in (the last one entered), or null.
  BrakeZone* brakeZone() const { return brakeZone_.get(); }

  void startEngine() { engineRunning = true; }
  void killEngine() { engineRunning = false; }
  void killOrStartEngine() { engineRunning = !engineRunning; }
  // Stands the car upright, one metre up, at rest.
  void resetVehicle();

  const std::vector<WheelCollider*>& wheels() const { return wheels_; }
  WheelCollider* frontLeftWheel() const;
  Rigidbody* rigidbody() const;
  // Steering angle actually applied, degrees (positive right).
  float currentSteerAngle() const { return steerAngle_; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  bool build();
  void teardown();
  void readState();
  void checkRollOver(float dt);
  bool chassisTouching() const;

  std::unique_ptr<CarRig> rig_;
  std::vector<WheelCollider*> wheels_;
  Ref<BrakeZone> brakeZone_;
  float steerAngle_ = 0;
  float tippedFor_ = 0;  // seconds lying tipped
  bool rolledOver_ = false;
  bool warned_ = false;
};

}  // namespace engine
