// Tweens stepped frame by frame in a headless world.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::testConfig;

namespace {

// Steps tweens through a world at chosen frame times and checks values, callbacks and lifetimes
// against hand-worked numbers. The fixture's value is the shared state: linear builds a tween that
// reads and writes it, and frames advances the world that drives the tween. Easing, shake, punch
// and typewriter functions are pure calculations and are tested without a world. Later fixtures
// build on this one to add parameter tables and tweens described in scene files.
class TweenTest : public ::testing::Test {
 protected:
  // Declared before the world because the world's configuration uses its path; members are
  // destroyed in reverse order, so the directory outlives the world.
  TempDir dir;
  World world{testConfig(dir.path)};
  float value = 0;

  // The tween holds this fixture's address and reads value through the getter when it starts, not
  // when it is created. Linear easing replaces the default so expected values are plain
  // proportions.
  Tween linear(float end, float duration) {
    return tween::to([this] { return value; }, [this](float v) { value = v; }, end, duration).setEase(Ease::Linear);
  }
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
};

// ---- time ----

struct TimeCase {
  const char* name;
  float timeScale;
  // Passed to setUpdate: true makes the tween ignore the time scale.
  bool unscaled;
  int frames;      // of 0.1 s real time
  float expected;  // value of a 0 -> 10 linear tween over 1 s
};

class TweenTimeTest : public TweenTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TweenTimeTest, ValueFollowsTheClockItRunsOn) {
  const TimeCase& c = GetParam();
  Time::setTimeScale(c.timeScale);
  world.time().timeScale = c.timeScale;
  Tween t = linear(10, 1).setUpdate(c.unscaled);
  // At scale 0.1, twenty frames are 2 s of real time but 0.2 s for the tween, so it reaches 2 of
  // 10.
  frames(c.frames, 0.1);
  EXPECT_NEAR(value, c.expected, 1e-3) << c.name;
  // A finished tween kills itself by default, so the handle should be dead exactly in the cases
  // that expect the full 10.
  EXPECT_EQ(t.isActive(), c.expected < 10 - 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Scales, TweenTimeTest,
                         ::testing::Values(TimeCase{"scale 1, half way", 1.f, false, 5, 5.f},
                                           TimeCase{"scale 1, done", 1.f, false, 12, 10.f},
                                           TimeCase{"scale 0.1", 0.1f, false, 5, 0.5f},
                                           TimeCase{"scale 0.1, long", 0.1f, false, 20, 2.f},
                                           TimeCase{"scale 0 holds", 0.f, false, 7, 0.f},
                                           TimeCase{"unscaled at scale 0", 0.f, true, 5, 5.f},
                                           TimeCase{"unscaled at scale 0.1", 0.1f, true, 12, 10.f},
                                           TimeCase{"unscaled at scale 1", 1.f, true, 3, 3.f}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "scale 0.1, long" becomes "scale_0_1__long". Names must
                           // still differ after the replacement.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(TweenTest, CompletesOnceAtTheEndEvenWhenFramesOvershoot) {
  int completes = 0;
  linear(4, 0.25f).onComplete([&] { ++completes; });
  // 0.2 of 0.25 s gives 3.2. The next frame lands at 0.4 s, past the end, and must clamp to 4; the
  // two after it must not complete the tween again.
  frames(1, 0.2);
  EXPECT_NEAR(value, 3.2f, 1e-4);
  frames(3, 0.2);
  EXPECT_FLOAT_EQ(value, 4.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, TimeScaleChangeMidwayOnlyAffectsLaterFrames) {
  linear(10, 1);
  frames(3, 0.1);  // 3
  world.time().timeScale = 0.f;
  frames(4, 0.1);  // held
  EXPECT_NEAR(value, 3.f, 1e-4);
  world.time().timeScale = 0.1f;
  frames(10, 0.1);  // +1
  EXPECT_NEAR(value, 4.f, 1e-4);
}

// ---- easing ----

struct EaseCase {
  Ease ease;
  float at;
  float expected;
};

TEST(EaseTest, KnownValues) {
  // Bounce and back values follow the usual formulas. OutBounce first touches 1 at 1/2.75, where
  // 7.5625 t² is 1. InBack at 0.5 is 0.25 × (2.70158 × 0.5 − 1.70158), or −0.0877.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)}, {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f, 0.5f},       {Ease::OutBounce, 1 / 2.75f, 1.f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(evaluateEase(c.ease, c.at), c.expected, 1e-4) << easeName(c.ease) << " at " << c.at;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so a new curve is covered only if it is placed between Linear and
  // InOutBounce and the values stay contiguous.
  for (int i = int(Ease::Linear); i <= int(Ease::InOutBounce); ++i) {
    Ease e = Ease(i);
    EXPECT_NEAR(evaluateEase(e, 0), 0, 1e-3) << easeName(e);
    EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-3) << easeName(e);
    Ease back;
    ASSERT_TRUE(easeFromName(easeName(e), back));
    EXPECT_EQ(back, e);
  }
  Ease e;
  // Names are matched without regard to case.
  EXPECT_TRUE(easeFromName("inoutsine", e));
  EXPECT_EQ(e, Ease::InOutSine);
  EXPECT_FALSE(easeFromName("Wobbly", e));
}

TEST(EaseTest, OvershootingCurvesLeaveTheRange) {
  auto extremes = [](Ease e) {
    // Starting from 0 and 1 means the pair changes only when the curve leaves the normal range.
    float lo = 0, hi = 1;
    for (int i = 0; i <= 200; ++i) {
      float v = evaluateEase(e, i / 200.f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair{lo, hi};
  };
  EXPECT_LT(extremes(Ease::InBack).first, -0.05f);
  EXPECT_GT(extremes(Ease::OutBack).second, 1.05f);
  EXPECT_LT(extremes(Ease::InElastic).first, -0.05f);
  EXPECT_GT(extremes(Ease::OutElastic).second, 1.05f);
  // A bigger overshoot pulls further.
  EXPECT_LT(evaluateEase(Ease::InBack, 0.3f, 4.f), evaluateEase(Ease::InBack, 0.3f));
  // Bounce never overshoots.
  EXPECT_LE(extremes(Ease::OutBounce).second, 1.f + 1e-5f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCustomCurvesWork) {
  tween::to([this] { return value; }, [this](float v) { value = v; }, 1.f, 1.f);
  // OutQuad half way is 1 − 0.5² = 0.75, where linear would give 0.5.
  frames(5, 0.1);
  EXPECT_NEAR(value, 0.75f, 1e-4);

  float other = 0;
  // A custom curve receives progress from 0 to 1 and returns the eased fraction: 0.5³ × 10 = 1.25.
  tween::to([&] { return other; }, [&](float v) { other = v; }, 10.f, 1.f).setEase([](float t) { return t * t * t; });
  frames(5, 0.1);
  EXPECT_NEAR(other, 1.25f, 1e-3);
}

// ---- delay ----

TEST_F(TweenTest, DelayHoldsTheValueAndStartValuesAreReadWhenItEnds) {
  int starts = 0;
  linear(10, 1).setDelay(0.5f).onStart([&] { ++starts; });
  frames(3, 0.1);
  EXPECT_EQ(value, 0.f);
  EXPECT_EQ(starts, 0);
  value = 4;  // moved by something else during the delay
  // At 0.5 s the delay has just run out: onStart fires and the start value is read as 4, not the 0
  // present at creation. Five frames later the tween is half way from 4 to 10, at 7.
  frames(2, 0.1);  // delay over
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(value, 4.f, 1e-4);
  frames(5, 0.1);
  EXPECT_NEAR(value, 7.f, 1e-4);
  frames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_EQ(starts, 1);
}

// ---- loops ----

struct LoopCase {
  const char* name;
  // A negative count loops without end.
  int loops;
  LoopType type;
  std::vector<std::pair<int, float>> samples;  // frames of 0.1 s so far -> value
  // The total by the last sample, with the final pass included.
  int stepCompletes;
  bool completes;
};

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, ValuesAcrossLoops) {
  const LoopCase& c = GetParam();
  int steps = 0, completes = 0;
  Tween t = linear(10, 0.5f).setLoops(c.loops, c.type).onStepComplete([&] { ++steps; }).onComplete([&] {
    ++completes;
  });
  int done = 0;
  for (auto [at, expected] : c.samples) {
    // Samples hold running totals, so only the difference is stepped. For {3, 7, 15} that is 3, 4
    // and 8 frames, which requires the samples to be in ascending order.
    frames(at - done, 0.1);
    done = at;
    EXPECT_NEAR(value, expected, 1e-3) << c.name << " after " << at << " frames";
  }
  EXPECT_EQ(steps, c.stepCompletes) << c.name;
  EXPECT_EQ(completes, c.completes ? 1 : 0) << c.name;
  EXPECT_EQ(t.isActive(), !c.completes) << c.name;
}

// A pass lasts five frames. At frame 7 restart is 0.2 s into a fresh climb, at 4, while yoyo is
// the same distance back from 10, at 6. Incremental adds 10 with each pass, so frame 8 gives 10 +
// 6. Frame 101 of the endless yoyo follows 20 whole passes, an even number, so it is climbing
// again, at 2.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenLoopTest,
    ::testing::Values(LoopCase{"restart", 3, LoopType::Restart, {{3, 6}, {7, 4}, {15, 10}, {20, 10}}, 3, true},
                      LoopCase{"yoyo", 2, LoopType::Yoyo, {{2, 4}, {5, 10}, {7, 6}, {10, 0}}, 2, true},
                      LoopCase{"incremental", 3, LoopType::Incremental, {{5, 10}, {8, 16}, {15, 30}}, 3, true},
                      LoopCase{"endless yoyo", -1, LoopType::Yoyo, {{5, 10}, {10, 0}, {13, 6}, {101, 2}}, 20, false}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// ---- callbacks, kill, complete ----

TEST_F(TweenTest, CallbacksRunInOrder) {
  std::vector<std::string> log;
  Tween t = linear(1, 0.2f)
                .setLoops(2)
                .onStart([&] { log.push_back("start"); })
                .onUpdate([&] { log.push_back("update"); })
                .onStepComplete([&] { log.push_back("step"); })
                .onComplete([&] { log.push_back("complete"); })
                .onKill([&] { log.push_back("kill"); });
  // Passes end on frames 2 and 4, and there the step callback comes before that frame's update. On
  // frame 4 complete and kill follow the update; the fifth frame adds nothing because the tween is
  // gone.
  frames(5, 0.1);
  EXPECT_THAT(log, ::testing::ElementsAre("start", "update", "step", "update", "update", "step", "update", "complete",
                                          "kill"));
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndKillDoesNot) {
  int completes = 0, kills = 0;
  Tween a = linear(10, 1).onComplete([&] { ++completes; }).onKill([&] { ++kills; });
  frames(2, 0.1);
  // Takes effect inside the call, without a step: the end value is written, then completion and
  // the automatic kill are reported.
  a.complete();
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(a.isActive());
  a.complete();  // dead handles do nothing
  a.kill();
  EXPECT_EQ(completes, 1);

  value = 0;
  // The counters are shared with the first tween's callbacks, so they are cleared before the
  // second part counts.
  completes = kills = 0;
  Tween b = linear(10, 1).onComplete([&] { ++completes; }).onKill([&] { ++kills; });
  frames(3, 0.1);
  // A plain kill leaves the value where it stood, at 3, and reports the kill but no completion.
  b.kill();
  frames(10, 0.1);
  EXPECT_NEAR(value, 3.f, 1e-4);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);

  value = 0;
  Tween c = linear(10, 1).onComplete([&] { ++completes; });
  // With true, the tween is completed before it dies, even though it has not yet had a frame.
  c.kill(true);
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, EndlessLoopsCompleteAtTheEndOfTheCurrentPass) {
  int completes = 0;
  Tween t = linear(10, 1).setLoops(-1, LoopType::Yoyo).onComplete([&] { ++completes; });
  frames(13, 0.1);  // in the backward pass
  // An endless tween has no last pass, so complete uses the current one. At 1.3 s that is the
  // backward pass, which ends at 0.
  t.complete();
  EXPECT_FLOAT_EQ(value, 0.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  float second = 0;
  // The callback below captures this handle by reference, so it is declared first and must outlive
  // the steps.
  Tween chained;
  Tween t = linear(1, 0.2f).onComplete([&] {
    chained = tween::to([&] { return second; }, [&](float v) { second = v; }, 5.f, 0.2f).setEase(Ease::Linear);
  });
  // The callback refers to the variable being initialised. That works because it first runs during
  // a step, after the assignment, and it then kills the tween from inside its own update.
  Tween self = linear(1, 1).onUpdate([&] { self.kill(); });
  frames(2, 0.1);
  ASSERT_TRUE(chained.isActive());
  EXPECT_EQ(second, 0.f);  // starts with the next frame
  // The chained tween was created in the second frame's callback and gets its first 0.1 of 0.2 s
  // here, half of 5.
  frames(1, 0.1);
  EXPECT_NEAR(second, 2.5f, 1e-4);
  EXPECT_FALSE(self.isActive());
}

TEST_F(TweenTest, PauseRewindRestartAndBackwards) {
  // Without this the tween would be killed on completion and the handle could not be played
  // backwards or restarted below.
  Tween t = linear(10, 1).setAutoKill(false);
  frames(4, 0.1);
  t.pause();
  frames(3, 0.1);
  EXPECT_NEAR(value, 4.f, 1e-4);
  EXPECT_FALSE(t.isPlaying());
  t.play();
  frames(8, 0.1);
  EXPECT_FLOAT_EQ(value, 10.f);
  EXPECT_TRUE(t.isComplete());
  EXPECT_TRUE(t.isActive());  // kept: auto-kill off

  int rewinds = 0;
  t.onRewind([&] { ++rewinds; });
  // Runs from the finished end: three frames bring 10 down to 7. On reaching the start the tween
  // stops and reports one rewind, although more frames follow.
  t.playBackwards();
  frames(3, 0.1);
  EXPECT_NEAR(value, 7.f, 1e-4);
  frames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 0.f);
  EXPECT_EQ(rewinds, 1);
  EXPECT_FALSE(t.isPlaying());

  // Writes the value for 0.25 s at once, with no frame needed.
  t.goTo(0.25f);
  EXPECT_NEAR(value, 2.5f, 1e-4);
  // Plays forwards from the start again, although the last run was backwards and goTo had moved
  // the position.
  t.restart();
  frames(2, 0.1);
  EXPECT_NEAR(value, 2.f, 1e-4);
  // Returns to the start and stays stopped there, so the frames that follow leave the value at 0.
  t.rewind();
  EXPECT_FLOAT_EQ(value, 0.f);
  frames(2, 0.1);
  EXPECT_FLOAT_EQ(value, 0.f);
}

TEST_F(TweenTest, FromAndRelative) {
  value = 3;
  // from swaps the ends: the given 10 becomes the start and the current 3 the goal, so half way is
  // 6.5.
  linear(10, 1).from();
  EXPECT_FLOAT_EQ(value, 10.f);  // jumps at once
  frames(5, 0.1);
  EXPECT_NEAR(value, 6.5f, 1e-4);
  frames(5, 0.1);
  EXPECT_FLOAT_EQ(value, 3.f);

  value = 3;
  // The end value is taken as an offset from the start: 3 + 2 = 5. The tween before it has
  // finished by now and no longer writes to value.
  linear(2, 1).setRelative();
  frames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 5.f);
}

TEST_F(TweenTest, IntegerVectorAndColourTweens) {
  int count = 0;
  Vec3 v(0);
  Color c(1, 0, 0, 1);
  tween::to([&] { return count; }, [&](int x) { count = x; }, 100, 1.f).setEase(Ease::Linear);
  tween::to([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3(2, 4, -6), 1.f).setEase(Ease::Linear);
  tween::to([&] { return c; }, [&](Color x) { c = x; }, Color(0, 0, 1, 0), 1.f).setEase(Ease::Linear);
  frames(3, 0.1);
  frames(1, 0.0333);  // 0.3333 s
  // The exact value is 33.33; an integer tween hands its setter whole numbers.
  EXPECT_EQ(count, 33);
  EXPECT_NEAR(v.y, 4 * 0.3333f, 1e-3);
  EXPECT_NEAR(c.r, 1 - 0.3333f, 1e-3);
  EXPECT_NEAR(c.a, 1 - 0.3333f, 1e-3);
}

TEST_F(TweenTest, DelayedCallFollowsScaledTime) {
  int calls = 0;
  tween::delayedCall(0.5f, [&] { ++calls; });
  // Adding 10 instead of 1 lets one counter show which call ran: 10 means only the unscaled one,
  // and 11 means each has run once.
  Tween real = tween::delayedCall(0.5f, [&] { calls += 10; }).setUpdate(true);
  world.time().timeScale = 0;
  frames(6, 0.1);
  EXPECT_EQ(calls, 10);
  world.time().timeScale = 1;
  frames(6, 0.1);
  EXPECT_EQ(calls, 11);
}

// ---- sequences ----

TEST_F(TweenTest, SequenceRunsItsPartsInOrder) {
  std::vector<std::string> log;
  float other = 0;
  Sequence s = tween::sequence();
  // Appended parts go at the current end and join shares the start of the part before it. The
  // moves take 0 to 0.5 s and 0.7 to 1.0 s, with the "half" callback at 0.5 s. insertCallback uses
  // an absolute time, so "early" fires first although it is added last.
  s.append(linear(10, 0.5f))
      .join(tween::to([&] { return other; }, [&](float v) { other = v; }, 1.f, 0.5f).setEase(Ease::Linear))
      .appendCallback([&] { log.push_back("half"); })
      .appendInterval(0.2f)
      .append(linear(0, 0.3f).onStart([&] { log.push_back("back"); }))
      .insertCallback(0.1f, [&] { log.push_back("early"); });
  s.onComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(s.duration(), 1.0f);

  frames(3, 0.1);
  EXPECT_NEAR(value, 6.f, 1e-3);
  EXPECT_NEAR(other, 0.6f, 1e-3);
  frames(3, 0.1);  // 0.6: in the interval
  EXPECT_FLOAT_EQ(value, 10.f);
  frames(2, 0.1);  // 0.8: second move, started from where the first ended
  // At 0.8 s the second move is 0.1 of 0.3 s along. It started from 10 as read at 0.7 s, not from
  // the 0 present when it was built.
  EXPECT_NEAR(value, 10.f * (1 - 0.1f / 0.3f), 1e-3);
  frames(3, 0.1);
  EXPECT_FLOAT_EQ(value, 0.f);
  EXPECT_THAT(log, ::testing::ElementsAre("early", "half", "back", "done"));
  EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTest, LoopingSequenceReplaysCallbacksAndRestoresStarts) {
  int ticks = 0;
  Sequence s = tween::sequence();
  s.append(linear(5, 0.2f)).append(linear(8, 0.2f)).insertCallback(0.f, [&] { ++ticks; });
  s.setLoops(3);
  // A pass lasts 0.4 s. At 0.3 s the second tween is half way from 5 to 8, at 6.5.
  frames(3, 0.1);  // 0.3 in the first pass
  EXPECT_NEAR(value, 6.5f, 1e-3);
  // The first tween must go back to its recorded start of 0. Reading the value afresh would start
  // it from about 8 and miss the expected 2.5.
  frames(2, 0.1);  // 0.1 into the second pass: back on the first tween
  EXPECT_NEAR(value, 2.5f, 1e-3);
  frames(10, 0.1);
  EXPECT_FLOAT_EQ(value, 8.f);
  EXPECT_EQ(ticks, 3);
}

TEST_F(TweenTest, NestedTweensAreNotRunTwice) {
  Sequence s = tween::sequence();
  s.append(linear(10, 1));
  // Appending hands the tween over to the sequence, so one entry is active rather than two. Left
  // on its own as well, it would be advanced twice a frame.
  EXPECT_EQ(tween::activeCount(), 1);
  frames(5, 0.1);
  EXPECT_NEAR(value, 5.f, 1e-3);
}

// ---- targets and shortcuts on real objects ----

TEST_F(TweenTest, TransformShortcutsMoveScaleAndRotate) {
  GameObject* parent = GameObject::create("Parent");
  parent->transform().setPosition({10, 0, 0});
  GameObject* child = GameObject::create("Child", parent);
  Transform& t = child->transform();

  tween::move(t, {20, 4, 0}, 1.f).setEase(Ease::Linear);
  tween::scale(t, 3.f, 1.f).setEase(Ease::Linear);
  tween::localRotate(t, {0, 90, 0}, 1.f).setEase(Ease::Linear);
  // World x is half way from 10 to 20. The parent stands at 10, so the same point is 5 in local
  // space.
  frames(5, 0.1);
  EXPECT_NEAR(t.position().x, 15.f, 1e-3);
  EXPECT_NEAR(t.localPosition().x, 5.f, 1e-3);
  EXPECT_NEAR(t.localScale().y, 2.f, 1e-3);
  EXPECT_NEAR(t.localEulerAngles().y, 45.f, 0.05f);
  frames(6, 0.1);
  EXPECT_NEAR(t.position().y, 4.f, 1e-4);
  EXPECT_NEAR(t.localEulerAngles().y, 90.f, 0.05f);

  // Drives y alone, from 4 to 10, so the local x of 10 left by the earlier move must survive.
  tween::localMoveY(t, 10.f, 1.f).setEase(Ease::Linear);
  // 450 degrees is the same orientation as the current 90, so a shortest-path rotation would not
  // turn at all. FastBeyond360 keeps the full extra turn.
  tween::rotate(t, {0, 450, 0}, 1.f, RotateMode::FastBeyond360).setEase(Ease::Linear);
  frames(5, 0.1);
  EXPECT_NEAR(t.localPosition().y, 7.f, 1e-3);
  EXPECT_NEAR(t.localPosition().x, 10.f, 1e-3);
  EXPECT_NEAR(t.eulerAngles().y, 270.f, 0.1f);  // half way from 90 to 450
}

TEST_F(TweenTest, KillByTargetAndDeathOfTheTarget) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  int kills = 0, completes = 0;
  tween::moveX(a->transform(), 10.f, 1.f).onKill([&] { ++kills; });
  tween::scale(a->transform(), 2.f, 1.f).onKill([&] { ++kills; });
  Tween onB = tween::moveX(b->transform(), 10.f, 1.f).onComplete([&] { ++completes; }).onKill([&] { ++kills; });
  frames(2, 0.1);
  EXPECT_TRUE(tween::isTweening(a));
  // The transform's address and the object itself lead to the same tweens. The result is the
  // number killed, and the tween on the other object is not counted.
  EXPECT_EQ(tween::kill(&a->transform()), 2);
  EXPECT_EQ(kills, 2);
  EXPECT_FALSE(tween::isTweening(a));
  EXPECT_TRUE(onB.isActive());

  destroy(b);
  frames(1, 0.1);  // freed at the end of this frame
  frames(1, 0.1);
  EXPECT_FALSE(onB.isActive());
  EXPECT_EQ(kills, 2);  // no callbacks for a dead target
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, CompleteAndPauseByTarget) {
  GameObject* a = GameObject::create("A");
  tween::localMoveX(a->transform(), 10.f, 1.f);
  tween::scaleY(a->transform(), 4.f, 1.f);
  // Calls by target return how many tweens they affected: here the move and the scale.
  EXPECT_EQ(tween::pause(a), 2);
  frames(3, 0.1);
  EXPECT_EQ(a->transform().localPosition().x, 0.f);
  EXPECT_EQ(tween::play(a), 2);
  // Both end values are written at once, so the checks below need no frame.
  EXPECT_EQ(tween::complete(a), 2);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10.f);
  EXPECT_FLOAT_EQ(a->transform().localScale().y, 4.f);
  EXPECT_EQ(tween::activeCount(), 0);
}

TEST_F(TweenTest, SnappingRoundsToWholeUnits) {
  GameObject* a = GameObject::create("Panel");
  tween::localMove(a->transform(), {100, 50, 0}, 1.f, true).setEase(Ease::Linear);
  // 12.3% of 100 and of 50 is 12.3 and 6.15, rounded to 12 and 6.
  frames(1, 0.123);
  Vec3 p = a->transform().localPosition();
  EXPECT_EQ(p.x, 12.f);
  EXPECT_EQ(p.y, 6.f);
}

TEST_F(TweenTest, PunchesAndShakesEndWhereTheyStarted) {
  GameObject* a = GameObject::create("Star");
  Transform& t = a->transform();
  t.setLocalScale(Vec3(1));
  t.setLocalPosition({5, 5, 0});
  tween::punchScale(t, Vec3(0.5f), 0.5f, 8, 1.f);
  tween::shakePosition(t, 0.5f, Vec3(2, 2, 0), {.vibrato = 20, .randomness = 30, .fadeOut = true, .seed = 7});
  float maxScale = 1, maxOffset = 0;
  // Twenty steps of 0.03 s cover 0.6 s, so both effects, 0.5 s long, have ended when the final
  // position and scale are checked.
  for (int i = 0; i < 20; ++i) {
    world.step(0.03);
    maxScale = std::max(maxScale, t.localScale().x);
    maxOffset = std::max(maxOffset, glm::length(t.localPosition() - Vec3(5, 5, 0)));
  }
  // The lower bounds prove that something moved; the upper ones are the full punch of 0.5 above 1
  // and the length of the shake's (2, 2) strength, about 2.83.
  EXPECT_GT(maxScale, 1.2f);
  EXPECT_LE(maxScale, 1.5f + 1e-4f);
  EXPECT_GT(maxOffset, 0.5f);
  EXPECT_LE(maxOffset, 2.f * std::sqrt(2.f) + 1e-3f);
  EXPECT_NEAR(t.localScale().x, 1.f, 1e-5);
  EXPECT_NEAR(glm::length(t.localPosition() - Vec3(5, 5, 0)), 0.f, 1e-5);
}

TEST(ShakeTest, PointsFadeAndTheSameSeedGivesTheSameShake) {
  tween::ShakeOptions o{.vibrato = 10, .randomness = 0, .fadeOut = true, .seed = 42};
  auto a = tween::shakePoints(1.f, Vec3(4, 4, 0), o);
  auto b = tween::shakePoints(1.f, Vec3(4, 4, 0), o);
  // One point for each of the 10 vibrations. The last is zero, so the shake ends where it began,
  // and the distances in between must not grow.
  ASSERT_EQ(a.size(), 10u);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.back(), Vec3(0));
  EXPECT_NEAR(glm::length(a.front()), 4.f, 1e-4);
  for (size_t i = 1; i < a.size(); ++i) EXPECT_LE(glm::length(a[i]), glm::length(a[i - 1]) + 1e-4f);
  // No randomness: every step turns right round.
  EXPECT_LT(glm::dot(a[0], a[1]), 0.f);
  // Randomness is 0 here, yet another seed still gives other points.
  o.seed = 43;
  EXPECT_NE(tween::shakePoints(1.f, Vec3(4, 4, 0), o), a);
}

TEST(PunchTest, SwingsDecayAndElasticityLimitsTheBackswing) {
  Vec3 punch(0, 1, 0);
  // Both minimums start at 0, so they record only swings to the far side of the rest position.
  float minFull = 0, minStiff = 0;
  for (int i = 0; i <= 100; ++i) {
    minFull = std::min(minFull, tween::punchOffset(punch, i / 100.f, 10, 1.f, 1.f).y);
    minStiff = std::min(minStiff, tween::punchOffset(punch, i / 100.f, 10, 0.f, 1.f).y);
  }
  EXPECT_LT(minFull, -0.3f);
  // With elasticity 0 the offset never crosses to the other side, hence the exact comparison with
  // 0.
  EXPECT_EQ(minStiff, 0.f);
  EXPECT_EQ(tween::punchOffset(punch, 0.f, 10, 1.f, 1.f), Vec3(0));
  EXPECT_NEAR(glm::length(tween::punchOffset(punch, 1.f, 10, 1.f, 1.f)), 0.f, 1e-6);
}

// ---- text ----

TEST(TypewriterTest, Table) {
  struct Case {
    std::string from, to;
    float progress;
    ScrambleMode mode;
    std::string expected;  // '#' stands for any digit
  };
  // Progress is measured in characters of the new text: 0.34 of "XYZ" types one letter, and the
  // old text shows from its second character on. "é" takes two bytes in UTF-8 but counts as one
  // character, so half of "héé!" is "hé".
  const Case cases[] = {
      {"", "HELLO", 0.f, ScrambleMode::None, ""},
      {"", "HELLO", 0.4f, ScrambleMode::None, "HE"},
      {"", "HELLO", 1.f, ScrambleMode::None, "HELLO"},
      {"abcdefgh", "XYZ", 0.34f, ScrambleMode::None, "Xbcdefgh"},
      {"0", "1250", 0.5f, ScrambleMode::Numerals, "12##"},
      {"0", "1250", 1.f, ScrambleMode::Numerals, "1250"},
      {"", "héé!", 0.5f, ScrambleMode::None, "hé"},
  };
  for (const auto& c : cases) {
    // The generator state is reset for each row, so the scrambled digits do not depend on the rows
    // before.
    uint32_t rng = 1;
    std::string got = tween::typewriterText(c.from, c.to, c.progress, c.mode, "", rng);
    // Stops here on a length mismatch, because the loop below indexes both strings together.
    ASSERT_EQ(got.size(), c.expected.size()) << c.to << " at " << c.progress << ": " << got;
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.expected[i] == '#')
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(got[i]))) << got;
      else
        EXPECT_EQ(got[i], c.expected[i]) << got;
    }
  }
}

