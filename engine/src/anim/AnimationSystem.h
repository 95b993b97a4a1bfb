#pragma once
// Advances every enabled Animation and Animator once per frame, after
// Update, routines and delayed calls (before tweens, so a tween started by
// game code wins over a clip on the same value).
#include <vector>

#include "engine/World.h"

namespace engine {

class Animation;
class Animator;

class AnimationSystem final : public System {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}
  static AnimationSystem* current();
  void add(Animation* a);
  void remove(Animation* a);
  void add(Animator* a);
  void remove(Animator* a);
  void update() override;
  int order() const override { return 200; }

 private:
  World& world_;
  std::vector<Animation*> animations_;
  std::vector<Animator*> animators_;
};

}  // namespace engine
