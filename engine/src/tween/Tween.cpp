/*
 * Runs values over time: cores hold position and state, handles configure them, and a system
 * advances them once per update. A time step goes from the system through advance to seek, which
 * turns a position into a loop number and an eased fraction and hands both to apply. A sequence is
 * itself a core whose apply seeks its items, so nesting uses the same path. Killing sets a flag,
 * and the system drops flagged cores at the end of its update. Callbacks may kill or change
 * tweens, so code that runs them rechecks the killed flag and works from shared pointers or
 * copies.
 */
#include <algorithm>
#include <cmath>

#include "TweenCore.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {
namespace detail {

namespace {
// Copied into a core when it is registered, so a change affects tweens created later, not existing
// ones.
Ease gDefaultEase = Ease::OutQuad;
constexpr double kEndSlack = 1e-6;  // float steps that add up to the end count as the end

// ---- value arithmetic per animated type ----
template <class T>
struct Ops {
  static T lerp(const T& a, const T& b, float e) { return a + (b - a) * e; }
  static T add(const T& a, const T& b) { return a + b; }
  // Offset of pass n for incremental loops: from 0 to 10, pass 2 is shifted by 20 and runs from 20
  // to 30.
  static T step(const T& a, const T& b, int n) { return (b - a) * float(n); }
  static T snap(const T& v) { return glm::round(v); }
};
template <>
struct Ops<float> {
  static float lerp(float a, float b, float e) { return a + (b - a) * e; }
  static float add(float a, float b) { return a + b; }
  static float step(float a, float b, int n) { return (b - a) * float(n); }
  static float snap(float v) { return std::round(v); }
};
template <>
struct Ops<Color> {
  static Color lerp(const Color& a, const Color& b, float e) {
    return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
  }
  static Color add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  static Color step(const Color& a, const Color& b, int n) {
    float f = float(n);
    return {(b.r - a.r) * f, (b.g - a.g) * f, (b.b - a.b) * f, (b.a - a.a) * f};
  }
  // Snapping leaves colours as they are, with no rounding of channels.
  static Color snap(const Color& v) { return v; }
};
template <>
struct Ops<Quat> {
  static Quat lerp(const Quat& a, Quat b, float e) {
    // q and -q are the same rotation; flipping the sign makes the interpolation take the shorter
    // arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(glm::slerp(a, b, e));
  }
  // A relative rotation is multiplied on the right, so it turns about the axes of the start
  // orientation. The order matters because quaternion products do not commute.
  static Quat add(const Quat& a, const Quat& b) { return a * b; }
  static Quat step(const Quat&, const Quat&, int) { return Quat(1, 0, 0, 0); }
  static Quat snap(const Quat& v) { return v; }
};

// Animates one value through a getter and a setter. The start is read when the tween begins, not
// when it is created, so it picks up changes made in the meantime.
template <class T>
class ValueCore final : public TweenCore {
 public:
  std::function<T()> get;
  std::function<void(T)> set;
  // The value the caller passed: a target, or an offset from the current value when relative is
  // set.
  T endGiven{};
  T start{};
  T end{};
  bool fromMode = false;

