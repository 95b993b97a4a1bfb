#pragma once
// Components that scenes carry as markers or settings with no behaviour of
// their own here (what they stand for is played by other components).
#include "engine/Component.h"

namespace game {

#define GAME_PROPS_MARKER(Name)                     \
  class Name : public engine::Behaviour {           \
   public:                                          \
    Name() { frameCallbacks_ = false; }             \
  };

GAME_PROPS_MARKER(ActionCamera)
GAME_PROPS_MARKER(FollowScriptForCutScene)
GAME_PROPS_MARKER(DestroyAfterLifeTime)
GAME_PROPS_MARKER(ObjectSpawner)
GAME_PROPS_MARKER(PEDestoryTimed)
GAME_PROPS_MARKER(csAnimationPlay)
#undef GAME_PROPS_MARKER

// Seconds an animation state waits before it moves on.
class WaitTimeAfterAnimation : public engine::Behaviour {
 public:
  WaitTimeAfterAnimation() { frameCallbacks_ = false; }
  float waitTime = 2;
};

}  // namespace game
