#pragma once
// Tweens: values animated over time by the tween system, which updates every
// running tween once per frame after Update, routines and delayed calls.
//
//   tween::localMoveY(panel->transform(), 120.f, 0.5f)
//       .setEase(Ease::OutBack).setDelay(0.2f)
//       .onComplete([this] { ShowButtons(); });
//
// A Tween is a handle: copying it copies the handle, and every call on a
// tween that has been killed (or has completed and was auto-killed) does
// nothing. Tweens start on their own; options set in the same frame apply.
//
// Time: scaled game time by default (held while the time scale is 0);
// setUpdate(true) runs on unscaled time. The delay runs once, before the first
// loop. Start values are read when the delay is over, so a tween queued behind
// another starts from wherever the first one left the value.
//
// Targets: shortcuts set the animated object as the target (the game object
// for transform tweens, the widget for UI tweens, the material for material
// tweens). tween::kill(target) ends every tween on it, and a tween whose
// target object has been freed is killed without callbacks before its next
// update.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop continues from where the last one ended
};

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // ---- options (chainable) ----
  Tween& setDelay(float seconds);
  // Default: OutQuad for tweens, Linear for sequences. `param` is the back
  // overshoot or elastic amplitude (negative: the curve's usual value).
  Tween& setEase(Ease ease, float param = -1.f, float period = 0.f);
  Tween& setEase(EaseFunction curve);
  // loops: how many passes (1 = once, -1 = endless).
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  // true: unscaled time (runs while the game is paused).
  Tween& setUpdate(bool unscaledTime);
  // The end value is an offset from the start value.
  Tween& setRelative(bool relative = true);
  // false: keep the tween after it completes so it can be rewound or replayed.
  Tween& setAutoKill(bool autoKill);
  // Rounds animated values to whole numbers (pixels).
  Tween& setSnapping(bool snapping = true);
  // Runs from the given end value to the current one (the value jumps now).
  Tween& from();
  Tween& setTarget(const void* key, std::weak_ptr<void> life = {});
  Tween& setTarget(const Object* object);
  Tween& setId(std::string id);

  Tween& onStart(std::function<void()> fn);     // when the delay is over, once
  Tween& onUpdate(std::function<void()> fn);    // after every update that moved it
  Tween& onStepComplete(std::function<void()> fn);  // at the end of each loop
  Tween& onComplete(std::function<void()> fn);  // when the last loop ends
  Tween& onKill(std::function<void()> fn);      // when killed (not when its target is freed)
  Tween& onRewind(std::function<void()> fn);    // when played backwards to the start

  // ---- control ----
  // complete = true jumps to the end first (with onComplete).
  void kill(bool complete = false);
  // Jumps to the end of the last loop (endless loops: the end of one pass).
  void complete();
  void pause();
  void play();
  void togglePause();
  // Back to the start (delay included) and playing forwards.
  void restart();
  // Back to the start and paused; values return to their start.
  void rewind();
  void playForward();
  void playBackwards();
  // Jumps to a time from the start (delay included).
  void goTo(float seconds, bool andPlay = false);

  // ---- state ----
  bool isActive() const;
  bool isPlaying() const;
  bool isComplete() const;
  bool isBackwards() const;
  // Seconds since the start, delay included.
  float elapsed() const;
  // One loop's duration (without delay); with includeLoops the whole run
  // (infinite for endless loops).
  float duration(bool includeLoops = false) const;
  float delay() const;
  int completedLoops() const;
  const std::string& id() const;
  explicit operator bool() const { return isActive(); }
  bool operator==(const Tween& other) const { return core_ == other.core_; }

  detail::TweenCore* core() const { return core_.get(); }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens and callbacks, itself a tween (loops, delay, ease of
// its own). Nested tweens stop running on their own and follow the sequence.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

  // After everything appended so far.
  Sequence& append(Tween t);
  // At the same time as the last appended (or joined) one.
  Sequence& join(Tween t);
  // At a given time; the sequence grows to hold it.
  Sequence& insert(float atSeconds, Tween t);
  // Before everything, moving the rest later.
  Sequence& prepend(Tween t);
  Sequence& appendInterval(float seconds);
  Sequence& prependInterval(float seconds);
  Sequence& appendCallback(std::function<void()> fn);
  Sequence& joinCallback(std::function<void()> fn);
  Sequence& insertCallback(float atSeconds, std::function<void()> fn);
};

namespace tween {

// ---- generic value tweens ----
Tween to(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween to(std::function<int()> get, std::function<void(int)> set, int end, float duration);
Tween to(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
Tween to(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
Tween to(std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 end, float duration);
Tween to(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// Rotations take the shortest way.
Tween to(std::function<Quat()> get, std::function<void(Quat)> set, Quat end, float duration);
// Calls `apply` with the eased progress 0..1 (punches, shakes, anything custom).
Tween custom(std::function<void(float progress)> apply, float duration);
// Does nothing for a while, then calls onComplete (a timer that follows tweens' time rules).
Tween delayedCall(float seconds, std::function<void()> fn);

Sequence sequence();

// ---- by target ----
// How many tweens were killed / completed / paused / played.
int kill(const void* target, bool complete = false);
int kill(const Transform* transform, bool complete = false);
int killById(const std::string& id, bool complete = false);
int killAll(bool complete = false);
int complete(const void* target);
int pause(const void* target);
int play(const void* target);
bool isTweening(const void* target);
// Running tweens (sequences count once; their nested tweens do not).
int activeCount();

// Default ease of new tweens (OutQuad unless changed).
void setDefaultEase(Ease ease);
Ease defaultEase();

}  // namespace tween
}  // namespace engine