  void captureStart() override {
    if (fromMode) return;  // start and end were fixed when from() was called
    start = get();
    end = relative ? Ops<T>::add(start, endGiven) : endGiven;
  }
  // Swaps the direction: the given value becomes the start and the current one the end. With a
  // current value of 5 and a relative 2, it runs from 7 to 5. The start is written at once, even
  // before a delay has passed. Relative and snapping are read here, so they must be set before
  // from().
  void makeFrom() override {
    T current = get();
    start = relative ? Ops<T>::add(current, endGiven) : endGiven;
    end = current;
    fromMode = true;
    set(snapping ? Ops<T>::snap(start) : start);
  }
  void apply(float e, int loop) override {
    T v = Ops<T>::lerp(start, end, e);
    // Rotations get no incremental offset, so each pass covers the same arc again.
    if constexpr (!std::is_same_v<T, Quat>) {
      if (loop != 0) v = Ops<T>::add(v, Ops<T>::step(start, end, loop));
    }
    // Rounding comes after the loop offset so that the value written is the whole number, not an
    // intermediate one.
    if (snapping) v = Ops<T>::snap(v);
    set(v);
  }
};

// Passes the eased fraction straight to a function. An empty function is allowed, which
// delayedCall relies on to make a plain timer.
class CustomCore final : public TweenCore {
 public:
  std::function<void(float)> fn;
  void apply(float e, int) override {
    if (fn) fn(e);
  }
};

// Calls a callback through a copy: the callback may replace itself (or kill
// its tween) while it runs.
void fire(const std::function<void()>& cb) {
  if (!cb) return;
  auto keep = cb;
  keep();
}

}  // namespace

// Turns time after the delay into an eased fraction and a loop number. With duration 2 and 3
// loops, p = 5 gives pass 2 at 0.5, and p = 6 is held at the end of pass 2. At p = 2 the result is
// already the start of pass 1, so seek has to show the end of pass 0 itself.
void TweenCore::progressAt(double p, float& eased, int& loop) const {
  double t = 1;
  double k = 0;
  if (duration > 0) {
    k = std::floor(p / duration);
    if (loops >= 0 && k >= loops) {
      k = loops - 1;
      t = 1;
    } else {
      t = (p - k * duration) / duration;
    }
  } else {
    // A zero-length tween has no time to divide by, so it stands at the end of its last pass, or
    // of pass 0 when endless.
    k = loops > 0 ? loops - 1 : 0;
  }
  // The cap keeps the conversion to int in range for endless tweens with tiny durations.
  int ki = int(std::min<double>(k, 1e9));
  // Odd passes run backwards, so a yoyo with 2 loops finishes on its start value.
  bool reverse = loopType == LoopType::Yoyo && (ki % 2 == 1);
  eased = easeAt(float(reverse ? 1 - t : t));
  loop = loopType == LoopType::Incremental ? ki : 0;
}

void TweenCore::applyAt(double p) {
  float e;
  int loop;
  progressAt(p, e, loop);
  apply(e, loop);
}

// Moves to an absolute position, delay included, and does all that follows from it: start capture,
// loop ends, value, step count, completion and rewind. Advancing, jumping and completing all come
// through here. Every callback and setter can kill the tween, hence the repeated checks. The
// callbacks flag does not hold back onKill when reaching the end kills the tween.
void TweenCore::seek(double newPosition, bool callbacks) {
  double end = total();
  if (newPosition < 0) newPosition = 0;
  // Ten steps of 0.1 add up to slightly less than 1, and without the slack a one-second tween
  // would need an extra frame to finish.
  if (std::isfinite(end) && newPosition > end - kEndSlack) newPosition = end;
  double old = position;
  position = newPosition;
  bool forward = newPosition >= old;

  if (!started) {
    // Inside the delay the position moves on but the start value is not read yet.
    if (newPosition < delay || (delay > 0 && newPosition <= 0)) return;
    started = true;
    captureStart();
  }
  // Kept apart from started because a jump without callbacks can start the tween; onStart then
  // fires on the next seek that allows callbacks.
  if (callbacks && !startFired && position >= delay) {
    startFired = true;
    fire(onStart);
    if (killed) return;
  }

  double p = std::max(0.0, position - delay);
  double op = std::max(0.0, old - delay);
  if (duration > 0 && forward && p > op) {
    // Crossing loop ends: show the end of each loop passed (at most two, for
    // frames that skip many short loops) so sequences run their callbacks.
    double ko = std::floor(op / duration), kn = std::floor(p / duration);
    if (loops >= 0) kn = std::min<double>(kn, loops);
    for (double k = ko; k < kn && k < ko + 2; k += 1) {
      if (loops >= 0 && k >= loops) break;
      int ki = int(k);
      bool reverse = loopType == LoopType::Yoyo && (ki % 2 == 1);
      apply(easeAt(reverse ? 0.f : 1.f), loopType == LoopType::Incremental ? ki : 0);
      if (killed) return;
      // Wrapping happens just when another pass follows; after the last one the sequence must stay
      // at its end.
      if (loops < 0 || k + 1 < loops) wrapLoop();
    }
  }
  applyAt(p);
  if (killed) return;

  int steps;
  if (duration > 0) {
    double k = std::floor(p / duration);
    steps = int(loops >= 0 ? std::min<double>(k, loops) : std::min<double>(k, 1e9));
  } else {
    // A zero-length tween finishes all its passes at once, and an endless one counts as a single
    // pass.
    steps = std::max(loops, 1);
  }
  if (callbacks && forward && steps > stepsDone) {
    // A long frame can finish several passes, and each gets its own callback, up to 1000 in one
    // seek so that a tiny duration cannot stall the frame.
    int passes = std::min(steps - stepsDone, 1000);
    stepsDone = steps;
    for (int i = 0; i < passes && onStepComplete; ++i) {
      fire(onStepComplete);
      if (killed) return;
    }
  }
  // Moving backwards lowers the count too, so passes played again forwards report again.
  stepsDone = steps;

  if (callbacks) {
    fire(onUpdate);
    if (killed) return;
  }

  if (std::isfinite(end) && position >= end) {
    if (!completed && forward) {
      completed = true;
      playing = false;
      if (callbacks) {
        fire(onComplete);
        if (killed) return;
      }
      // Items of a sequence stay alive after finishing because the sequence may rewind or loop
      // them.
      if (autoKill && !parent) markKilled(false);
    }
  } else {
    // Leaving the end clears the flag, so the tween can complete a second time.
    completed = false;
  }
  if (!forward && position <= delay && old > position) {
    playing = false;
    if (callbacks) fire(onRewind);
  }
}

void TweenCore::advance(double dt) {
  if (!playing || killed || completed) return;
  // A zero step, as in paused time, does nothing once started, but lets a new tween without delay
  // start and write its first value.
  if (dt == 0 && started) return;
  seek(position + (backwards ? -dt : dt), true);
}

// Sets the flag before running anything, so a nested kill returns at once and onKill fires at most
// once. Sequence items die silently; the sequence's own onKill is the one reported. The core
// itself stays in the system's list until update removes it.
void TweenCore::markKilled(bool silent) {
  if (killed) return;
  killed = true;
  playing = false;
  if (auto* seq = dynamic_cast<SequenceCore*>(this))
    for (auto& item : seq->items) item.tween->markKilled(true);
  if (!silent) fire(onKill);
}

// A finite tween seeks to its total, which passes loop ends and callbacks on the way. An endless
// one has no end to seek to, so it takes the end of the current pass: a yoyo of duration 1 at time
// 1.5 is in reversed pass 1 and lands on its start value.
void TweenCore::completeNow() {
  if (killed) return;
  if (loops >= 0) {
    backwards = false;
    seek(total(), true);
    return;
  }
  // Endless: finish the pass under way.
  if (!started) {
    started = true;
    captureStart();
  }
  double p = std::max(0.0, position - delay);
  int k = duration > 0 ? int(std::floor(p / duration)) : 0;
  bool reverse = loopType == LoopType::Yoyo && (k % 2 == 1);
  apply(easeAt(reverse ? 0.f : 1.f), loopType == LoopType::Incremental ? k : 0);
  completed = true;
  playing = false;
  fire(onComplete);
  if (autoKill && !killed) markKilled(false);
}

// ---- sequences ----

void SequenceCore::add(double at, std::shared_ptr<TweenCore> t) {
  if (!t || t->killed) {
    Log::warning("Tween", "a dead tween cannot join a sequence");
    return;
  }
  if (t->parent) {
    Log::warning("Tween", "a tween can be in one sequence only");
    return;
  }
  if (t->loops < 0) {
    Log::warning("Tween", "endless loops inside a sequence run once");
    t->loops = 1;
  }
  t->parent = this;
  t->autoKill = false;
  items.push_back({at, std::move(t)});
  // A stable sort keeps items with equal start times in the order they were added, which decides
  // who writes last when they drive the same value.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  recomputeDuration();
}

// The length is the latest of item ends, callback times and intervalEnd. The last one keeps
// trailing empty time: a one-second item and a 0.5 interval give 1.5.
void SequenceCore::recomputeDuration() {
  double d = 0;
  for (auto& i : items) d = std::max(d, i.start + i.tween->total());
  for (auto& c : callbacks) d = std::max(d, c.first);
  d = std::max(d, intervalEnd);
  duration = float(d);
}

void SequenceCore::wrapLoop() {
  if (loopType != LoopType::Restart) return;
  // Back to the start in reverse order (later tweens give way to earlier
  // ones), quietly, then the next pass runs forwards from before its start.
  applyLocal(0, false);
  // Being below zero makes the next pass count as forward and lets a callback placed at time 0 be
  // crossed again.
  localTime = -1;
}

// The eased fraction picks the local time, so an ease other than linear stretches and squeezes the
// whole timeline.
void SequenceCore::apply(float e, int) { applyLocal(double(e) * duration, true); }

// Moves the items to a local time, then runs the callbacks between the old time and the new one.
// Forwards, items go in start order so the later one has the last word on a shared value;
// backwards the order is reversed so the earlier one does.
void SequenceCore::applyLocal(double now, bool fireCallbacks) {
  double before = localTime;
  bool forward = now >= before;
  auto visit = [&](Item& item) {
    TweenCore& t = *item.tween;
    if (t.killed) return;
    double raw = now - item.start;
    if (raw < 0 && !t.started) return;  // not reached yet: start values are read when it is
    // Clamping lands an item exactly on its end when a frame jumps past it: start 2, length 1, now
    // 3.5 gives 1, not 1.5.
    double target = std::clamp(raw, 0.0, t.total());
    if (t.started && target == t.position) return;  // nothing moves: leave the value to the others
    t.seek(target, fireCallbacks);
  };
  if (forward)
    for (auto& item : items) visit(item);
  else
    for (auto it = items.rbegin(); it != items.rend(); ++it) visit(*it);
  localTime = now;
  if (!fireCallbacks) return;
  for (auto& [at, fn] : callbacks) {
    // The old time is excluded and the new one included, so touching frames do not fire twice: a
    // callback at 1.0 fires on the step 0.9 to 1.0 and not on 1.0 to 1.1.
    bool crossed = forward ? (at > before && at <= now) : (at < before && at >= now);
    if (crossed && fn) {
      auto keep = fn;
      keep();
      if (killed) return;
    }
  }
}

// ---- system ----

namespace {
TweenSystem* gCurrentSystem = nullptr;
}

TweenSystem::~TweenSystem() {
  if (gCurrentSystem == this) gCurrentSystem = nullptr;
}

TweenSystem* TweenSystem::current() {
  if (World* w = World::currentOrNull()) return w->system<TweenSystem>();
  return nullptr;
}

// New tweens wait in a separate list until the next update. One created in a callback therefore
// does not advance in the same pass, and one added to a sequence before that update is never
// advanced on its own.
void TweenSystem::add(std::shared_ptr<TweenCore> t) { pending_.push_back(std::move(t)); }

void TweenSystem::update() {
  for (auto& p : pending_) running_.push_back(std::move(p));
  pending_.clear();
  updating_ = true;
  const double dt = world_.time().deltaTime;
  const double udt = world_.time().unscaledDeltaTime;
  for (size_t i = 0; i < running_.size(); ++i) {
    // The local copy keeps the tween alive while its callbacks run.
    std::shared_ptr<TweenCore> t = running_[i];
    if (t->killed || t->parent) continue;
    if (t->targetGone()) {
      // When the target is gone the tween ends silently, without onKill, since its callbacks may
      // refer to the lost object.
      t->markKilled(true);
      continue;
    }
    t->advance(t->unscaled ? udt : dt);
  }
  updating_ = false;
  std::erase_if(running_, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->parent; });
}

