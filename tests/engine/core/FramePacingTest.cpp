// The main loop on a clock the test drives: frames start at the target rate
// whatever the frame's own work took, and a stall gives one long frame capped
// by the world, then the target rate again with no burst of catch-up frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FramePacer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Time passes only when the loop sleeps or the platform says a frame worked.
struct FakeClock : FrameClock {
  double t = 100.0;
  double now() override { return t; }
  void sleepUntil(double when) override {
    if (when > t) t = when;
  }
};

// Each frame takes `work` seconds of the clock; frame `stallAt` takes `stall`.
struct WorkingPlatform : Platform {
  FakeClock& clock;
  double work = 0.004, stall = 0;
  long stallAt = -1, frame = 0;
  std::vector<double> frameStarts;
  explicit WorkingPlatform(FakeClock& c) : clock(c) {}
  bool beginFrame(World&) override {
    frameStarts.push_back(clock.t);
    return true;
  }
  void endFrame(World&) override {
    clock.t += frame == stallAt ? stall : work;
    ++frame;
  }
  std::string name() const override { return "test"; }
};

struct StepCounter : Behaviour {
  int fixedThisFrame = 0;
  std::vector<int> fixedPerFrame;
  std::vector<float> deltas;
  void FixedUpdate() override { ++fixedThisFrame; }
  void Update() override {
    fixedPerFrame.push_back(fixedThisFrame);
    deltas.push_back(Time::deltaTime());
    fixedThisFrame = 0;
  }
};

struct PacedRun {
  WorkingPlatform platform;
  StepCounter* counter;
  PacedRun(FakeClock& clock, World& world) : platform(clock) {
    counter = GameObject::create("Counter")->addComponent<StepCounter>();
    world.step(0);  // Start
    counter->fixedPerFrame.clear();
    counter->deltas.clear();
  }
};

}  // namespace

TEST(FramePacing, FramesStartAtSixtyPerSecondWhateverTheirWork) {
  for (double work : {0.0, 0.004, 0.015}) {
    World world(testing_support::testConfig());
    FakeClock clock;
    FramePacer pacer(clock);
    PacedRun run(clock, world);
    run.platform.work = work;
    Application::setTargetFrameRate(60);
    EXPECT_EQ(Application::runLoop(world, run.platform, pacer, {.frames = 600}), 600);
    auto& starts = run.platform.frameStarts;
    for (size_t i = 1; i < starts.size(); ++i)
      ASSERT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 1e-9) << "work " << work << ", frame " << i;
    // Ten seconds of frames: 500 fixed steps of 0.02 s.
    int fixed = 0;
    for (int n : run.counter->fixedPerFrame) fixed += n;
    EXPECT_NEAR(fixed, 500, 1) << "work " << work;
  }
}

TEST(FramePacing, AStallGivesOneCappedFrameThenTheTargetRateAgain) {
  World world(testing_support::testConfig());
  FakeClock clock;
  FramePacer pacer(clock);
  PacedRun run(clock, world);
  run.platform.stallAt = 100;
  run.platform.stall = 2.5;  // the app lost the processor for 2.5 s
  Application::setTargetFrameRate(60);
  Application::runLoop(world, run.platform, pacer, {.frames = 200});
  auto& starts = run.platform.frameStarts;
  auto& fixed = run.counter->fixedPerFrame;
  ASSERT_EQ(fixed.size(), 200u);
  // The frame after the stall sees it, with its game time capped.
  EXPECT_FLOAT_EQ(run.counter->deltas[101], Time::maximumDeltaTime());
  EXPECT_LE(fixed[101], int(std::ceil(Time::maximumDeltaTime() / Time::fixedDeltaTime())) + 1);
  EXPECT_GE(fixed[101], 15);
  // Every other frame: at most one fixed step, a normal frame time, and the
  // frames after the stall start one period apart (no early catch-up frames).
  for (size_t i = 1; i < fixed.size(); ++i) {
    if (i == 101) continue;
    EXPECT_LE(fixed[i], 1) << "frame " << i;
    EXPECT_NEAR(run.counter->deltas[i], 1.0 / 60, 1e-6) << "frame " << i;
    EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 1e-9) << "frame " << i;
  }
}

