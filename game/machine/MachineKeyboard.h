#pragma once
// Desktop and game-pad controls for the missions, beside the touch HUD.
// Every key works the HUD's own control, so the machine does exactly what
// the finger would make it do and the control shows it:
//   "Vertical" (W/S, Up/Down, stick) holds the accelerator, in forward gear
//   one way and reverse the other; "Horizontal" (A/D, Left/Right, stick)
//   turns the steering wheel or holds the left/right button, as the steering
//   mode shows them
//   Space brake · G gear · C drive/crane · V camera · P pause
//   Enter start the mission (objective panel) or finish a stand-in task
//   crane mode: J/L swing · I/K boom · U/O stick · N/M tool · Y/H grapple (open/close)
//               T tool on/off (drill, saw)
#include "engine/Component.h"

namespace game {

class LevelsUIManager;
class VehicleInputController;
class ObjectiveManager;

class MachineKeyboard : public engine::Behaviour {
 public:
  engine::Ref<LevelsUIManager> ui;
  engine::Ref<VehicleInputController> input;
  engine::Ref<ObjectiveManager> objective;

  void Update() override;

 private:
  void drive(engine::GameObject* machine);
  bool crane_ = false;
  bool toolOn_ = false;
};

}  // namespace game