int TweenSystem::activeCount() const {
  int n = 0;
  for (auto& t : running_)
    if (!t->killed && !t->parent) ++n;
  for (auto& t : pending_)
    if (!t->killed && !t->parent) ++n;
  return n;
}

// Gives the core its default ease and queues it. Without a running world the core comes back
// already killed, so the handle still exists but is inactive; the error is logged once, not per
// tween.
std::shared_ptr<TweenCore> registerCore(std::shared_ptr<TweenCore> core) {
  core->ease = gDefaultEase;
  if (TweenSystem* s = TweenSystem::current()) {
    s->add(core);
  } else {
    static bool told = false;
    if (!told) Log::error("Tween", "no world is running: tweens do nothing");
    told = true;
    core->killed = true;
  }
  return core;
}

}  // namespace detail

using detail::TweenCore;

// ---- handle ----

namespace {
// A new delay or loop count changes the length of an item, so the owning sequence must be measured
// again. Start times of the other items do not move.
void touched(TweenCore* c) {
  if (c && c->parent) c->parent->recomputeDuration();
}
}  // namespace

Tween& Tween::setDelay(float seconds) {
  if (core_) {
    core_->delay = std::max(0.f, seconds);
    touched(core_.get());
  }
  return *this;
}
Tween& Tween::setEase(Ease ease, float param, float period) {
  if (core_) {
    core_->ease = ease;
    core_->easeParam = param;
    core_->easePeriod = period;
    // A custom curve set earlier is dropped so that it does not linger beside the named ease.
    core_->easeCurve = nullptr;
  }
  return *this;
}
Tween& Tween::setEase(EaseFunction curve) {
  if (core_) core_->easeCurve = std::move(curve);
  return *this;
}
Tween& Tween::setLoops(int loops, LoopType type) {
  if (core_) {
    // Any negative count means endless and is stored as -1; 0 is raised to 1.
    core_->loops = loops < 0 ? -1 : std::max(loops, 1);
    core_->loopType = type;
    touched(core_.get());
  }
  return *this;
}
Tween& Tween::setUpdate(bool unscaledTime) {
  if (core_) core_->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::setRelative(bool relative) {
  // Read when the start value is captured or in from(), so setting it after that has no effect on
  // the range.
  if (core_) core_->relative = relative;
  return *this;
}
Tween& Tween::setAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return *this;
}
Tween& Tween::setSnapping(bool snapping) {
  if (core_) core_->snapping = snapping;
  return *this;
}
Tween& Tween::from() {
  if (core_ && !core_->killed && !core_->started) core_->makeFrom();
  return *this;
}
Tween& Tween::setTarget(const void* key, std::weak_ptr<void> life) {
  if (core_) {
    core_->targetKey = key;
    // An empty or already expired token counts as no token at all, so such a tween is not tied to
    // a lifetime.
    core_->hasLife = !life.expired();
    core_->targetLife = std::move(life);
  }
  return *this;
}
Tween& Tween::setTarget(const Object* object) { return setTarget(object, object ? object->lifeToken() : std::weak_ptr<void>{}); }
Tween& Tween::setId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}
Tween& Tween::onStart(std::function<void()> fn) {
  if (core_) core_->onStart = std::move(fn);
  return *this;
}
Tween& Tween::onUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::onStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::onKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return *this;
}
Tween& Tween::onRewind(std::function<void()> fn) {
  if (core_) core_->onRewind = std::move(fn);
  return *this;
}

