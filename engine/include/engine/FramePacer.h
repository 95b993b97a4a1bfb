#pragma once
// Paces the main loop: frames start on a steady schedule at the target rate,
// measured on a clock that tests replace. A frame that runs late is not made
// up by starting the next ones early: the schedule starts again from the late
// frame, so a stall gives one long frame (whose game time the world caps at
// Time::maximumDeltaTime) and then frames at the target rate again, never a
// burst of short catch-up frames.
namespace engine {

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds on a monotonic clock.
  virtual double now() = 0;
  virtual void sleepUntil(double when) = 0;
};

// The process's steady clock.
class SteadyFrameClock : public FrameClock {
 public:
  double now() override;
  void sleepUntil(double when) override;
};

class FramePacer {
 public:
  explicit FramePacer(FrameClock& clock) : clock_(clock) {}
  // At the start of a frame: seconds since the previous frame started (0 for
  // the first).
  double beginFrame();
  // At the end of a frame: waits until the next one is due at `fps` frames
  // per second (0 or less: no waiting).
  void waitForNextFrame(int fps);
  // Forgets the previous frame (after a pause): the next frame counts no
  // time and starts a new schedule.
  void restart() {
    frameStart_ = -1;
    nextFrame_ = -1;
  }
  FrameClock& clock() { return clock_; }

 private:
  FrameClock& clock_;
  double frameStart_ = -1;
  double nextFrame_ = -1;
};

}  // namespace engine
