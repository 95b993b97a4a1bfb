#pragma once
// The state machine behind a Tween handle, and the system that runs them.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  virtual ~TweenCore() = default;

  // ---- settings ----
  float delay = 0;
  float duration = 0;  // one loop
  int loops = 1;       // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float easeParam = -1.f;
  float easePeriod = 0.f;
  EaseFunction easeCurve;
  bool unscaled = false;
  bool autoKill = true;
  bool relative = false;
  bool snapping = false;
  const void* targetKey = nullptr;
  std::weak_ptr<void> targetLife;
  bool hasLife = false;
  std::string id;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind;

  // ---- state ----
  double position = 0;  // seconds from the start, delay included
  bool playing = true;
  bool backwards = false;
  bool started = false;     // start values read
  bool startFired = false;  // onStart called
  bool completed = false;
  bool killed = false;
  int stepsDone = 0;
  SequenceCore* parent = nullptr;

  double total() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return double(delay) + double(duration) * double(loops);
  }
  bool targetGone() const { return hasLife && targetLife.expired(); }

  // Moves by dt seconds in the current direction.
  void advance(double dt);
  // Jumps to a position, applying values and (when asked) callbacks on the way.
  void seek(double newPosition, bool callbacks);
  // Marks the tween dead; calls onKill unless silent.
  void markKilled(bool silent);
  void completeNow();

  // Reads start values (first start and restarts of `from` tweens keep theirs).
  virtual void captureStart() {}
  // Sets the animated value for eased progress `e` in loop `loop`.
  virtual void apply(float e, int loop) = 0;
  // The value jumps to the given end now and the tween runs back to the current one.
  virtual void makeFrom() {}
  virtual bool isSequence() const { return false; }
  // Called between the end of one loop and the start of the next.
  virtual void wrapLoop() {}

 protected:
  float easeAt(float t) const {
    if (easeCurve) return easeCurve(t);
    return evaluateEase(ease, t, easeParam, easePeriod);
  }
  // Eased progress and loop index at `p` seconds after the delay.
  void progressAt(double p, float& eased, int& loop) const;
  void applyAt(double p);
};

class SequenceCore final : public TweenCore {
 public:
  struct Item {
    double start;
    std::shared_ptr<TweenCore> tween;
  };
  std::vector<Item> items;
  std::vector<std::pair<double, std::function<void()>>> callbacks;
  double intervalEnd = 0;
  double lastAppendStart = 0;
  double localTime = -1;  // before the first pass

  void add(double at, std::shared_ptr<TweenCore> t);
  void recomputeDuration();
  void apply(float e, int loop) override;
  void applyLocal(double now, bool fireCallbacks);
  void wrapLoop() override;
  bool isSequence() const override { return true; }
};

// Runs every tween of one world once per frame.
class TweenSystem final : public System {
 public:
  explicit TweenSystem(World& world) : world_(world) {}
  ~TweenSystem() override;
  void update() override;
  int order() const override { return 100; }

  static TweenSystem* current();
  void add(std::shared_ptr<TweenCore> t);
  template <class F>
  int forEach(F&& fn) {
    int n = 0;
    for (auto& t : running_)
      if (!t->killed && fn(*t)) ++n;
    for (auto& t : pending_)
      if (!t->killed && fn(*t)) ++n;
    return n;
  }
  int activeCount() const;

 private:
  World& world_;
  std::vector<std::shared_ptr<TweenCore>> running_;
  std::vector<std::shared_ptr<TweenCore>> pending_;
  bool updating_ = false;
};

// Puts a new tween under the current world's system (dead when there is none).
std::shared_ptr<TweenCore> registerCore(std::shared_ptr<TweenCore> core);

}  // namespace engine::detail