void Tween::kill(bool complete) {
  if (!core_ || core_->killed) return;
  // The extra reference keeps the core alive if a callback drops or reassigns this handle.
  auto keep = core_;
  if (complete) keep->completeNow();
  // Does nothing if completion already killed the tween through auto-kill; needed when auto-kill
  // is off.
  keep->markKilled(false);
}
void Tween::complete() {
  if (!core_ || core_->killed) return;
  auto keep = core_;
  keep->completeNow();
}
void Tween::pause() {
  if (core_ && !core_->killed) core_->playing = false;
}
void Tween::play() {
  // A completed tween has to leave its end first, through restart, rewind, goTo or playBackwards.
  if (core_ && !core_->killed && !core_->completed) core_->playing = true;
}
void Tween::togglePause() {
  if (core_ && !core_->killed) core_->playing ? pause() : play();
}
// Writes the start value again and clears the progress. The seek must come first because moving
// backwards to the start stops playback, and playing is switched on last. The captured start value
// is kept, and onStart does not fire again if it already has.
void Tween::restart() {
  if (!core_ || core_->killed) return;
  auto keep = core_;
  keep->backwards = false;
  // A tween that has not started has nothing to restore, and seeking could make it read its start
  // value too early.
  if (keep->started) keep->seek(0, false);
  keep->position = 0;
  keep->completed = false;
  keep->stepsDone = 0;
  if (auto* seq = dynamic_cast<detail::SequenceCore*>(keep.get())) seq->localTime = -1;
  keep->playing = true;
}
void Tween::rewind() {
  if (!core_ || core_->killed) return;
  auto keep = core_;
  keep->backwards = false;
  if (keep->started) keep->seek(0, false);
  keep->position = 0;
  keep->completed = false;
  keep->stepsDone = 0;
  if (auto* seq = dynamic_cast<detail::SequenceCore*>(keep.get())) seq->localTime = -1;
  keep->playing = false;
}
void Tween::playForward() {
  if (!core_ || core_->killed) return;
  core_->backwards = false;
  if (!core_->completed) core_->playing = true;
}
void Tween::playBackwards() {
  if (!core_ || core_->killed) return;
  core_->backwards = true;
  // At position 0 only the direction changes, as there is nothing to play back.
  if (core_->position > 0) {
    core_->completed = false;
    core_->playing = true;
  }
}
void Tween::goTo(float seconds, bool andPlay) {
  if (!core_ || core_->killed) return;
  auto keep = core_;
  keep->seek(seconds, false);
  // Jumping to the end can kill the tween through auto-kill even with callbacks off, so the flag
  // is checked before playback is set.
  if (!keep->killed) keep->playing = andPlay && !keep->completed;
}