// Rich-text tags take no typing time and never show half written; tags open
// after the typed part are closed so the old text behind is not styled.
TEST(TypewriterTest, RichTextTagsAreZeroWidth) {
  struct Case {
    std::string from, to;
    float progress;
    std::string expected;
  };
  // Only letters count, rounded down: "Read policy" has 11, and 0.7 of that is 7.7, so 7 are
  // typed. In the old-text row one typed letter hides one old letter, however long its tags are.
  // Unknown or incomplete tags are counted as letters: 0.25 of the 9 in "<color=>x" types "<c".
  const Case cases[] = {
      {"", "<b>Hi</b>", 0.f, ""},
      {"", "<b>Hi</b>", 0.5f, "<b>H</b>"},
      {"", "<b>Hi</b>", 1.f, "<b>Hi</b>"},
      {"", "<b>Hi</b>!", 0.67f, "<b>Hi</b>"},
      {"", "A<color=#FF0000>BC</color>D", 0.25f, "A"},
      {"", "A<color=#FF0000>BC</color>D", 0.5f, "A<color=#FF0000>B</color>"},
      {"", "A<color=#FF0000>BC</color>D", 0.75f, "A<color=#FF0000>BC</color>"},
      {"old text", "<color=\"red\">NEW</color>", 0.34f, "<color=\"red\">N</color>ld text"},
      {"", "Read <link=\"privacy\"><color=#3080FF>policy</color></link>", 0.7f,
       "Read <link=\"privacy\"><color=#3080FF>po</color></link>"},
      {"", "<i><size=40>ab</size></i>", 0.5f, "<i><size=40>a</size></i>"},
      // Not tags the Text component knows: typed as letters.
      {"", "a<3 b", 0.6f, "a<3"},
      {"", "<u>x</u>", 0.25f, "<u"},
      {"", "<color=>x", 0.25f, "<c"},
  };
  for (const auto& c : cases) {
    uint32_t rng = 1;
    EXPECT_EQ(tween::typewriterText(c.from, c.to, c.progress, ScrambleMode::None, "", rng, true), c.expected)
        << c.to << " at " << c.progress;
  }
  // Scrambled characters stand only for the untyped letters, not for tags.
  uint32_t rng = 1;
  // Two of the four letters are typed and the bold tag is closed behind them. The two scrambled
  // digits follow outside it: 9 + 2 = 11.
  std::string scrambled = tween::typewriterText("", "<b>1234</b>", 0.5f, ScrambleMode::Numerals, "", rng, true);
  EXPECT_EQ(scrambled.substr(0, 9), "<b>12</b>");
  EXPECT_EQ(scrambled.size(), 11u) << scrambled;
  // Plain strings keep treating '<' as a letter.
  EXPECT_EQ(tween::typewriterText("", "<b>Hi</b>", 0.34f, ScrambleMode::None, "", rng), "<b>");
}

