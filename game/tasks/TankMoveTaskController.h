#pragma once
// TankMove task: the machine of the previous task drives on to a zone; task
// child 0 is its start point. When the task ends the machine it used goes.
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class TankMoveTaskController : public engine::Behaviour {
 public:
  bool hasStartingPoint = false;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::GameObject> tankTransform;
  engine::Ref<engine::GameObject> usedMachine_;
};

}  // namespace game
