// The sequencer, the mission screens, the clock and stars on a small
// gameplay scene of their own: three missions of one to three tasks.
#include <gtest/gtest.h>

#include "../shell/ShellFixture.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "missions/GameManager.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "missions/StarController.h"
#include "support/ScenePaths.h"
#include "missions/Timer.h"
#include "shell/SceneController.h"

using namespace engine;
using namespace game;
using shell_test::ShellTest;

namespace {
// Builds a gameplay scene as JSON text, loads it through the shell fixture and drives the
// controllers directly, reading results back from the scene's objects, the preferences and the
// time scale. gameplay writes the text; play installs and loads it and hands over the
// LevelsController. Paths passed to at must match the names in that text. Preferences outlive a
// second play within one test, which the best-time test relies on.
GameObject* at(const std::string& path) { return testing_support::objectAt(path); }

// Both lists are sized by missions, so there is one budget per mission. gameplay(2, 2, 20) gives
// Level 1 with Task 0, Level 2 with Task 0 and Task 1, and the budgets 20.000000,20.000000.
std::string gameplay(int level, int missions = 3, float budget = 100) {
  std::string levels;
  for (int i = 1; i <= missions; ++i) {
    if (i > 1) levels += ",";
    // mission i has min(i, 3) tasks
    std::string tasks;
    for (int t = 0; t < std::min(i, 3); ++t) tasks += std::string(t ? "," : "") + R"({"name": "Task )" + std::to_string(t) + R"( TankMove", "active": false})";
    levels += R"({"name": "Level )" + std::to_string(i) + R"(", "active": false, "children": [)" + tasks + "]}";
  }
  std::string budgets;
  for (int i = 0; i < missions; ++i) budgets += std::string(i ? "," : "") + std::to_string(budget);
  // Components refer to other objects by path, so renaming an object here means changing these
  // strings and the paths in the tests. The screens start inactive, which makes an active one
  // proof that it was opened during the test.
  return R"({"objects": [
    {"name": "Scene Controller", "components": [{"type": "SceneController", "currentLevel": )" + std::to_string(level) + R"(}]},
    {"name": "Game Manager", "components": [{"type": "GameManager"}, {"type": "StarController", "Stars": "HUD/Stars", "LevelCompleteStarUI": "Screens/Complete/Stars"}],
     "children": [{"name": "Levels", "components": [{"type": "LevelsController", "bestTime": [)" + budgets + R"(], "_timerScript": "HUD/Timer"}],
                   "children": [)" + levels + R"(]}]},
    {"name": "HUD", "children": [
      {"name": "Timer", "components": [{"type": "Timer", "LevelCompleteTimer": "Screens/Complete/Time", "LevelCompleteBestTime": "Screens/Complete/Best", "BestTime": "HUD/Best"}],
       "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Best", "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
      {"name": "Stars", "children": [{"name": "S1", "children": [{"name": "On"}]}, {"name": "S2", "children": [{"name": "On"}]}, {"name": "S3", "children": [{"name": "On"}]}]},
      {"name": "ParkingBar", "active": false, "components": [{"type": "ParkingBarLoaded"}]}]},
    {"name": "UI", "components": [{"type": "LevelsUIManager", "ParkingBar": "HUD/ParkingBar", "Screens": [
      {"_ScreenName": 0, "ScreenObject": "Screens/Pause"}, {"_ScreenName": 1, "ScreenObject": "Screens/Complete"},
      {"_ScreenName": 2, "ScreenObject": "Screens/Last"}, {"_ScreenName": 3, "ScreenObject": "Screens/RateUs"},
      {"_ScreenName": 5, "ScreenObject": "Screens/TimesUp"}, {"_ScreenName": 6, "ScreenObject": "Screens/Video"}]}]},
    {"name": "Screens", "children": [
      {"name": "Pause", "active": false}, {"name": "Last", "active": false}, {"name": "RateUs", "active": false},
      {"name": "TimesUp", "active": false}, {"name": "Video", "active": false},
      {"name": "Complete", "active": false, "children": [
        {"name": "Time", "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Best", "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Stars", "children": [{"name": "S1", "children": [{"name": "On"}]}, {"name": "S2", "children": [{"name": "On"}]}, {"name": "S3", "children": [{"name": "On"}]}]}]}]}
  ]})";
}

