#pragma once
// A rock that the drill breaks: `breakingTime` seconds of continuous drilling
// (a drill touching it while switched off starts the count again) break it
// into its fragments (the children of its child 0).
#include "engine/Component.h"

namespace game {

class RockDrilling : public engine::Behaviour {
 public:
  float breakingTime = 3.f;
  bool hasCrushed = false;

  void BreakToHalf();
  float drilledSeconds() const { return m_time; }

  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  // Linear drag of each new fragment body: a rock of n fragments gives 15 / n.
  static float fragmentDrag(size_t fragments) { return fragments ? 15.f / float(fragments) : 0.f; }

 private:
  float m_time = 0;
  bool warnedNoArm_ = false;
};

}  // namespace game
