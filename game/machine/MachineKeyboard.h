#pragma once
// Desktop and game-pad controls for the missions, beside the touch HUD.
// The "Horizontal" and "Vertical" axes drive a tracked machine directly
// (TankMovement reads them); this adds, for the machine the player drives:
//   Space brake · G gear · C drive/crane · V camera · P pause
//   Enter start the mission (objective panel) or finish a stand-in task
//   crane mode: J/L swing · I/K boom · U/O stick · N/M tool · Y/H grapple (open/close)
//               T tool on/off (drill, saw)
// and "Vertical" as the accelerator of the dumper truck's gear.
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
  bool crane_ = false;
  bool toolOn_ = false;
};

}  // namespace game