class Sequencer : public ShellTest {
 protected:
  // The time scale is set by hand because an earlier play in the same test may have ended on a
  // frozen screen. Calling play again loads a new scene, so the returned pointer has to be fetched
  // afresh.
  LevelsController* play(int level, int missions = 3, float budget = 100) {
    scenes["Gameplay"] = gameplay(level, missions, budget);
    start("UserConsent");
    Time::setTimeScale(1);
    world->loadSceneNow(4);
    frames(1);
    return LevelsController::instance(*world);
  }
  LevelsUIManager* ui() { return LevelsUIManager::instance(*world); }
  // Asks for activity in the hierarchy, so a task under an inactive mission counts as inactive. A
  // missing object also gives false, so a misspelt name would satisfy an EXPECT_FALSE.
  bool taskActive(int level, int task) {
    auto* g = at("Game Manager/Levels/Level " + std::to_string(level) + "/Task " + std::to_string(task) + " TankMove");
    return g && g->activeInHierarchy();
  }
};
}  // namespace

TEST_F(Sequencer, RunsTheChosenMissionsTasksOneAtATime) {
  auto* levels = play(3);
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels->currentLevel, 3);
  EXPECT_FALSE(at("Game Manager/Levels/Level 1")->activeSelf());
  EXPECT_TRUE(at("Game Manager/Levels/Level 3")->activeSelf());
  // Three task objects give four entries: the closing none is the place the index reaches when the
  // mission is done.
  EXPECT_EQ(levels->m_level.m_Tasks, (std::vector<Task>{Task::TankMove, Task::TankMove, Task::TankMove, Task::none}));
  EXPECT_EQ(levels->m_level.currentTaskNo, 0);
  EXPECT_TRUE(taskActive(3, 0));
  EXPECT_FALSE(taskActive(3, 1));
  levels->ChangeTask();
  EXPECT_FALSE(taskActive(3, 0));
  EXPECT_TRUE(taskActive(3, 1));
  levels->ChangeTask();
  EXPECT_FALSE(levels->m_level.areAllTasksComplete());
  levels->ChangeTask();  // the fourth ChangeTask, counting ActivateLevel's, completes it
  EXPECT_TRUE(levels->m_level.areAllTasksComplete());
  // Finishing mission 3 unlocks 3 + 1 = 4, although this scene holds three missions.
  EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), 4);
  levels->ChangeTask();  // a stray call after completion changes nothing
  // Index 3 is the closing none; a step further would run past the four entries.
  EXPECT_EQ(levels->m_level.currentTaskNo, 3);
}

// An unlockedBefore of 0 leaves the preference unwritten. The unlock is the larger of the old
// value and level + 1, apart from level 10: level 2 turns 0 into 3 but leaves 7 at 7.
TEST_F(Sequencer, EndScreenAndUnlocksDependOnLevelAndRating) {
  struct Case {
    int level, missions, unlockedBefore;
    bool rated;
    const char* screen;
    int unlockedAfter;
    bool stars;
  } cases[] = {
      {1, 3, 0, false, "Screens/Complete", 2, true},
      {2, 3, 0, false, "Screens/Complete", 3, true},  // levels 1 and 2 never ask for a rating
      {2, 3, 7, false, "Screens/Complete", 7, true},  // never lowers the unlock
      {3, 4, 0, false, "Screens/RateUs", 4, true},
      {3, 4, 0, true, "Screens/Complete", 4, true},
      {3, 3, 0, false, "Screens/Last", 4, false},     // the last mission: its own screen, no rating, no stars
      {10, 10, 0, false, "Screens/Last", 0, false},   // level 10 never raises the unlock
  };
  for (auto& c : cases) {
    scenes["Gameplay"] = gameplay(c.level, c.missions);
    start("UserConsent");
    // The preferences have to change between start and the scene load, which is why play is not
    // used. Clearing removes what the previous row saved: rows two and three both play level 2, so
    // a leftover star count could pass for a fresh one.
    Prefs::deleteAll();
    if (c.unlockedBefore) Prefs::setInt("LevelsUnlocked", c.unlockedBefore);
    if (c.rated) Prefs::setInt("RateUs", 1);
    world->loadSceneNow(4);
    frames(1);
    auto* levels = LevelsController::instance(*world);
    while (!levels->m_level.areAllTasksComplete()) levels->ChangeTask();
    std::string label = "level " + std::to_string(c.level) + " of " + std::to_string(c.missions);
    for (const char* s : {"Screens/Complete", "Screens/RateUs", "Screens/Last"})
      EXPECT_EQ(at(s)->activeSelf(), std::string(s) == c.screen) << label << ": " << s;
    EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), c.unlockedAfter) << label;
    EXPECT_EQ(levels->shouldShowLevelCompleteStars, c.stars) << label;
    // Almost none of the 100 s budget is used, so the rating is three stars, and it is saved even
    // for the last mission, whose screen shows none. The default of -1 tells a missing key from a
    // saved 0.
    EXPECT_EQ(Prefs::getInt("StarLevel" + std::to_string(c.level), -1), 3) << label;
  }
}

