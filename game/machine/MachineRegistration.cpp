// Component types of the machines.
#include "engine/Registry.h"
#include "engine/anim/Animation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleStandardInput.h"
#include "machine/ArmController.h"
#include "machine/Buoyancy.h"
#include "machine/CraneOperator.h"
#include "machine/EventManagerVuxel.h"
#include "machine/MachineKeyboard.h"
#include "machine/MachineTaskStarter.h"
#include "missions/LevelsUIManager.h"
#include "missions/ObjectiveManager.h"
#include "machine/MaterialOffSetMover.h"
#include "machine/RotateCarBasedOnSteer.h"
#include "machine/SurfaceDetector.h"
#include "machine/TankMovement.h"
#include "machine/VehicleInputController.h"

namespace game::modules {

// Fills the engine's type registry with the machine components, tying text names to C++ member
// pointers so that fields can be set and methods called by name. Every component is one chained
// statement that opens with its type name and adds its fields, then its methods. The compiler
// checks the member pointers but not the strings, so renaming a member leaves its text name as it
// was, and data using that name still fits. A member without an entry here stays reachable from
// C++ but has no name in the registry.
void register_machine() {
  using engine::registerType;
  // MachineKeyboard reads isForward and steeringWheelScript and calls the gear methods directly in
  // C++, so a change to one of those members touches that file as well as this table. The text
  // names follow the members letter for letter, including SetRigidbodyContraints, and a lookup by
  // text has to use the same spelling.
  registerType<VehicleInputController>("VehicleInputController")
      .field("isRacePressed", &VehicleInputController::isRacePressed)
      .field("isRightButtonPressed", &VehicleInputController::isRightButtonPressed)
      .field("isLeftButtonPressed", &VehicleInputController::isLeftButtonPressed)
      .field("isForward", &VehicleInputController::isForward)
      .field("_tankController", &VehicleInputController::_tankController)
      .field("m_vehicleStandardInput", &VehicleInputController::m_vehicleStandardInput)
      .field("ForwardUI", &VehicleInputController::ForwardUI)
      .field("ReverseUI", &VehicleInputController::ReverseUI)
      .field("shouldFreeze", &VehicleInputController::shouldFreeze)
      .field("mySteeringMode", &VehicleInputController::mySteeringMode)
      .field("raceValue", &VehicleInputController::raceValue)
      .field("SteerValue", &VehicleInputController::SteerValue)
      .field("steeringWheelScript", &VehicleInputController::steeringWheelScript)
      .method("Race", &VehicleInputController::Race)
      .method("ButtonRightSteering", &VehicleInputController::ButtonRightSteering)
      .method("ButtonLeftSteering", &VehicleInputController::ButtonLeftSteering)
      .method("MoveForward", &VehicleInputController::MoveForward)
      .method("MoveReverse", &VehicleInputController::MoveReverse)
      .method("ToggleGear", &VehicleInputController::ToggleGear)
      .method("Brake", &VehicleInputController::Brake)
      .method("SetRigidbodyContraints", &VehicleInputController::SetRigidbodyContraints)
      .method("ResetPlayerControls", &VehicleInputController::ResetPlayerControls);
  // SurfaceDetector writes speed and rotationSpeed while its trigger touches something. A value
  // set here for speed is therefore where the ramp towards the surface's own speed begins, and
  // rotationSpeed is replaced outright.
  registerType<TankMovement>("TankMovement")
      .field("m_animation", &TankMovement::m_animation)
      .field("animationSpeed", &TankMovement::animationSpeed)
      .field("speed", &TankMovement::speed)
      .field("rotationSpeed", &TankMovement::rotationSpeed)
      .field("horizontal", &TankMovement::horizontal)
      .field("vertical", &TankMovement::vertical);
  // The two axis inputs, horizontalAxisInput and verticalAxisInput, are public members but have no
  // entry, so they start at 0 and are left to code.
  registerType<RotateCarBasedOnSteer>("RotateCarBasedOnSteer")
      .field("inputText", &RotateCarBasedOnSteer::inputText)
      .field("carController", &RotateCarBasedOnSteer::carController)
      .field("rightPivot", &RotateCarBasedOnSteer::rightPivot)
      .field("leftPivot", &RotateCarBasedOnSteer::leftPivot)
      .field("rightPivotMax", &RotateCarBasedOnSteer::rightPivotMax)
      .field("leftPivotMax", &RotateCarBasedOnSteer::leftPivotMax)
      .field("rotationAmount", &RotateCarBasedOnSteer::rotationAmount)
      .field("speedDuringTurning", &RotateCarBasedOnSteer::speedDuringTurning)
      .field("turningVelocityMagnitude", &RotateCarBasedOnSteer::turningVelocityMagnitude)
      .field("turningVelocityMagnitudeMaxInput", &RotateCarBasedOnSteer::turningVelocityMagnitudeMaxInput)
      .field("maximumInputPivotOffset", &RotateCarBasedOnSteer::maximumInputPivotOffset);
  // StartOffSet and the private offset_ have no entry: they hold the scroll state at run time,
  // while the material and the two speeds are the settings.
  registerType<MaterialOffSetMover>("MaterialOffSetMover")
      .field("material", &MaterialOffSetMover::material)
      .field("speedx", &MaterialOffSetMover::speedx)
      .field("speedy", &MaterialOffSetMover::speedy);

  // Registered by type name alone. Its one data member is a list of callbacks, which listeners
  // fill from code through add().
  registerType<EventManagerVuxel>("EventManagerVuxel");
// Adds the seven entries of one joint, matching the seven members that EXCAVATOR_JOINT_FIELDS
// declares in CraneOperator.h; a member added there needs a line here too. J(Body) gives
// "RotatingBodyObject", "RotatingBodyUI", "rotationBodySpeed", "minBodyRotation" and so on. The
// expansion begins with .field and has no semicolon, so it works only in the middle of a
// registration chain.
#define J(N)                                                                                 \
  .field("Rotating" #N "Object", &CraneOperator::Rotating##N##Object)                        \
      .field("Rotating" #N "UI", &CraneOperator::Rotating##N##UI)                            \
      .field("rotation" #N "Speed", &CraneOperator::rotation##N##Speed)                      \
      .field("min" #N "Rotation", &CraneOperator::min##N##Rotation)                          \
      .field("max" #N "Rotation", &CraneOperator::max##N##Rotation)                          \
      .field("previous" #N "RotateDirection", &CraneOperator::previous##N##RotateDirection) \
      .field("has" #N "RotateDirectionChanged", &CraneOperator::has##N##RotateDirectionChanged)
  // The grapple is written out by hand because its names do not fit J: it has operatingGrappleUI
  // where the macro would form RotatingGrappleUI, and two teeth objects in place of one joint
  // object. The SliderPressed methods take a bool, true on press and false on release, and
  // MachineKeyboard calls the same ones through member pointers. eventManager, isCarCollision and
  // the delegate list have no entry.
  registerType<CraneOperator>("CraneOperator")
      .field("PickableObject", &CraneOperator::PickableObject)
      .field("CraneParking", &CraneOperator::CraneParking)
      .field("CraneUI", &CraneOperator::CraneUI)
      .field("hasScoop", &CraneOperator::hasScoop)
      .field("hasCutter", &CraneOperator::hasCutter)
      .field("hasDrilling", &CraneOperator::hasDrilling)
      .field("hasClaw", &CraneOperator::hasClaw)
      J(Body) J(Elevate) J(Bend) J(Scoop)
      .field("GrapplePulleyHolderObject", &CraneOperator::GrapplePulleyHolderObject)
      J(Claw) J(Cutter) J(Drill)
      .field("GrappleFrontTeeth", &CraneOperator::GrappleFrontTeeth)
      .field("GrappleBackTeeth", &CraneOperator::GrappleBackTeeth)
      .field("operatingGrappleUI", &CraneOperator::operatingGrappleUI)
      .field("operatingGrappleSpeed", &CraneOperator::operatingGrappleSpeed)
      .field("minGrappleRotation", &CraneOperator::minGrappleRotation)
      .field("maxGrappleRotation", &CraneOperator::maxGrappleRotation)
      .field("previousGrappleRotateDirection", &CraneOperator::previousGrappleRotateDirection)
      .field("hasGrappleRotateDirectionChanged", &CraneOperator::hasGrappleRotateDirectionChanged)
      .field("isCollision", &CraneOperator::isCollision)
      .field("shouldRigidbodyFreeze", &CraneOperator::shouldRigidbodyFreeze)
      .method("Body_SliderPressed", &CraneOperator::Body_SliderPressed)
      .method("Elevate_SliderPressed", &CraneOperator::Elevate_SliderPressed)
      .method("Bend_SliderPressed", &CraneOperator::Bend_SliderPressed)
      .method("Scoop_SliderPressed", &CraneOperator::Scoop_SliderPressed)
      .method("Claw_SliderPressed", &CraneOperator::Claw_SliderPressed)
      .method("Cutter_SliderPressed", &CraneOperator::Cutter_SliderPressed)
      .method("Drill_SliderPressed", &CraneOperator::Drill_SliderPressed)
      .method("Grapple_SliderPressed", &CraneOperator::Grapple_SliderPressed);
#undef J
  // isDrilling and isCutting are running state as well as fields. MachineKeyboard reads them when
  // T is pressed: with either one true it turns the tool off, even while the tool button is
  // hidden.
  registerType<ArmController>("ArmController")
      .field("isDrilling", &ArmController::isDrilling)
      .field("isCutting", &ArmController::isCutting)
      .field("speed", &ArmController::speed)
      .method("TurnOnDrill", &ArmController::TurnOnDrill)
      .method("TurnOffDrill", &ArmController::TurnOffDrill)
      .method("TurnOnCutter", &ArmController::TurnOnCutter)
      .method("TurnOffCutter", &ArmController::TurnOffCutter);

  // The three settings fields are read through the FieldCodec specialisations in
  // SurfaceDetector.h, which take an object with rigidbodyMass, tankSpeed and tankRotateSpeed and
  // refuse other keys. m_Surface picks the settings that Awake applies, so a machine can begin in
  // water or swamp. changeFactor has no entry and keeps its 0.01 unless code changes it.
  registerType<SurfaceDetector>("SurfaceDetector")
      .field("LeftCylinders", &SurfaceDetector::LeftCylinders)
      .field("RightCylinders", &SurfaceDetector::RightCylinders)
      .field("defaultMaterial", &SurfaceDetector::defaultMaterial)
      .field("dirtMaterial", &SurfaceDetector::dirtMaterial)
      .field("isSurfaceLand", &SurfaceDetector::isSurfaceLand)
      .field("m_Surface", &SurfaceDetector::m_Surface)
      .field("playerLandSettings", &SurfaceDetector::playerLandSettings)
      .field("playerWaterSettings", &SurfaceDetector::playerWaterSettings)
      .field("playerSwampSettings", &SurfaceDetector::playerSwampSettings);
  // These values also serve TankFloater, which derives from this type, so renaming one affects
  // both components.
  registerType<TankDrown>("TankDrown")
      .field("waterLevel", &TankDrown::waterLevel)
      .field("floatHeight", &TankDrown::floatHeight)
      .field("buoyancyCentreOffset", &TankDrown::buoyancyCentreOffset)
      .field("bounceDamp", &TankDrown::bounceDamp)
      .field("minBuoyancyCentreOffset", &TankDrown::minBuoyancyCentreOffset)
      .field("maxBuoyancyCentreOffset", &TankDrown::maxBuoyancyCentreOffset)
      .field("floatingSpeed", &TankDrown::floatingSpeed);
  // The registry is told of the C++ base class by hand. Water is the one field listed for this
  // type itself; the buoyancy values are listed under TankDrown.
  registerType<TankFloater>("TankFloater").base<TankDrown>().field("Water", &TankFloater::Water);
  // No methods are listed because the work hangs on OnEnable and OnDisable: activating the task
  // object is what starts it.
  registerType<MachineTaskStarter>("MachineTaskStarter")
      .field("machine", &MachineTaskStarter::machine)
      .field("finishButton", &MachineTaskStarter::finishButton)
      .field("hasStartingPoint", &MachineTaskStarter::hasStartingPoint);
  // Update copes with unset references. Without ui only the Return key does anything; without
  // input the gear keys and the steering wheel are skipped; without objective, Return goes
  // straight to the HUD's Done button.
  registerType<MachineKeyboard>("MachineKeyboard")
      .field("ui", &MachineKeyboard::ui)
      .field("input", &MachineKeyboard::input)
      .field("objective", &MachineKeyboard::objective);
  registerType<WaterMovement>("WaterMovement").field("scrollSpeed", &WaterMovement::scrollSpeed).field("rend", &WaterMovement::rend);
}

}  // namespace game::modules