bool Tween::isActive() const { return core_ && !core_->killed; }
bool Tween::isPlaying() const { return isActive() && core_->playing && !core_->completed; }
bool Tween::isComplete() const { return core_ && core_->completed; }
bool Tween::isBackwards() const { return core_ && core_->backwards; }
float Tween::elapsed() const { return core_ ? float(core_->position) : 0.f; }
// The delay is not included: 2 seconds with 3 loops gives 6.
float Tween::duration(bool includeLoops) const {
  if (!core_) return 0;
  if (!includeLoops) return core_->duration;
  if (core_->loops < 0) return std::numeric_limits<float>::infinity();
  return core_->duration * float(core_->loops);
}
float Tween::delay() const { return core_ ? core_->delay : 0.f; }
int Tween::completedLoops() const { return core_ ? core_->stepsDone : 0; }
const std::string& Tween::id() const {
  static const std::string none;
  return core_ ? core_->id : none;
}

// ---- sequences ----

namespace {
detail::SequenceCore* seqOf(const std::shared_ptr<TweenCore>& c) { return static_cast<detail::SequenceCore*>(c.get()); }
}  // namespace

// Places the tween at the current end and remembers that time, so that a following join starts
// together with it.
Sequence& Sequence::append(Tween t) {
  if (!core_ || !t.core()) return *this;
  auto* s = seqOf(core_);
  double at = s->duration;
  s->lastAppendStart = at;
  s->add(at, std::static_pointer_cast<TweenCore>(t.core()->shared_from_this()));
  return *this;
}
Sequence& Sequence::join(Tween t) {
  if (!core_ || !t.core()) return *this;
  auto* s = seqOf(core_);
  s->add(s->lastAppendStart, t.core()->shared_from_this());
  return *this;
}
Sequence& Sequence::insert(float atSeconds, Tween t) {
  if (!core_ || !t.core()) return *this;
  seqOf(core_)->add(std::max(0.f, atSeconds), t.core()->shared_from_this());
  return *this;
}
Sequence& Sequence::prepend(Tween t) {
  if (!core_ || !t.core()) return *this;
  auto* s = seqOf(core_);
  // An endless tween is measured as one pass, matching what add() turns it into; its total could
  // not be used as a shift.
  double shift = t.core()->loops < 0 ? double(t.core()->delay) + t.core()->duration : t.core()->total();
  for (auto& i : s->items) i.start += shift;
  for (auto& c : s->callbacks) c.first += shift;
  // Zero means that no interval was set, and shifting it would invent one.
  s->intervalEnd += s->intervalEnd > 0 ? shift : 0;
  s->lastAppendStart += shift;
  s->add(0, t.core()->shared_from_this());
  return *this;
}
// With a length of 2 and an interval of 0.5 the end moves to 2.5, while a following join starts at
// 2, where the interval begins. The old length must be stored before the recompute.
Sequence& Sequence::appendInterval(float seconds) {
  if (!core_) return *this;
  auto* s = seqOf(core_);
  s->intervalEnd = s->duration + std::max(0.f, seconds);
  s->lastAppendStart = s->duration;
  s->recomputeDuration();
  return *this;
}
Sequence& Sequence::prependInterval(float seconds) {
  if (!core_) return *this;
  auto* s = seqOf(core_);
  double shift = std::max(0.f, seconds);
  for (auto& i : s->items) i.start += shift;
  for (auto& c : s->callbacks) c.first += shift;
  s->intervalEnd += shift;
  s->lastAppendStart += shift;
  s->recomputeDuration();
  return *this;
}
Sequence& Sequence::appendCallback(std::function<void()> fn) {
  if (!core_) return *this;
  auto* s = seqOf(core_);
  s->lastAppendStart = s->duration;
  // The callback sits exactly at the current end, so the length does not change.
  s->callbacks.emplace_back(s->duration, std::move(fn));
  return *this;
}
Sequence& Sequence::joinCallback(std::function<void()> fn) {
  if (!core_) return *this;
  auto* s = seqOf(core_);
  s->callbacks.emplace_back(s->lastAppendStart, std::move(fn));
  return *this;
}
Sequence& Sequence::insertCallback(float atSeconds, std::function<void()> fn) {
  if (!core_) return *this;
  auto* s = seqOf(core_);
  s->callbacks.emplace_back(std::max(0.f, atSeconds), std::move(fn));
  s->recomputeDuration();
  return *this;
}

