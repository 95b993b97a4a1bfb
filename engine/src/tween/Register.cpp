/*
 * Makes TweenAnimation known to the type registry with its fields and methods, and registers a
 * factory that gives a world its tween system.
 */
#include <memory>

#include "TweenCore.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/tween/TweenAnimation.h"

namespace engine::modules {

void register_tween() {
  // The strings are the names used for lookup, separate from the C++ members: methods are
  // capitalised here, while fields keep their spelling. A member can be renamed freely as long as
  // its string stays; changing a string breaks whatever looks it up by the old one.
  registerType<TweenAnimation>("TweenAnimation")
      .field("animation", &TweenAnimation::animation)
      .field("target", &TweenAnimation::target)
      .field("property", &TweenAnimation::property)
      .field("endValue", &TweenAnimation::endValue)
      .field("duration", &TweenAnimation::duration)
      .field("delay", &TweenAnimation::delay)
      .field("ease", &TweenAnimation::ease)
      .field("loops", &TweenAnimation::loops)
      .field("loopType", &TweenAnimation::loopType)
      .field("relative", &TweenAnimation::relative)
      .field("isFrom", &TweenAnimation::isFrom)
      .field("unscaledTime", &TweenAnimation::unscaledTime)
      .field("autoPlay", &TweenAnimation::autoPlay)
      .field("snapping", &TweenAnimation::snapping)
      .field("vibrato", &TweenAnimation::vibrato)
      .field("elasticity", &TweenAnimation::elasticity)
      .field("randomness", &TweenAnimation::randomness)
      .field("onStart", &TweenAnimation::onStart)
      .field("onStepComplete", &TweenAnimation::onStepComplete)
      .field("onComplete", &TweenAnimation::onComplete)
      .field("onRewind", &TweenAnimation::onRewind)
      .method("Play", &TweenAnimation::play)
      .method("PlayForward", &TweenAnimation::playForward)
      .method("PlayBackwards", &TweenAnimation::playBackwards)
      .method("Restart", &TweenAnimation::restart)
      .method("Rewind", &TweenAnimation::rewind)
      .method("Pause", &TweenAnimation::pause)
      .method("Complete", &TweenAnimation::complete)
      .method("Kill", &TweenAnimation::kill)
      .method("SetDelay", &TweenAnimation::setDelay);
  // The lambda captures nothing and gets the world as an argument, so each call makes a separate
  // system, which the caller owns.
  World::registerSystemFactory([](World& w) { return std::make_unique<detail::TweenSystem>(w); });
}

}  // namespace engine::modules
