#include "engine/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {

double SteadyFrameClock::now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyFrameClock::sleepUntil(double when) {
  auto at = std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(when)));
  std::this_thread::sleep_until(at);
}

double FramePacer::beginFrame() {
  double now = clock_.now();
  double dt = frameStart_ < 0 ? 0 : now - frameStart_;
  frameStart_ = now;
  return dt;
}

void FramePacer::waitForNextFrame(int fps) {
  if (fps <= 0) {
    nextFrame_ = -1;
    return;
  }
  const double period = 1.0 / fps;
  const double now = clock_.now();
  // The next frame is due one period after this one was due; a frame that
  // was late (or the first) starts the schedule again from now.
  double due = nextFrame_ < 0 ? frameStart_ + period : nextFrame_ + period;
  if (due <= now) {
    nextFrame_ = now;
    return;
  }
  nextFrame_ = due;
  clock_.sleepUntil(due);
}

}  // namespace engine