// ---- creation and targets ----

namespace tween {

namespace {
// Without a getter or setter the core is marked killed and never registered, so the caller still
// gets a handle that can be chained.
template <class T>
Tween makeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto core = std::make_shared<detail::ValueCore<T>>();
  core->get = std::move(get);
  core->set = std::move(set);
  core->endGiven = end;
  core->duration = std::max(0.f, duration);
  if (!core->get || !core->set) {
    Log::error("Tween", "a value tween needs a getter and a setter");
    core->killed = true;
    return Tween(core);
  }
  return Tween(detail::registerCore(core));
}
}  // namespace

Tween to(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return makeValue<float>(std::move(get), std::move(set), end, duration);
}
Tween to(std::function<int()> get, std::function<void(int)> set, int end, float duration) {
  // Checked before wrapping, because the lambdas below are never empty and would hide a missing
  // function until it was called.
  if (!get || !set) return makeValue<float>(nullptr, nullptr, 0.f, duration);
  // Integers are animated as floats and rounded on each write, so fractions are not lost between
  // frames.
  return makeValue<float>([get] { return float(get()); }, [set](float v) { set(int(std::lround(v))); }, float(end), duration);
}
Tween to(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
  return makeValue<Vec2>(std::move(get), std::move(set), end, duration);
}
Tween to(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
  return makeValue<Vec3>(std::move(get), std::move(set), end, duration);
}
Tween to(std::function<Vec4()> get, std::function<void(Vec4)> set, Vec4 end, float duration) {
  return makeValue<Vec4>(std::move(get), std::move(set), end, duration);
}
Tween to(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return makeValue<Color>(std::move(get), std::move(set), end, duration);
}
Tween to(std::function<Quat()> get, std::function<void(Quat)> set, Quat end, float duration) {
  return makeValue<Quat>(std::move(get), std::move(set), end, duration);
}

