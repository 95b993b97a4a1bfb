/*
 * Turns player input into the car's steering, throttle, brake and handbrake once per frame.
 * Non-zero hardware axes first overwrite the stored values, which are then clamped and mapped to
 * pedals according to the drive mode.
 */
#include "engine/vehicle/VehicleStandardInput.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/vehicle/CarController.h"

namespace engine {

void VehicleStandardInput::Awake() {
  if (!target) target = getComponent<CarController>();
}

void VehicleStandardInput::Update() {
  CarController* car = target.get();
  if (!car) return;
  // Hardware axes take precedence over the values the driving controls wrote.
  if (readHardwareAxes && !steerAxis.empty()) {
    float s = Input::getAxis(steerAxis);
    // A centred axis reads 0 and leaves the stored value alone, so on-screen controls keep
    // working.
    if (s != 0) SteerValue = s;
  }
  if (readHardwareAxes && !throttleAxis.empty()) {
    float t = Input::getAxis(throttleAxis);
    if (t != 0) {
      // One axis feeds both values; the clamps below drop the negative one, so -0.7 becomes
      // reverse 0.7.
      ForwardValue = t;
      ReverseValue = -t;
    }
  }
  if (readHardwareAxes && !handbrakeAxis.empty()) {
    float h = Input::getAxis(handbrakeAxis);
    if (h != 0) BrakeValue = h;
  }
  float steer = std::clamp(SteerValue, -1.f, 1.f);
  float forward = std::clamp(ForwardValue, 0.f, 1.f);
  float reverse = std::clamp(ReverseValue, 0.f, 1.f);
  float handbrake = BrakeValue;
  float throttle = 0, brake = 0;
  if (continuousForwardAndReverse) {
    float v = car->forwardSpeed;
    // While rolling forward, reverse acts as the brake; once the car has nearly stopped it becomes
    // negative throttle.
    if (v > 0.1f) {
      throttle = forward;
      brake = reverse;
    } else if (reverse > 0.1f) {
      throttle = -reverse;
      brake = 0;
    } else if (forward > 0.1f) {
      // Still rolling backwards, so forward brakes first.
      if (v < -0.1f) {
        throttle = 0;
        brake = forward;
      } else {
        throttle = forward;
        brake = 0;
      }
    }
  } else if (Input::getKey("Left Ctrl") || Input::getKey("Right Ctrl")) {
    throttle = -reverse;
    brake = 0;
  } else {
    throttle = forward;
    brake = reverse;
  }
  car->steerInput = steer;
  car->throttleInput = throttle;
  car->brakeInput = brake;
  car->handbrakeInput = handbrake;
  if (!resetKey.empty() && Input::getKeyDown(resetKey)) resetRequested = true;
  if (resetRequested) {
    resetRequested = false;
    car->resetVehicle();
  }
}

}  // namespace engine
