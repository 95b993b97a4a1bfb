#pragma once
// A stand-in task controller for missions whose task kind has no controller
// yet: when its task object is activated it makes `machine` the current
// machine (placed at the task's child 0 when hasStartingPoint), shows the
// machine's HUD and rebinds the driving input, and shows `finishButton`
// (a HUD button that finishes the task through a ChangeTaskCallerScript).
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class MachineTaskStarter : public engine::Behaviour {
 public:
  MachineTaskStarter() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> machine;
  engine::Ref<engine::GameObject> finishButton;
  bool hasStartingPoint = false;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
