#pragma once
// A tree that the saw fells: `breakingTime` seconds of continuous sawing push
// the upper trunk (child 1 of this object's parent) over; five seconds later
// the task's progress bar is shown and this component goes.
#include "engine/Component.h"

namespace game {

class TreeCuttingController : public engine::Behaviour {
 public:
  float breakingTime = 3.f;
  static constexpr float kFallSeconds = 5.f;

  void BreakTree();
  // Pushes the upper trunk over (once: a trunk with a body is falling
  // already); false when the tree has no upper trunk.
  bool fellTrunk();
  void TaskComplete();
  float cutSeconds() const { return m_time; }

  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 private:
  float m_time = 0;
  bool completionPending_ = false;
  bool warned_ = false;
};

}  // namespace game