TEST(FramePacing, FrameTimeComesFromTheClockUnlessFixed) {
  World world(testing_support::testConfig());
  FakeClock clock;
  FramePacer pacer(clock);
  PacedRun run(clock, world);
  run.platform.work = 0.05;  // slower than the target: 20 frames per second
  Application::setTargetFrameRate(60);
  Application::runLoop(world, run.platform, pacer, {.frames = 20});
  EXPECT_NEAR(run.counter->deltas.back(), 0.05, 1e-6);
  // Unpaced with a fixed step (headless): no waiting, every frame 1/30 s.
  run.platform.work = 0.004;
  const double before = clock.t;
  FramePacer unpaced(clock);
  Application::runLoop(world, run.platform, unpaced, {.frames = 10, .fixedDt = 1.0 / 30, .paced = false});
  EXPECT_NEAR(run.counter->deltas.back(), 1.0 / 30, 1e-6);
  EXPECT_NEAR(clock.t - before, 10 * 0.004, 1e-9) << "an unpaced loop never waits";
}

namespace {

struct AppEvents : Behaviour {
  std::vector<bool> pauses, focus;
  void OnApplicationPause(bool p) override { pauses.push_back(p); }
  void OnApplicationFocus(bool f) override { focus.push_back(f); }
};

// Goes to the background at frame `leaveAt` for `away` seconds of the clock;
// the system reports each change twice, as some do.
struct BackgroundPlatform : WorkingPlatform {
  long leaveAt = 60;
  double away = 30, backAt = -1;
  int pausedPolls = 0;
  using WorkingPlatform::WorkingPlatform;
  bool beginFrame(World& w) override {
    if (frame == leaveAt && backAt < 0) {
      for (int i = 0; i < 2; ++i) w.setFocus(false);
      for (int i = 0; i < 2; ++i) w.setPaused(true);
      backAt = clock.t + away;
    } else if (w.applicationPaused()) {
      ++pausedPolls;
      if (clock.t >= backAt) {
        for (int i = 0; i < 2; ++i) w.setPaused(false);
        for (int i = 0; i < 2; ++i) w.setFocus(true);
      }
    }
    return WorkingPlatform::beginFrame(w);
  }
};

}  // namespace

TEST(FramePacing, TheBackgroundPausesSavesAndResumesWithoutAJump) {
  testing_support::TempDir data;
  World world(testing_support::testConfig(data.path));
  auto* events = GameObject::create("Events")->addComponent<AppEvents>();
  auto* counter = GameObject::create("Counter")->addComponent<StepCounter>();
  world.step(0);
  counter->deltas.clear();
  world.prefs().setInt("StarLevel1", 3);
  // A save that was lost (say the folder was full): going away saves again.
  std::filesystem::remove(data.path / "prefs.json");

  FakeClock clock;
  FramePacer pacer(clock);
  BackgroundPlatform platform(clock);
  Application::setTargetFrameRate(60);
  const double start = clock.t;
  EXPECT_EQ(Application::runLoop(world, platform, pacer, {.frames = 120}), 120);

  EXPECT_EQ(events->pauses, (std::vector<bool>{true, false})) << "each change told once";
  EXPECT_EQ(events->focus, (std::vector<bool>{false, true}));
  EXPECT_TRUE(std::filesystem::exists(data.path / "prefs.json")) << "going to the background saves";
  EXPECT_GT(platform.pausedPolls, 100) << "the loop waited for the game to come back";
  EXPECT_GE(clock.t - start, 30.0);
  // No frame ran while away, and the one after it counts no time: game time
  // is that of 120 frames at 60 per second, with nothing to catch up.
  ASSERT_EQ(counter->deltas.size(), 120u);
  EXPECT_FLOAT_EQ(counter->deltas[60], 0.f);
  for (size_t i = 1; i < counter->deltas.size(); ++i) {
    if (i != 60) {
      EXPECT_NEAR(counter->deltas[i], 1.0 / 60, 1e-6) << "frame " << i;
    }
  }
  EXPECT_NEAR(Time::unscaledTime(), 118.0 / 60, 1e-4);
  for (int n : counter->fixedPerFrame) EXPECT_LE(n, 1);
}
