// The small maths the game's behaviours lean on, the seeded random source,
// and numbers as the HUD prints them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Application.h"
#include "engine/Format.h"
#include "engine/Math.h"
#include "engine/Random.h"

using namespace engine;

// These tests feed literal inputs to the maths, random and formatting functions and compare the
// results with tables or bounds. The angle, wave and text tests loop over a local `Case` table, so
// a new example is one more row. The random tests seed the shared generator before they draw,
// which makes their results repeat from run to run. The reachability test sets an override, reads
// it back, and clears it again before it asks the system.
TEST(MathHelpers, AnglesGoTheShortWayRound) {
  struct Case {
    float a, b, t, lerped;
  };
  // From 350 to 10 the short way is +20, so halfway is 360, not wrapped back to 0; from 10 to 350
  // it is -20, so halfway is 0. From -170 to 170 is also -20, which gives -180. A `t` of 2 counts
  // as 1, so 0 to 90 stops at 90.
  for (Case c : {Case{350, 10, 0.5f, 360}, Case{10, 350, 0.5f, 0}, Case{0, 90, 2.f, 90}, Case{-170, 170, 0.5f, -180},
                 Case{90, 90, 0.3f, 90}}) {
    EXPECT_NEAR(math::lerpAngle(c.a, c.b, c.t), c.lerped, 1e-3f) << c.a << " → " << c.b;
  }
  EXPECT_NEAR(math::moveTowardsAngle(350, 10, 5), 355, 1e-4f);
  // The target 10 is reached as 370, because the result stays continuous with the start: 350 plus
  // the 20 degrees left, although the step allows 50.
  EXPECT_NEAR(math::moveTowardsAngle(350, 10, 50), 370, 1e-4f) << "arrives without overshooting";
  EXPECT_NEAR(math::angle(Vec3(1, 0, 0), Vec3(0, 0, 5)), 90, 1e-4f);
  EXPECT_NEAR(math::angle(Vec3(1, 0, 0), Vec3(-2, 0, 0)), 180, 1e-3f);
  // A zero vector has no direction, so the answer must be exactly 0 and not the NaN that dividing
  // by its length would give.
  EXPECT_EQ(math::angle(Vec3(0), Vec3(1, 0, 0)), 0.f);
  // The sign follows the turn about the axis: +Z cross +X is +Y, the axis itself, hence +90, while
  // +Z cross -X points against it.
  EXPECT_NEAR(math::signedAngle(Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)), 90, 1e-4f);
  EXPECT_NEAR(math::signedAngle(Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 1, 0)), -90, 1e-4f);
}

TEST(MathHelpers, PingPongAndRepeatAreTriangleAndSawWaves) {
  struct Case {
    float t, length, ping, rep;
  };
  // `pingPong` has a period of twice the length: 9 with length 6 is on the way back, 12 - 9 = 3.
  // `repeat` wraps negatives upwards, so -1 gives 5, where a plain `fmod` would give -1.
  for (Case c : {Case{0, 6, 0, 0}, Case{3, 6, 3, 3}, Case{6, 6, 6, 0}, Case{9, 6, 3, 3}, Case{12, 6, 0, 0}, Case{13.5f, 6, 1.5f, 1.5f},
                 Case{-1, 6, 1, 5}}) {
    EXPECT_NEAR(math::pingPong(c.t, c.length), c.ping, 1e-4f) << c.t;
    EXPECT_NEAR(math::repeat(c.t, c.length), c.rep, 1e-4f) << c.t;
  }
  // A length of zero must not end in a division by zero.
  EXPECT_EQ(math::pingPong(5, 0), 0.f);
}

TEST(MathHelpers, ApproximatelyToleratesRoundingOnly) {
  EXPECT_TRUE(math::approximately(0.1f + 0.2f, 0.3f));
  EXPECT_TRUE(math::approximately(0.f, 1e-7f));
  EXPECT_FALSE(math::approximately(0.f, 1e-3f));
  // The tolerance grows with the size of the numbers: 0.05 off passes at 100000, though 0.001 off
  // already fails next to 0.
  EXPECT_TRUE(math::approximately(100000.f, 100000.05f));
  EXPECT_FALSE(math::approximately(100000.f, 100001.f));
  EXPECT_TRUE(math::approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.000001f)));
  EXPECT_FALSE(math::approximately(Vec3(1, 2, 3), Vec3(1, 2, 3.001f)));
}

TEST(MathHelpers, SmoothDampSettlesWithoutOvershootAtAnyFrameRate) {
  for (float dt : {1 / 30.f, 1 / 60.f, 1 / 144.f}) {
    // `v` carries the velocity from one call to the next, so each frame rate needs its own,
    // starting at rest.
    float x = 0, v = 0, highest = 0;
    for (float t = 0; t < 3; t += dt) {
      x = math::smoothDamp(x, 10, v, 0.3f, dt);
      highest = std::max(highest, x);
    }
    EXPECT_NEAR(x, 10, 1e-2f) << dt;
    EXPECT_LE(highest, 10.f) << dt;
  }
  // About as far after smoothTime (0.3 s), whatever the frame rate.
  float x30 = 0, v30 = 0, x144 = 0, v144 = 0;
  // 9 steps of 1/30 s make 0.3 s and 43 steps of 1/144 s make about 0.299 s, so both runs cover
  // nearly the same time.
  for (int i = 0; i < 9; ++i) x30 = math::smoothDamp(x30, 1, v30, 0.3f, 1 / 30.f);
  for (int i = 0; i < 43; ++i) x144 = math::smoothDamp(x144, 1, v144, 0.3f, 1 / 144.f);
  EXPECT_NEAR(x30, x144, 0.03f);
  EXPECT_GT(x30, 0.5f);
  // The speed cap holds for vectors as a whole.
  Vec3 p(0), vel(0);
  // The target is about 141 units away, but 10 units a second for 0.02 s allows 0.2; the factor
  // 1.5 below leaves slack up to 0.3.
  Vec3 next = math::smoothDamp(p, Vec3(100, 100, 0), vel, 0.1f, 0.02f, 10.f);
  EXPECT_LE(glm::length(next - p), 10.f * 0.02f * 1.5f);
}

