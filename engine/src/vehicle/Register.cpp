// Registers the vehicle components.
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/vehicle/BrakeZone.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleCameraController.h"
#include "engine/vehicle/VehicleStandardInput.h"
#include "engine/vehicle/WheelCollider.h"

namespace engine {
namespace modules {

// The quoted strings are the names given to the registry and are independent of the C++ names:
// "StartEngine" is bound to startEngine. After a C++ rename only the member pointer has to follow;
// changing a string changes the registered name itself.
void register_vehicle() {
  // CarController copies the tuning values into Bullet on every fixed step, so edits work without
  // rebuilding the rig. Radius and suspension length are raised to at least 0.01 there. Contact,
  // rpm and steering angle are results and are not registered.
  registerType<WheelCollider>("WheelCollider")
      .field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("suspensionStiffness", &WheelCollider::suspensionStiffness)
      .field("dampingCompression", &WheelCollider::dampingCompression)
      .field("dampingRelaxation", &WheelCollider::dampingRelaxation)
      .field("grip", &WheelCollider::grip)
      .field("rollInfluence", &WheelCollider::rollInfluence)
      .field("steer", &WheelCollider::steer)
      .field("motor", &WheelCollider::motor)
      .field("handbrake", &WheelCollider::handbrake)
      .field("model", &WheelCollider::model);
  // Units follow from how FixedUpdate uses the values: maxSpeed is in km/h, maxSteerAngle in
  // degrees, steerSpeed in degrees per second and rollOverTime in seconds. The three forces are
  // totals for the car, divided among the wheels they act on. rollOverThreshold is compared with
  // the y part of the car's up direction: 1 is upright, 0 is on its side, -1 is on its roof.
  registerType<CarController>("CarController")
      .field("steerInput", &CarController::steerInput)
      .field("throttleInput", &CarController::throttleInput)
      .field("gasInput", &CarController::gasInput)
      .field("brakeInput", &CarController::brakeInput)
      .field("handbrakeInput", &CarController::handbrakeInput)
      .field("handbrakeInput1", &CarController::handbrakeInput1)
      .field("permanentGas", &CarController::permanentGas)
      .field("AIController", &CarController::AIController)
      .field("canControl", &CarController::canControl)
      .field("direction", &CarController::direction)
      .field("maxEngineForce", &CarController::maxEngineForce)
      .field("maxBrakeForce", &CarController::maxBrakeForce)
      .field("handbrakeForce", &CarController::handbrakeForce)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("steerSpeed", &CarController::steerSpeed)
      .field("maxSpeed", &CarController::maxSpeed)
      .field("engineRunning", &CarController::engineRunning)
      .field("rollOverThreshold", &CarController::rollOverThreshold)
      .field("rollOverTime", &CarController::rollOverTime)
      .field("FrontLeftWheelCollider", &CarController::FrontLeftWheelCollider)
      .method("StartEngine", &CarController::startEngine)
      .method("KillEngine", &CarController::killEngine)
      .method("KillOrStartEngine", &CarController::killOrStartEngine)
      .method("ResetVehicle", &CarController::resetVehicle);
  // Compared with the car's speed in km/h, and it affects only cars that have AIController set.
  registerType<BrakeZone>("BrakeZone").field("targetSpeed", &BrakeZone::targetSpeed);
  // The four values can be written from outside, but a non-zero hardware axis overwrites them in
  // Update. An empty axis name or reset key turns that input off.
  registerType<VehicleStandardInput>("VehicleStandardInput")
      .field("target", &VehicleStandardInput::target)
      .field("SteerValue", &VehicleStandardInput::SteerValue)
      .field("ForwardValue", &VehicleStandardInput::ForwardValue)
      .field("ReverseValue", &VehicleStandardInput::ReverseValue)
      .field("BrakeValue", &VehicleStandardInput::BrakeValue)
      .field("continuousForwardAndReverse", &VehicleStandardInput::continuousForwardAndReverse)
      .field("steerAxis", &VehicleStandardInput::steerAxis)
      .field("throttleAxis", &VehicleStandardInput::throttleAxis)
      .field("readHardwareAxes", &VehicleStandardInput::readHardwareAxes)
      .field("handbrakeAxis", &VehicleStandardInput::handbrakeAxis)
      .field("resetKey", &VehicleStandardInput::resetKey)
      .method("RequestReset", &VehicleStandardInput::requestReset);
  // Which fields matter depends on mode: 0 uses fixedOffset, 1 uses distance, height and the two
  // smoothing rates, 2 uses orbitDistance, yaw and pitch, with angles in degrees. lookHeight
  // serves modes 1 and 2.
  registerType<VehicleCameraController>("VehicleCameraController")
      .field("target", &VehicleCameraController::target)
      .field("mode", &VehicleCameraController::mode)
      .field("distance", &VehicleCameraController::distance)
      .field("height", &VehicleCameraController::height)
      .field("positionSmoothing", &VehicleCameraController::positionSmoothing)
      .field("rotationSmoothing", &VehicleCameraController::rotationSmoothing)
      .field("lookHeight", &VehicleCameraController::lookHeight)
      .field("fixedOffset", &VehicleCameraController::fixedOffset)
      .field("orbitDistance", &VehicleCameraController::orbitDistance)
      .field("yaw", &VehicleCameraController::yaw)
      .field("pitch", &VehicleCameraController::pitch)
      .field("minPitch", &VehicleCameraController::minPitch)
      .field("maxPitch", &VehicleCameraController::maxPitch)
      .field("orbitSpeed", &VehicleCameraController::orbitSpeed)
      .field("dragWithTouches", &VehicleCameraController::dragWithTouches)
      .method("SetMode", &VehicleCameraController::setMode)
      .method("SetTarget", &VehicleCameraController::setTarget)
      .method("Snap", &VehicleCameraController::snap);
}

}  // namespace modules
}  // namespace engine