TEST_F(TweenTest, TextTweenTypesOverTime) {
  std::string shown = "old";
  tween::text([&] { return shown; }, [&](const std::string& s) { shown = s; }, "NEW TEXT", 0.8f);
  // Half of the 0.8 s shows four of eight characters, so this tween runs linearly unless told
  // otherwise. The usual OutQuad default would already show six.
  frames(4, 0.1);
  EXPECT_EQ(shown, "NEW ");
  frames(4, 0.1);
  EXPECT_EQ(shown, "NEW TEXT");
}

// ---- frame order ----

struct Starter : Behaviour {
  float value = 0;
  bool made = false;
  // The flag limits this to one tween. Its lambdas hold this, so the behaviour has to stay alive
  // while the tween runs.
  void Update() override {
    if (made) return;
    made = true;
    tween::to([this] { return value; }, [this](float v) { value = v; }, 10.f, 1.f).setEase(Ease::Linear);
  }
};

TEST_F(TweenTest, ATweenStartedInUpdateMovesInThatFrame) {
  GameObject* g = GameObject::create("Starter");
  auto* s = g->addComponent<Starter>();
  world.step(0.1);
  // One step of 0.1 s already gives a tenth of 10, so tweens are advanced after Update within the
  // same step.
  EXPECT_NEAR(s->value, 1.f, 1e-4);
}