Tween custom(std::function<void(float)> apply, float duration) {
  auto core = std::make_shared<detail::CustomCore>();
  core->fn = std::move(apply);
  core->duration = std::max(0.f, duration);
  return Tween(detail::registerCore(core));
}

// The wait is the tween's duration, not its delay, so completing it early calls the function and
// killing it without completing does not.
Tween delayedCall(float seconds, std::function<void()> fn) {
  Tween t = custom(nullptr, std::max(0.f, seconds));
  t.setEase(Ease::Linear).onComplete(std::move(fn));
  return t;
}

Sequence sequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  detail::registerCore(core);
  // Must follow registration, which sets the default ease; a curved default would bend the timing
  // of all items.
  core->ease = Ease::Linear;
  return Sequence(core);
}

namespace {
// Collects the matches first and acts afterwards, since acting can run callbacks that create or
// kill tweens during the walk. Items inside a sequence are skipped because their sequence controls
// them. The result counts matches, even those the action leaves unchanged.
template <class Pred, class Act>
int eachTween(Pred pred, Act act) {
  auto* s = detail::TweenSystem::current();
  if (!s) return 0;
  std::vector<std::shared_ptr<TweenCore>> hits;
  s->forEach([&](TweenCore& t) {
    if (t.parent || !pred(t)) return false;
    hits.push_back(t.shared_from_this());
    return true;
  });
  for (auto& h : hits) act(Tween(h));
  return int(hits.size());
}
}  // namespace

