#pragma once
// Turns the HUD's driving controls into throttle and steering of the
// machine the player drives now (the player manager's m_player): a tracked
// drive (TankMovement) or the dumper truck's wheeled drive
// (VehicleStandardInput). Task controllers call ResetPlayerControls() after
// making their machine current.
//
// The accelerator ramps by 0.01 per 60 fps frame (1.67 s to full, at any
// frame rate) and drops to 0 at release; button steering ramps the same way.
// The ramps stand still while the time scale is 0.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {
class VehicleStandardInput;
namespace ui {
class SteeringWheel;
}
}  // namespace engine

namespace game {

class TankMovement;

class VehicleInputController : public engine::Behaviour {
 public:
  bool isRacePressed = false;
  bool isRightButtonPressed = false;
  bool isLeftButtonPressed = false;
  bool isForward = true;
  engine::Ref<TankMovement> _tankController;
  engine::Ref<engine::VehicleStandardInput> m_vehicleStandardInput;
  engine::Ref<engine::GameObject> ForwardUI;
  engine::Ref<engine::GameObject> ReverseUI;
  bool shouldFreeze = false;
  int mySteeringMode = 0;
  float raceValue = 0;
  float SteerValue = 0;
  engine::Ref<engine::ui::SteeringWheel> steeringWheelScript;

  // One frame of the accelerator ramp; `frames` is the frame's length in
  // 60 fps frames (Time::referenceFrames).
  static float rampRace(float raceValue, bool pressed, float frames = 1);
  // One frame of button steering (right wins when both are held).
  static float rampSteer(float steerValue, bool right, bool left, float frames = 1);

  void Start() override;
  void Update() override;

  void Race(bool isPressed) { isRacePressed = isPressed; }
  void ButtonRightSteering(bool isPressed) { isRightButtonPressed = isPressed; }
  void ButtonLeftSteering(bool isPressed) { isLeftButtonPressed = isPressed; }
  // The gear buttons: F selects forward, R reverse (each selects the gear
  // it is named for, so the lit button always tells the gear).
  void MoveForward();
  void MoveReverse();
  void ToggleGear() { isForward ? MoveReverse() : MoveForward(); }
  void Brake(bool isPressed);
  void SetRigidbodyContraints(engine::GameObject* ignored);
  void ResetPlayerControls();
};

}  // namespace game
