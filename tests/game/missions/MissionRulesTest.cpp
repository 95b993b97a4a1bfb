// Pure rules of a mission: task names, the clock's text, the star
// countdown, the rim pulse and the material record's lookups.
#include <gtest/gtest.h>

#include "missions/GameManager.h"
#include "state/MatHandler.h"
#include "missions/MissionTypes.h"
#include "missions/StarController.h"
#include "missions/Timer.h"

using namespace game;

TEST(MissionRules, TaskKindComesFromTheFirstKindNameInTheObjectName) {
  struct Case {
    const char* name;
    Task kind;
  } cases[] = {
      {"Task DumperMove", Task::DumperMove}, {"DumperMove Scoop", Task::Scoop},  // Scoop is tested first
      {"Claw 2", Task::Claw},                {"TankMove to zone", Task::TankMove},
      {"Drilling", Task::Drilling},          {"Cutter", Task::Cutter},
      {"none here", Task::none},             {"Finish", Task::Scoop},  // no kind name: Scoop
      {"scoop", Task::Scoop},                {"tankmove", Task::Scoop},  // case-sensitive
  };
  for (auto& c : cases) EXPECT_EQ(taskFromObjectName(c.name), c.kind) << c.name;
}

TEST(MissionRules, ClockTextHasTwoDigitPartsAndSignsOnNegatives) {
  struct Case {
    int seconds;
    const char* text;
  } cases[] = {{125, "02 : 05"}, {0, "00 : 00"}, {59, "00 : 59"}, {60, "01 : 00"}, {-5, "00 : -05"}, {-65, "-01 : -05"}, {6000, "100 : 00"}};
  for (auto& c : cases) EXPECT_EQ(Timer::format(c.seconds), c.text) << c.seconds;
}

namespace {
// Stars held after `elapsed` seconds of a `budget`, one frame at a time at 60 Hz.
int starsAfter(float budget, float elapsed) {
  int stars = 3;
  for (int f = 0; f * (1.f / 60) <= elapsed; ++f) stars = StarController::nextStarCount(stars, budget - f * (1.f / 60));
  return stars;
}
}  // namespace

TEST(MissionRules, StarsGoAt45_30And15SecondsLeftOnePerFrame) {
  struct Case {
    float budget, elapsed;
    int stars;
  } cases[] = {
      {100, 54.9f, 3}, {100, 55.1f, 2}, {100, 69.9f, 2}, {100, 70.1f, 1}, {100, 85.1f, 0}, {100, 500, 0},
      {40, 0, 2},     // a 40 s budget loses a star in the first frame
      {40, 9.9f, 2}, {40, 10.1f, 1},
      {10, 0, 2},     // one per frame: 10 s left takes three frames to reach 0
  };
  for (auto& c : cases) EXPECT_EQ(starsAfter(c.budget, c.elapsed), c.stars) << c.budget << " s budget after " << c.elapsed;
  EXPECT_EQ(StarController::nextStarCount(StarController::nextStarCount(2, 10), 10), 0);
  EXPECT_EQ(StarController::nextStarCount(-1, 0), -1);
}

TEST(MissionRules, RimPowerPingPongsBetweenZeroAndSix) {
  struct Case {
    double t;
    float speed, power;
  } cases[] = {{0, 5, 0}, {0.6, 5, 3}, {1.2, 5, 6}, {1.8, 5, 3}, {2.4, 5, 0}, {3, 1, 3}, {9, 1, 3}};
  for (auto& c : cases) EXPECT_NEAR(UpdateShaderRimPower::rimPowerAt(c.t, c.speed), c.power, 1e-4) << c.t;
}

TEST(MissionRules, TireMaterialIndexNeverReturnsTheLastEntry) {
  MatHandler m;
  m.tireMaterialIndex = {4, 5, 6};
  EXPECT_EQ(m.GetTireMaterialIndex(0), 4);
  EXPECT_EQ(m.GetTireMaterialIndex(1), 5);
  EXPECT_EQ(m.GetTireMaterialIndex(2), 0) << "the last entry is never returned";
  EXPECT_EQ(m.GetTireMaterialIndex(-1), 0);
  EXPECT_EQ(m.GetTireMaterialIndex(7), 0);
  m.tireMaterialIndex.clear();
  EXPECT_EQ(m.GetTireMaterialIndex(0), 0);
  m.colorOrder = {3, 1};
  EXPECT_EQ(m.GetColorIndex(0), 3);
  EXPECT_EQ(m.GetColorIndex(2), 0) << "outside the list";
}
