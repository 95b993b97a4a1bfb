// A new player's first session in one run, headless and through taps and
// keys only: first launch, mission 1 lost to the clock and bought back with
// a video (left up until the player closes it, as in a window), restarted
// and won (the pause key pressed over the result), mission 2 driven from the keyboard, and on
// through the menus into an arena match against AI riders.
#include <gtest/gtest.h>

#include <thread>

#include "GameTypes.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikGameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Text.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "missions/Timer.h"
#include "services/LocalAdProvider.h"
#include "services/ProductSettings.h"
#include "shell/SceneController.h"
#include "state/GlobalGameManager.h"
#include "support/ScenePaths.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

class FirstSession : public ::testing::Test {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override {
    // The settings are the process's: the next test in it finds them as
    // shipped (read again while a world still names the content).
    if (world) ProductSettings::reload();
    world.reset();
  }

  void launch() {
    world = std::make_unique<World>(testing_support::testConfig(data.path));
    ASSERT_TRUE(world->loadSceneNow(0));
  }
  void step() {
    world->step(1.0 / 60.0);
    // Background scene loads finish on a worker thread.
    if (world->activeScene().name() == "Loading") std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Plays a stage of the session; every step must be carried out.
  void play(const std::string& text, const std::string& stage, int maxFrames = 60000) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_NE(player, nullptr);
    int before = player->failures();
    ASSERT_TRUE(player->load(text, stage));
    for (int i = 0; i < maxFrames && !player->finished(); ++i) step();
    ASSERT_TRUE(player->finished()) << stage << " did not finish";
    ASSERT_EQ(player->failures() - before, 0) << stage;
  }
  static GameObject* at(const std::string& path) { return testing_support::objectAt(path); }
  static bool shown(const std::string& path) {
    auto* g = at(path);
    return g && g->activeInHierarchy();
  }
  Timer* timer() { return GameObject::findObjectOfType<Timer>(); }

  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

// Scene loads run on a worker thread while frames go by, so waits that span
// one are generous in frames.
constexpr const char* kFirstLaunchToMissionOne = R"([
  {"waitFor": "Canvas/Terms/Panel/No", "timeout": 5}, {"wait": 2},
  {"tap": "Canvas/Terms/Panel/No"},
  {"waitFor": "Canvas/MainPanel/Play", "timeout": 600}, {"wait": 10},
  {"tap": "Canvas/MainPanel/Play"},
  {"waitFor": "Canvas/LevelPanel/Start", "timeout": 5}, {"wait": 5},
  {"tap": "Canvas/LevelPanel/Start"},
  {"waitFor": "Canvas/Objective/Level 1/OK", "timeout": 3000}, {"wait": 2},
  {"tap": "Canvas/Objective/Level 1/OK"}, {"wait": 2}
])";

// Mission 1 won: drive up to the pile, scoop, lift, swing over the truck.
constexpr const char* kWinMissionOne = R"([
  {"waitFor": "Canvas/Objective/Level 1/OK", "timeout": 3000}, {"wait": 2},
  {"tap": "Canvas/Objective/Level 1/OK"}, {"wait": 10},
  {"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 2},
  {"hold": "Canvas/HUD/TankUI/Brake", "seconds": 2},
  {"tap": "Canvas/HUD/Switch Bar/Crane Off"}, {"wait": 10},
  {"hold": "Canvas/HUD/Crane/Scoop/Boom", "at": [0.5, 0.98], "frames": 20}, {"wait": 5},
  {"hold": "Canvas/HUD/Crane/Scoop/Bucket", "at": [0.5, 0.02], "frames": 15}, {"wait": 5},
  {"hold": "Canvas/HUD/Crane/Scoop/Boom", "at": [0.5, 0.02], "frames": 22}, {"wait": 3},
  {"hold": "Canvas/HUD/Crane/Scoop/Swing", "at": [0.98, 0.5], "frames": 30}, {"wait": 5},
  {"waitFor": "Canvas/Screens/Level Complete/Panel/Next", "timeout": 30}, {"wait": 60}
])";

}  // namespace

