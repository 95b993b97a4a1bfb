#pragma once
// The standard input of a car: four values that the driving controls write
// (SteerValue -1..1, ForwardValue 0..1, ReverseValue 0..1, BrakeValue 0/1),
// mapped each frame onto its CarController's steer, throttle, brake and
// handbrake. Hardware axes (keyboard, game pad) win over the written values
// whenever they read non-zero.
//
// continuousForwardAndReverse: one pedal pair drives both ways: above 0.1
// m/s forward, forward is gas and reverse brakes; at rest reverse backs up;
// while rolling backwards, forward brakes first. Without it forward is gas
// and reverse brakes, and a held Ctrl key turns reverse into backing up.
#include <string>

#include "engine/Component.h"

namespace engine {

class CarController;

class VehicleStandardInput : public Behaviour {
 public:
  Ref<CarController> target;  // the car on this object when empty
  float SteerValue = 0;
  float ForwardValue = 0;
  float ReverseValue = 0;
  float BrakeValue = 0;
  bool continuousForwardAndReverse = true;
  // Hardware axes (engine input axis names; empty: not read).
  std::string steerAxis = "Horizontal";
  std::string throttleAxis = "Vertical";
  std::string handbrakeAxis = "";
  // Whether the hardware axes are read at all: off for a vehicle that stands
  // parked while the player drives another, which must not roll off with it.
  bool readHardwareAxes = true;
  // Reset key (an input key name; empty: none) and the request it makes.
  std::string resetKey = "";
  bool resetRequested = false;

  void requestReset() { resetRequested = true; }
  void Awake() override;
  void Update() override;
};

}  // namespace engine