int kill(const void* target, bool complete) {
  if (!target) return 0;
  return eachTween([&](TweenCore& t) { return t.targetKey == target; }, [&](Tween t) { t.kill(complete); });
}
int kill(const Transform* transform, bool complete) {
  // Goes through Object because setTarget stores that address as the key, and a pointer to another
  // base or derived type may differ.
  return transform ? kill(static_cast<const Object*>(transform->gameObject()), complete) : 0;
}
int killById(const std::string& id, bool complete) {
  // An empty id matches nothing, so tweens without an id are not killed by accident.
  return eachTween([&](TweenCore& t) { return !id.empty() && t.id == id; }, [&](Tween t) { t.kill(complete); });
}
int killAll(bool complete) {
  return eachTween([](TweenCore&) { return true; }, [&](Tween t) { t.kill(complete); });
}
int complete(const void* target) {
  if (!target) return 0;
  return eachTween([&](TweenCore& t) { return t.targetKey == target; }, [](Tween t) { t.complete(); });
}
int pause(const void* target) {
  if (!target) return 0;
  return eachTween([&](TweenCore& t) { return t.targetKey == target; }, [](Tween t) { t.pause(); });
}
int play(const void* target) {
  if (!target) return 0;
  return eachTween([&](TweenCore& t) { return t.targetKey == target; }, [](Tween t) { t.play(); });
}
bool isTweening(const void* target) {
  bool found = false;
  if (auto* s = detail::TweenSystem::current())
    s->forEach([&](TweenCore& t) {
      // Paused and completed tweens do not count as tweening.
      if (t.targetKey == target && t.playing && !t.completed) found = true;
      return false;
    });
  return found;
}
int activeCount() {
  auto* s = detail::TweenSystem::current();
  return s ? s->activeCount() : 0;
}

void setDefaultEase(Ease ease) { detail::gDefaultEase = ease; }
Ease defaultEase() { return detail::gDefaultEase; }

}  // namespace tween
}  // namespace engine
