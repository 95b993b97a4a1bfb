// Fixed steps, time scales, routines and delayed calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace core_test;
using testing_support::stepFrames;
using testing_support::stepSeconds;
using testing_support::testConfig;

namespace {

// Counts the fixed steps and keeps the delta read inside the latest one, because Time::deltaTime()
// has to report the fixed step there and not the length of the frame. A seenDelta still at 0 means
// that no fixed step ran.
struct FixedCounter : Behaviour {
  int fixed = 0;
  float seenDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    seenDelta = Time::deltaTime();
  }
};

// Each routine leaves its progress in fields or in the shared event list, so a test can look
// between frames at how far it got. A time of -1 means that the wait has not ended.
struct Waiter : Behaviour {
  bool scaledDone = false, realDone = false;
  int framesSeen = 0;
  double scaledAt = -1, realAt = -1;
  // The end is stamped with the unscaled clock although the wait is scaled, which lets the test
  // compare the two: at scale 0.1 a wait of 1 ends near 10 real seconds.
  Routine waitScaled(float s) {
    co_await WaitForSeconds{s};
    scaledDone = true;
    scaledAt = Time::unscaledTime();
  }
  Routine waitReal(float s) {
    co_await WaitForSecondsRealtime{s};
    realDone = true;
    realAt = Time::unscaledTime();
  }
  // Counting comes before the wait, so the first count falls inside startCoroutine and n is
  // reached after n - 1 further frames.
  Routine countFrames(int n) {
    for (int i = 0; i < n; ++i) {
      ++framesSeen;
      co_await NextFrame{};
    }
  }
  Routine parent() {
    events().push_back("parent.begin");
    co_await child();
    events().push_back("parent.end");
  }
  Routine child() {
    events().push_back("child.begin");
    co_await WaitForSeconds{0.5f};
    events().push_back("child.end");
  }
  // Never ends by itself. It ticks once when started and once per frame, so the number of ticks
  // shows whether something stopped it.
  Routine forever() {
    for (;;) {
      events().push_back("tick");
      co_await NextFrame{};
    }
  }
  // The wait comes first so that the exception is raised during a frame step and not inside the
  // test's own call to startCoroutine.
  Routine throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

struct Invoker : Behaviour {
  int calls = 0;
  std::vector<double> at;
  // Also counted here when set: outlives the component.
  int* callsOutside = nullptr;
  void Fire() {
    ++calls;
    at.push_back(Time::unscaledTime());
    if (callsOutside) ++*callsOutside;
  }
};

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRecorder();
    // invoke() takes the method as a string, so Fire has to be registered under the name the tests
    // use.
    registerType<Invoker>("Invoker").method("Fire", &Invoker::Fire);
    take();
  }
  World world{testConfig({}, {})};
};

struct ScaleCase {
  float scale;
  double seconds;  // real seconds stepped
  int fixedSteps;
};

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
  // The steps are the scaled time divided by 0.02: one second at scale 0.1 gives 0.1 / 0.02 = 5,
  // while at 0.001 it gives 0.001 s, less than a single step, hence 0.
  for (ScaleCase c : {ScaleCase{1, 1, 50}, ScaleCase{0.1f, 1, 5}, ScaleCase{0, 1, 0}, ScaleCase{0.001f, 1, 0}, ScaleCase{1, 0.5, 25}}) {
    World w(testConfig({}, {}));
    // create() is not told which world to use, and the fixture's world exists too. The counter has
    // to be made after w, since only w is stepped.
    auto* f = GameObject::create("F")->addComponent<FixedCounter>();
    Time::setTimeScale(c.scale);
    stepSeconds(w, c.seconds);
    EXPECT_EQ(f->fixed, c.fixedSteps) << "scale " << c.scale;
    if (c.fixedSteps) {
      EXPECT_FLOAT_EQ(f->seenDelta, 0.02f);
    }
  }
}

TEST_F(TimeTest, ALongFrameCatchesUpOnlyToTheCap) {
  auto* f = GameObject::create("F")->addComponent<FixedCounter>();
  world.step(5.0);  // a stall of five seconds
  EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
  // The steps that fit into the capped delta, rounded up, with one more allowed for time carried
  // over. Without the cap, five seconds would give 250.
  EXPECT_LE(f->fixed, int(std::ceil(Time::maximumDeltaTime() / 0.02f)) + 1);
  EXPECT_GE(f->fixed, 15);
  // The cap applies to the frame's delta only; the unscaled clock takes in the whole stall.
  EXPECT_DOUBLE_EQ(Time::unscaledTime(), 5.0);
}

