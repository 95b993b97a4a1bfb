/*
 * Drives the clip and controller components of one world. Components register themselves through
 * add() and remove(), and update() hands each its time step, scaled or unscaled. Registering twice
 * has no effect, so no component advances twice in a frame.
 */
#include "AnimationSystem.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem* AnimationSystem::current() {
  World* w = World::currentOrNull();
  return w ? w->system<AnimationSystem>() : nullptr;
}

void AnimationSystem::add(Animation* a) {
  if (std::find(animations_.begin(), animations_.end(), a) == animations_.end()) animations_.push_back(a);
}
// Writes null instead of erasing, because an event fired inside update() can land here, and
// shifting the elements would make the running loop skip one.
void AnimationSystem::remove(Animation* a) { std::replace(animations_.begin(), animations_.end(), a, (Animation*)nullptr); }
void AnimationSystem::add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}
void AnimationSystem::remove(Animator* a) { std::replace(animators_.begin(), animators_.end(), a, (Animator*)nullptr); }

void AnimationSystem::update() {
  const float dt = world_.time().deltaTime;
  const float udt = world_.time().unscaledDeltaTime;
  // Events may enable or disable components: removed ones leave a hole, new
  // ones wait for the next frame.
  size_t n = animations_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animation* a = animations_[i]) a->advance(a->unscaledTime ? udt : dt);
  n = animators_.size();
  for (size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->advance(a->unscaledTime ? udt : dt);
  // Holes are closed only now, when neither loop is indexing the lists.
  std::erase(animations_, nullptr);
  std::erase(animators_, nullptr);
}

}  // namespace engine