TEST(TweenNoWorldTest, TweensWithoutAWorldAreInert) {
  float v = 0;
  Log::Capture cap;
  // With no world to run it, the call still returns a handle, but an inactive one; complete then
  // writes nothing.
  Tween t = tween::to([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
  EXPECT_FALSE(t.isActive());
  t.complete();
  EXPECT_EQ(v, 0.f);
}

}  // namespace

// ---- tweens set up in scene files ----

namespace {

struct Counter : Behaviour {
  float level = 0;
  int done = 0;
  void Done() { ++done; }
};

class TweenAnimationTest : public TweenTest {
 protected:
  void SetUp() override {
    // Scenes name this type, its field and its method as strings, so it is registered before they
    // load. The static flag limits that to once per process, although SetUp runs for each test.
    static bool registered = false;
    if (!registered) {
      registerType<Counter>("Counter").field("level", &Counter::level).method("Done", &Counter::Done);
      registered = true;
    }
  }
};

TEST_F(TweenAnimationTest, SceneTweensPlayLoopAndCallBack) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Spikes", "transform": {"position": [0, 1, 0]}, "components": [
      {"type": "TweenAnimation", "animation": "localMove", "endValue": [0, 2, 0], "relative": true,
       "duration": 0.5, "ease": "Linear", "loops": 2, "loopType": "yoyo",
       "onComplete": [{"target": "Listener", "method": "Done"}]}]},
    {"name": "Gauge", "components": [
      {"type": "Counter"},
      {"type": "TweenAnimation", "animation": "value", "property": "Counter.level", "endValue": [8],
       "duration": 1, "ease": "Linear", "autoPlay": false}]},
    {"name": "Listener", "components": [{"type": "Counter"}]}]})"));
  GameObject* spikes = GameObject::find("Spikes");
  auto* listener = GameObject::find("Listener")->getComponent<Counter>();
  // The move is relative, so y runs from 1 to 3. At 0.3 of 0.5 s it is at 2.2, and at 0.7 s, 0.2 s
  // into the way back, it passes the same height.
  frames(3);
  EXPECT_NEAR(spikes->transform().position().y, 1 + 2 * 0.6f, 1e-3);
  frames(4);  // 0.7: coming back down
  EXPECT_NEAR(spikes->transform().position().y, 1 + 2 * 0.6f, 1e-3);
  // At 1.1 s both passes are over, so the spikes are back at 1 and the listener named in the scene
  // has been called once.
  frames(4);
  EXPECT_NEAR(spikes->transform().position().y, 1.f, 1e-4);
  EXPECT_EQ(listener->done, 1);

  GameObject* gauge = GameObject::find("Gauge");
  auto* counter = gauge->getComponent<Counter>();
  frames(3);
  EXPECT_EQ(counter->level, 0.f);  // waits to be played
  gauge->sendMessage("SetDelay", 0.2f);
  gauge->sendMessage("Play");
  // The first 0.2 s go to the delay sent before Play; the other 0.2 s move the level to 0.2 × 8 =
  // 1.6.
  frames(4);
  EXPECT_NEAR(counter->level, 1.6f, 1e-3);
  gauge->sendMessage("Complete");
  EXPECT_FLOAT_EQ(counter->level, 8.f);
  // The tween is still usable after completing, so it can run back from 8; 0.5 s brings it to 4.
  gauge->sendMessage("PlayBackwards");
  frames(5);
  EXPECT_NEAR(counter->level, 4.f, 1e-3);
  gauge->sendMessage("Rewind");
  EXPECT_FLOAT_EQ(counter->level, 0.f);
  gauge->sendMessage("Play");
  // The check is loose on purpose: 0.5 s is longer than the 0.2 s delay, so the level has risen
  // whether or not the delay applies again.
  frames(5);
  EXPECT_GT(counter->level, 0.f);
}

TEST_F(TweenAnimationTest, BadSetupsAreLoggedAndSkipped) {
  // Capturing starts before the scene loads, so errors from loading and from the first frames are
  // both caught.
  Log::Capture cap;
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "A", "components": [{"type": "TweenAnimation", "animation": "wobble"}]},
    {"name": "B", "components": [{"type": "TweenAnimation", "animation": "fillAmount"}]},
    {"name": "C", "components": [{"type": "TweenAnimation", "animation": "value", "property": "Counter.level"}]}]})"));
  // Each object fails differently: an unknown animation name, no widget with a fill amount, and no
  // Counter to hold the property. The scene still loads and no tween is left behind.
  frames(2);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "wobble"));
  EXPECT_TRUE(cap.contains(LogLevel::Error, "nothing to fillAmount"));
  EXPECT_TRUE(cap.contains(LogLevel::Error, "Counter.level"));
  EXPECT_EQ(tween::activeCount(), 0);
}

}  // namespace