TEST_F(TimeTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsIgnoreIt) {
  for (float scale : {1.f, 0.1f, 0.f}) {
    World w(testConfig({}, {}));
    auto* wt = GameObject::create("W")->addComponent<Waiter>();
    Time::setTimeScale(scale);
    wt->startCoroutine(wt->waitScaled(1.f));
    wt->startCoroutine(wt->waitReal(1.f));
    // Twelve seconds cover the slowest wait that ends, 1 / 0.1 = 10 s.
    stepSeconds(w, 12.0, 0.05);
    EXPECT_TRUE(wt->realDone);
    // Waits end on a frame, so they can be late by up to one 0.05 s frame; the extra 0.001 absorbs
    // rounding.
    EXPECT_NEAR(wt->realAt, 1.0, 0.051);
    if (scale == 0.f) {
      EXPECT_FALSE(wt->scaledDone) << "time scale 0 holds scaled waits";
    } else {
      ASSERT_TRUE(wt->scaledDone);
      EXPECT_NEAR(wt->scaledAt, 1.0 / scale, 0.051) << "scale " << scale;
    }
  }
}

TEST_F(TimeTest, RoutinesRunToTheirFirstWaitAtOnceAndThenOncePerFrame) {
  auto* wt = GameObject::create("W")->addComponent<Waiter>();
  wt->startCoroutine(wt->countFrames(3));
  EXPECT_EQ(wt->framesSeen, 1);
  world.step(0.01);
  EXPECT_EQ(wt->framesSeen, 2);
  // More frames than the routine needs: a count that stays at 3 shows that it finished.
  stepFrames(world, 5, 0.01);
  EXPECT_EQ(wt->framesSeen, 3);
}

TEST_F(TimeTest, ARoutineCanWaitForAnother) {
  auto* wt = GameObject::create("W")->addComponent<Waiter>();
  wt->startCoroutine(wt->parent());
  EXPECT_THAT(take(), ::testing::ElementsAre("parent.begin", "child.begin"));
  // 0.4 s is short of the child's 0.5 s wait; the 0.3 s stepped next brings the total to 0.7 s and
  // ends it.
  stepSeconds(world, 0.4, 0.05);
  EXPECT_TRUE(take().empty());
  stepSeconds(world, 0.3, 0.05);
  EXPECT_THAT(take(), ::testing::ElementsAre("child.end", "parent.end"));
}

TEST_F(TimeTest, RoutinesStopWithTheirOwner) {
  GameObject* g = GameObject::create("W");
  auto* wt = g->addComponent<Waiter>();
  wt->startCoroutine(wt->forever());
  world.step(0.01);
  EXPECT_EQ(take().size(), 2u);
  g->setActive(false);
  // Activating the object again shows that the routine was stopped and not merely paused.
  g->setActive(true);
  world.step(0.01);
  EXPECT_TRUE(take().empty()) << "deactivation stops routines for good";

  auto h = wt->startCoroutine(wt->forever());
  // Drops the tick made by startCoroutine itself, so the one counted below can only come from the
  // frame.
  take();
  wt->setEnabled(false);  // disabling the behaviour does not stop them
  world.step(0.01);
  EXPECT_EQ(take().size(), 1u);
  wt->stopCoroutine(h);
  world.step(0.01);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(h.running());

  wt->startCoroutine(wt->forever());
  take();
  destroy(g);
  world.step(0.01);
  world.step(0.01);
  // One tick is tolerated in the frame in which the destruction takes effect; a routine that lived
  // on would have made two.
  EXPECT_LE(take().size(), 1u);
}

TEST_F(TimeTest, AFailingRoutineIsLoggedAndStopped) {
  Log::Capture cap;
  auto* wt = GameObject::create("W")->addComponent<Waiter>();
  wt->startCoroutine(wt->throws());
  stepFrames(world, 3, 0.01);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "boom"));
}