TEST(RandomSource, TheSameSeedPlaysTheSameDraws) {
  // Mixing the three kinds of draw also pins how they advance the shared generator in turn, not
  // just each kind alone.
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(float(Random::range(0, 1000)));
      out.push_back(Random::range(-30.f, 30.f));
      out.push_back(Random::value());
    }
    return out;
  };
  Random::setSeed(42);
  auto a = draw();
  // Seeding again rewinds the sequence; without it the second run would carry on where the first
  // one stopped.
  Random::setSeed(42);
  EXPECT_EQ(draw(), a);
  EXPECT_EQ(Random::seed(), 42u);
  Random::setSeed(43);
  EXPECT_NE(draw(), a);
}

TEST(RandomSource, RangesKeepToTheirBoundsAndCoverThem) {
  Random::setSeed(7);
  std::map<int, int> seen;
  // Both start far outside the range, so the first draw replaces them.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 20000; ++i) {
    int n = Random::range(-30, 30);
    ASSERT_GE(n, -30);
    ASSERT_LT(n, 30) << "the upper end of a whole-number range is left out";
    ++seen[n];
    float f = Random::range(80.f, 120.f);
    ASSERT_GE(f, 80.f);
    ASSERT_LE(f, 120.f);
    lo = std::min(lo, f), hi = std::max(hi, f);
  }
  // From -30 up to but not including 30 there are 60 whole numbers, and each has to turn up.
  EXPECT_EQ(seen.size(), 60u);
  for (auto& [n, count] : seen) EXPECT_GT(count, 200) << n << " is drawn about 333 times in 20000";
  // The strip of 0.1 at either end is 1/400 of the range, so about 50 of the 20000 draws should
  // land in it.
  EXPECT_LT(lo, 80.1f);
  EXPECT_GT(hi, 119.9f);
  EXPECT_EQ(Random::range(5, 5), 5) << "an empty range gives its start";
  EXPECT_EQ(Random::range(5, 2), 5);
  // With nothing to choose from there is no valid index, and callers get -1.
  EXPECT_EQ(Random::index(0), -1);
  EXPECT_FLOAT_EQ(Random::range(3.f, 3.f), 3.f);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.f + 1e-5f);
    EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.f, 1e-4f);
    EXPECT_NEAR(glm::length(Random::rotation()), 1.f, 1e-4f);
  }
}

TEST(NumberText, AsTheHudPrintsThem) {
  struct Case {
    std::string got, want;
  };
  // Halves round away from zero, judged on the decimal as written: 2.675 is stored slightly below
  // that value, yet must print 2.68. A result that rounds to zero loses its minus sign. `padded`
  // counts digits without the sign, `clock` lets minutes run past 59, and `INT64_MIN` is listed
  // because it has no positive counterpart to negate into.
  const Case cases[] = {
      {format::fixed(59.994, 2), "59.99"},
      {format::fixed(59.995, 2), "60.00"},
      {format::fixed(2.675, 2), "2.68"},
      {format::fixed(-0.001, 2), "0.00"},
      {format::fixed(-1.5, 0), "-2"},
      {format::fixed(3, 1), "3.0"},
      {format::whole(2.5), "3"},
      {format::whole(-2.5), "-3"},
      {format::whole(87.4), "87"},
      {format::padded(5, 2), "05"},
      {format::padded(-5, 2), "-05"},
      {format::padded(123, 2), "123"},
      {format::padded(0, 2), "00"},
      {format::clock(125), "02 : 05"},
      {format::clock(-5), "00 : -05"},
      {format::clock(0), "00 : 00"},
      {format::clock(3600), "60 : 00"},
      {format::grouped(50000), "50,000"},
      {format::grouped(-1234567), "-1,234,567"},
      {format::grouped(999), "999"},
      {format::grouped(INT64_MIN), "-9,223,372,036,854,775,808"},
      {format::printf("%d FPS", 60), "60 FPS"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(format::fixed(std::nan(""), 2), "NaN");
}

TEST(Reachability, AnOverrideWinsOverTheSystem) {
  Application::setReachabilityOverride(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  Application::setReachabilityOverride(NetworkReachability::ViaCarrierData);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ViaCarrierData);
  // Clearing the override hands the question back to the system, whose answer depends on the
  // machine, so either of two values is accepted.
  Application::setReachabilityOverride(std::nullopt);
  NetworkReachability system = Application::internetReachability();
  EXPECT_TRUE(system == NetworkReachability::NotReachable || system == NetworkReachability::ViaLocalArea);
}