TEST_F(Sequencer, LevelOutsideTheSceneReturnsToTheMainMenu) {
  // With missions 1 to 3 in the scene, 0 lies just below the range, 4 just above and 99 far
  // outside.
  for (int level : {0, 4, 99}) {
    Log::Capture cap;
    play(level);
    frames(2);
    EXPECT_EQ(active(), "VXMainMenu") << level;
    EXPECT_TRUE(cap.contains("is not in this scene")) << level;
  }
}

TEST_F(Sequencer, PauseResumeAndSteeringOptions) {
  play(1);
  ui()->Pause();
  ui()->Pause();  // the second press only calls the ad hook again
  EXPECT_TRUE(ui()->pausePress);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(at("Screens/Pause")->activeSelf());
  ui()->SetSteeringMode(1);  // a steering option resumes
  EXPECT_FALSE(ui()->pausePress);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(at("Screens/Pause")->activeSelf());
  EXPECT_EQ(SceneController::instance->CurrentSteeringMode, 1);
  ui()->Resume();  // not paused: nothing
  EXPECT_EQ(Time::timeScale(), 1);
  // Back: pause, resume, and from an end screen the main menu.
  ui()->Back();
  EXPECT_TRUE(ui()->pausePress);
  ui()->Back();
  EXPECT_FALSE(ui()->pausePress);
  // With an end screen showing, Back leaves the mission instead of pausing; the scene change is
  // looked for a frame later.
  ui()->SetActiveScreen(ScreenName::LevelCompleteScreen);
  ui()->Back();
  frames(1);
  EXPECT_EQ(active(), "VXMainMenu");
}

TEST_F(Sequencer, TimeUpOffersExtraTimeUnlessAnEndScreenIsUp) {
  auto* levels = play(1, 3, 20);
  auto* timer = levels->_timerScript.get();
  // 20 - 18.9 leaves about 1.1 s, just above the one second at which time is up; the next 0.3 s
  // bring it to about 0.8.
  seconds(18.9);
  EXPECT_FALSE(timer->TimesUp);
  seconds(0.3);  // under one second left: the clock shows 00 : 00 and time is up
  EXPECT_TRUE(timer->TimesUp);
  EXPECT_EQ(at("HUD/Timer/Text")->getComponent<ui::Text>()->text, "00 : 00");
  seconds(1.6);
  EXPECT_TRUE(at("Screens/Video")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  ui()->GetReward();
  EXPECT_FALSE(timer->TimesUp);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(at("Screens/Video")->activeSelf());
  // One frame refreshes the label: 120 s less that frame is a little under 120, which truncates to
  // 01 : 59.
  frames(1);
  EXPECT_EQ(at("HUD/Timer/Text")->getComponent<ui::Text>()->text, "01 : 59") << "two minutes from the reward, truncated";
  EXPECT_EQ(at("Game Manager")->getComponent<StarController>()->StarCount, 0) << "extra time gives no stars back";
  ui()->NoRewardForUser();
  EXPECT_TRUE(at("Screens/TimesUp")->activeSelf());

  // Time runs out behind the level-complete screen: no video offer.
  levels = play(1, 3, 3);
  levels->ChangeTask();
  EXPECT_TRUE(at("Screens/Complete")->activeSelf());
  // The clock keeps running after completion. With a 3 s budget it is up after about 2 s, which
  // leaves some 3 s for an offer to appear, longer than the wait that brought one above.
  seconds(5);
  EXPECT_TRUE(levels->_timerScript->TimesUp);
  EXPECT_FALSE(at("Screens/Video")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Sequencer, CompletionSavesStarsAndBestTime) {
  auto* levels = play(1, 3, 100);
  seconds(60);  // 40 s left: two stars
  levels->ChangeTask();
  EXPECT_EQ(Prefs::getInt("StarLevel1"), 2);
  // The best time is the time left, in whole seconds, so larger is better. About 40 s remain;
  // frame steps may push that just below and give 39, hence the range.
  int best = Prefs::getInt("BestTimeValue1");
  EXPECT_GE(best, 39);
  EXPECT_LE(best, 40);
  EXPECT_EQ(at("Screens/Complete/Best/Text")->getComponent<ui::Text>()->text, Timer::format(best));
  seconds(1.6);
  EXPECT_TRUE(at("Screens/Complete/Stars/S1/On")->activeSelf());
  EXPECT_TRUE(at("Screens/Complete/Stars/S2/On")->activeSelf());
  // The On objects start active in the scene text, so an inactive third one shows that the code
  // switched it off.
  EXPECT_FALSE(at("Screens/Complete/Stars/S3/On")->activeSelf());
  // A slower second run keeps the best time but stores its own stars.
  levels = play(1, 3, 100);
  // 10 s are left: less than the saved 39 or 40, and too few for a star.
  seconds(90);
  levels->ChangeTask();
  EXPECT_EQ(Prefs::getInt("StarLevel1"), 0);
  EXPECT_EQ(Prefs::getInt("BestTimeValue1"), best);
}