TEST_F(TimeTest, InvokesFollowScaledTimeAndCanBeCancelled) {
  for (float scale : {1.f, 0.1f, 0.f}) {
    World w(testConfig({}, {}));
    auto* inv = GameObject::create("I")->addComponent<Invoker>();
    Time::setTimeScale(scale);
    inv->invoke("Fire", 0.5f);
    EXPECT_TRUE(inv->isInvoking("Fire"));
    stepSeconds(w, 6.0, 0.05);
    if (scale == 0) {
      EXPECT_EQ(inv->calls, 0);
      // At scale 0 the call never falls due, yet it stays pending.
      EXPECT_TRUE(inv->isInvoking());
    } else {
      ASSERT_EQ(inv->calls, 1) << scale;
      EXPECT_NEAR(inv->at[0], 0.5 / scale, 0.051);
      EXPECT_FALSE(inv->isInvoking("Fire"));
    }
  }
  auto* inv = GameObject::create("I")->addComponent<Invoker>();
  inv->invokeRepeating("Fire", 0.1f, 0.25f);
  stepSeconds(world, 1.0, 0.05);
  // A fifth call would be due at 1.1 s, after the stepped second.
  EXPECT_EQ(inv->calls, 4);  // 0.1, 0.35, 0.6, 0.85
  inv->cancelInvoke("Fire");
  stepSeconds(world, 1.0, 0.05);
  EXPECT_EQ(inv->calls, 4);
  EXPECT_FALSE(inv->isInvoking());
  Log::Capture cap;
  inv->invoke("Missing", 0.1f);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "Missing"));
  EXPECT_FALSE(inv->isInvoking());
}

TEST_F(TimeTest, InvokesOnDestroyedTargetsAreDropped) {
  int destroyedCalls = 0, keptCalls = 0;
  GameObject* g = GameObject::create("I");
  auto* inv = g->addComponent<Invoker>();
  inv->callsOutside = &destroyedCalls;
  inv->invoke("Fire", 0.1f);
  // The same call on an object that stays: the wait was long enough.
  auto* kept = GameObject::create("Kept")->addComponent<Invoker>();
  kept->callsOutside = &keptCalls;
  kept->invoke("Fire", 0.1f);
  destroy(g);
  stepSeconds(world, 0.5, 0.05);  // must not call into freed memory
  EXPECT_EQ(destroyedCalls, 0);
  EXPECT_EQ(keptCalls, 1);
}

TEST_F(TimeTest, DelayedDestroyUsesScaledTime) {
  Ref<GameObject> g = GameObject::create("D");
  destroy(g.get(), 1.f);
  Time::setTimeScale(0.5f);
  // 1.5 real seconds at half speed are 0.75 scaled ones, still short of the delay of 1; the next
  // 0.6 s bring it to 1.05.
  stepSeconds(world, 1.5, 0.05);
  EXPECT_TRUE(g);
  stepSeconds(world, 0.6, 0.05);
  EXPECT_FALSE(g);
}

TEST_F(TimeTest, NegativeOrBrokenTimeScalesAreRefused) {
  Log::Capture cap;
  Time::setTimeScale(-1);
  Time::setTimeScale(std::nanf(""));
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  EXPECT_EQ(cap.count(LogLevel::Error), 2u);
}

}  // namespace

namespace {

struct Poller : Behaviour {
  bool done = false;
  Routine waitOn(std::shared_ptr<int> flag) {
    auto raised = [flag] { return *flag != 0; };  // named: see Routine.h
    co_await WaitUntil{raised};
    done = true;
  }
  // Puts the predicate wait one routine deeper, so ending the outer routine also has to release
  // the inner one's copies of the flag.
  Routine nested(std::shared_ptr<int> flag) {
    co_await waitOn(flag);
    co_await NextFrame{};
  }
};

// A wait whose predicate holds shared state, ended by the flag, by stopping
// or by tearing the world down mid-wait.
TEST(Routines, PredicateWaitsHoldingSharedStateEndCleanly) {
  auto flag = std::make_shared<int>(0);
  {
    World w(testConfig({}, {}));
    auto* p = GameObject::create("P")->addComponent<Poller>();
    p->startCoroutine(p->nested(flag));
    stepFrames(w, 3);
    *flag = 1;
    stepFrames(w, 3);
    EXPECT_TRUE(p->done);
  }
  *flag = 0;
  {
    World w(testConfig({}, {}));
    auto* p = GameObject::create("P")->addComponent<Poller>();
    p->startCoroutine(p->nested(flag));
    p->startCoroutine(p->waitOn(flag));
    stepFrames(w, 3);
  }  // torn down while both wait
  EXPECT_EQ(flag.use_count(), 1) << "the frames let go of what their predicates held";
}

}  // namespace
