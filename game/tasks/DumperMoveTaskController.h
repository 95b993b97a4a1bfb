#pragma once
// DumperMove task: the loaded dumper truck drives to its unloading zone.
// Task child 0 is its start point; the truck's last child is the load it
// carries, shown for this task.
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class DumperMoveTaskController : public engine::Behaviour {
 public:
  bool hasStartingPoint = true;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::GameObject> dumperTransform;
};

}  // namespace game