TEST_F(FirstSession, FromFirstLaunchThroughTwoMissionsIntoAnArenaMatch) {
  launch();
  // As in a window: the video stays up until the player closes it.
  ProductSettings::mutableSettings().ads.closeByItselfWhenHeadless = false;
  play(kFirstLaunchToMissionOne, "first launch");
  ASSERT_EQ(world->activeScene().name(), "Gameplay");

  // The clock runs out: extra time for a video, then back and restart.
  play(R"([{"waitFor": "Canvas/Screens/Rewarded Video/Panel/Watch", "timeout": 170}, {"wait": 5},
           {"tap": "Canvas/Screens/Rewarded Video/Panel/Watch"}, {"wait": 30}])", "time up");
  EXPECT_FALSE(timer()->TimesUp);
  EXPECT_EQ(Time::timeScale(), 0) << "the mission stands still while the video plays";
  // Back while the video plays is the video's: nothing opens under it.
  play(R"([{"back": true}, {"wait": 5}])", "back");
  EXPECT_FALSE(shown("Canvas/Screens/Pause"));
  play(R"([{"waitSeconds": 8}, {"back": true}, {"wait": 5}])", "close the video");
  EXPECT_EQ(LocalAdProvider::instance().fullScreenUnit(), "") << "back closes the video once it has run";
  EXPECT_EQ(Time::timeScale(), 1) << "the video's reward resumes the mission";
  EXPECT_GT(timer()->remaining(), 118) << "the two minutes start after the video";
  play(R"([{"tap": "Canvas/HUD/Pause"}, {"wait": 5}])", "pause");
  EXPECT_TRUE(shown("Canvas/Screens/Pause"));
  play(R"([{"tap": "Canvas/Screens/Pause/Panel/Restart"}, {"wait": 5}])", "restart");
  play(kWinMissionOne, "mission 1");
  EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), 2);
  // A keyboard player's pause key over the result leaves it up.
  play(R"([{"key": "P"}, {"wait": 5}, {"key": "P"}, {"wait": 5}])", "pause key");
  ASSERT_TRUE(shown("Canvas/Screens/Level Complete"));
  play(R"([{"tap": "Canvas/Screens/Level Complete/Panel/Next"}, {"waitFor": "Canvas/Objective/Level 2/OK", "timeout": 3000},
           {"wait": 5}])", "next");
  ASSERT_EQ(world->activeScene().name(), "Gameplay");
  EXPECT_EQ(SceneController::instance->currentLevel, 2) << "NEXT leads on to mission 2";
  EXPECT_FALSE(timer()->TimesUp);
  EXPECT_TRUE(shown("Machines/Dumper Truck"));

  // Mission 2 from the keyboard: Enter starts it, W drives the truck into
  // its bay, Space holds it there while the bar fills.
  GameObject* truck = at("Machines/Dumper Truck");
  ASSERT_NE(truck, nullptr);
  Vec3 truckAt = truck->transform().position();
  play(R"([{"key": "Return"}, {"wait": 10}, {"key": "W", "seconds": 3}, {"key": "Space", "seconds": 3},
           {"waitFor": "Canvas/Screens/Level Complete/Panel/Menu", "timeout": 20}, {"wait": 60}])", "mission 2");
  EXPECT_GT(glm::length(truck->transform().position() - truckAt), 10) << "the keys drove the truck";
  EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), 3);

  // On through the menus into a heat of the campaign, against AI riders.
  play(R"([{"tap": "Canvas/Screens/Level Complete/Panel/Menu"}, {"waitFor": "Canvas/MainPanel/Side/Arena", "timeout": 600},
           {"wait": 10}, {"tap": "Canvas/MainPanel/Side/Arena"},
           {"waitFor": "Canvas/MainPanel/Buttons/Campaign", "timeout": 600}, {"wait": 30},
           {"tap": "Canvas/MainPanel/Buttons/Campaign"}, {"wait": 90},
           {"tap": "Canvas/SectionPanel/Map/Content/Section 1"},
           {"waitFor": "Canvas/SectionPanel/Popup/Start", "timeout": 5}, {"wait": 40},
           {"tap": "Canvas/SectionPanel/Popup/Start"},
           {"waitFor": "Canvas/SectionPanel/StartDialog/Card/Play", "timeout": 5}, {"wait": 10}])", "menus");
  EXPECT_EQ(at("Canvas/SectionPanel/StartDialog/Card/Heading")->getComponent<ui::Text>()->getText(), "Heat 1 : First Light");
  play(R"([{"tap": "Canvas/SectionPanel/StartDialog/Card/Play"},
           {"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 600}, {"wait": 10},
           {"tap": "GlobalGiftManager/Gift Canvas/Close"},
           {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
           {"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 300}])", "heat");
  ASSERT_EQ(world->activeScene().name(), "Arena");
  EXPECT_FALSE(GlobalGameManager::Instance()->isTutorialLevel);
  ASSERT_NE(TrovikGameManager::instance(), nullptr);
  EXPECT_TRUE(TrovikGameManager::instance()->matchRunning());
  EXPECT_FALSE(TrovikAiManager::instance()->allSpawnedVehicles.empty()) << "AI riders are out";
}
