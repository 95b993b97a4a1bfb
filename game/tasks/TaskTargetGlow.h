#pragma once
// Makes a task's target glow while its task runs: the mesh renderer on this
// object (or on its child 0, as logs carry theirs) is highlighted when the
// task object activates it and loses the glow when the task ends.
#include "engine/Component.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class TaskTargetGlow : public engine::Behaviour {
 public:
  TaskTargetGlow() { frameCallbacks_ = false; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::MeshRenderer* target() const;
};

}  // namespace game
