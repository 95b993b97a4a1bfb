// The arena match in the real scene, headless: the player's bike on the
// keyboard, AI riders, flags, goals, trails, the end screens and the pay.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "GameTypes.h"
#include "arena/BikeControl.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrailAndColliderScript.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGamePlayUIManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/Files.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/plist/Plist.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/InputScript.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/GlobalGiftManager.h"
#include "engine/Random.h"
#include "support/ArenaAutopilot.h"
#include "support/TestWorld.h"
#include "ui_kit/QelMessagingSystem.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace game;
using testing_support::TempDir;

namespace {

class ArenaScenario : public ::testing::Test {
 protected:
  void SetUp() override { registerGameTypes(); }
  void TearDown() override {
    Input::clearAxisOverride("Horizontal");
    Input::clearAxisOverride("Vertical");
    world.reset();
  }
  void launch(bool tutorial = false, const std::string& stateDoc = "") {
    world.reset();
    if (!stateDoc.empty()) Files::writeAtomic(data.path / "GameStateData.plist", stateDoc);
    auto cfg = testing_support::testConfig(data.path);
    if (tutorial) cfg.options["tutorial"] = {""};
    world = std::make_unique<World>(cfg);
    Random::setSeed(seed);
    ASSERT_TRUE(world->loadSceneNow("Arena"));
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(1.0 / 60.0);
  }
  template <class F>
  bool stepUntil(F done, double gameSeconds) {
    for (int i = 0; i < int(gameSeconds * 60) + 1; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  void playText(const std::string& text, int maxFrames = 20000) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->load(text, "inline"));
    for (int i = 0; i < maxFrames && !player->finished(); ++i) step();
    EXPECT_TRUE(player->finished());
    EXPECT_EQ(player->failures(), 0);
  }
  // The gift popup, then the objective message: what a player taps to begin.
  void startOrdinaryMatch() {
    playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
                 {"tap": "GlobalGiftManager/Gift Canvas/Close"},
                 {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
                 {"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 5}])");
    ASSERT_TRUE(gm()->matchRunning());
  }
  TrovikGameManager* gm() { return TrovikGameManager::instance(); }
  TrovikPlayerScript* rider() {
    auto* sm = PlayerSpawnManager::instance();
    return sm ? sm->player.get() : nullptr;
  }
  // Keys toward a point: Up held, Left / Right by the bearing.
  void steerToward(const Vec3& target, float throttle = 1.f) {
    Transform& t = rider()->transform();
    Vec3 to = target - t.position();
    to.y = 0;
    Vec3 f = t.forward();
    f.y = 0;
    float cross = f.z * to.x - f.x * to.z;  // > 0: target to the right
    float dot = glm::dot(glm::normalize(f), glm::normalize(to));
    float h = std::clamp(cross / (glm::length(f) * glm::length(to) + 1e-3f) * 3.f, -1.f, 1.f);
    if (dot < 0) h = cross >= 0 ? 1.f : -1.f;
    Input::setAxisOverride("Horizontal", h);
    Input::setAxisOverride("Vertical", throttle);
  }

  // Rides the player's bike toward the flag, or the goal while carrying it.
  void autopilotStep() {
    TrovikPlayerScript* p = rider();
    auto* flags = TrovikFlagManager::instance();
    auto* goals = TrovikGoalManager::instance();
    GameObject* target = p->isFlagCarrier ? goals->currentGoal.get() : flags->currentFlag.get();
    auto* rb = p->getComponent<Rigidbody>();
    if (target && target->activeInHierarchy())
      pilot.drive(p->transform(), target->transform().position(), 1.f / 60.f, rb ? glm::length(rb->velocity()) : 0.f);
  }

  TempDir data;
  std::unique_ptr<World> world;
  uint64_t seed = 7;
  testing_support::ArenaAutopilot pilot;
};

}  // namespace

TEST_F(ArenaScenario, TheKeysDriveTheBike) {
  launch();
  startOrdinaryMatch();
  TrovikPlayerScript* p = rider();
  ASSERT_NE(p, nullptr);
  Vec3 start = p->transform().position();
  Input::setAxisOverride("Vertical", 1);
  step(180);
  auto* bike = p->getComponent<BikeControl>();
  Vec3 now = p->transform().position();
  std::cerr << "moved " << glm::length(now - start) << " speed " << bike->speed << " y " << now.y << "\n";
  EXPECT_GT(glm::length(now - start), 10.f);
}

// The player wins a match on the keys alone: ride to the flag, carry it to the
// goal, as many times as the level asks. The rewards are paid once and the
// state document on disk holds them.
TEST_F(ArenaScenario, APlayerWinsWithKeysAndIsPaidOnce) {
  launch();
  startOrdinaryMatch();
  ASSERT_GT(gm()->maxScore, 0);
  GameStateController* gs0 = GlobalGameManager::Instance()->gameStateController.get();
  int gold0 = gs0->getCurrentCoins(), xp0 = gs0->getCurrentXP();
  // The rider rides under a long shield (the shield power-up's effect): this
  // match is about taking and scoring flags, not about dodging trails.
  rider()->setPlayerInvulnerable(1000);
  for (int frame = 0; frame < 60 * 240 && !gm()->isGameOver; ++frame) {
    autopilotStep();
    if (rider()->isDead) break;
    step();
  }
  pilot.release();
  ASSERT_TRUE(gm()->isGameOver);
  ASSERT_TRUE(gm()->isSuccess);
  EXPECT_EQ(gm()->playerScore, gm()->maxScore);
  LevelModelController* level = gm()->levelModelController;
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(gm()->positionScore, level->getLevelReward());
  EXPECT_FALSE(gm()->rewardsPaid()) << "nothing is paid before the end panel opens";

  // The result message, the rate-us question (never answered yet), then the pay.
  playText(R"([{"waitFor": "Messages/Panel_Ok_Cross/ok", "timeout": 5}, {"wait": 30}, {"tap": "Messages/Panel_Ok_Cross/ok"},
               {"waitFor": "HUD/Rate Panel/No", "timeout": 5}, {"tap": "HUD/Rate Panel/No"},
               {"waitFor": "HUD/Level End Panel", "timeout": 5}, {"wait": 10}])");
  EXPECT_TRUE(gm()->rewardsPaid());
  int flags = gm()->flagCaptured, kills = gm()->enemiesKilled;
  int gold = level->getLevelReward() + 3 * 30 + flags * 10 + kills * 20;
  int xp = level->getXpReward() + 3 * 30 + flags * 10 + kills * 20;
  GameStateController* gs = GlobalGameManager::Instance()->gameStateController.get();
  EXPECT_EQ(gs->getCurrentCoins(), gold0 + gold);
  EXPECT_EQ(gs->getCurrentXP(), xp0 + xp);
  // Opening the end panel again (after the level-up popup) pays nothing more.
  auto* hud = TrovikGamePlayUIManager::instance();
  hud->showLevelEndBanterPanel(true);
  EXPECT_EQ(hud->levelEndPanelOpenings(), 2);
  EXPECT_EQ(gs->getCurrentCoins(), gold0 + gold);
  // Saved at once: the document on disk holds the new gold and experience and the win.
  auto doc = plist::readFile(data.path / "GameStateData.plist");
  ASSERT_TRUE(doc.ok()) << doc.error;
  EXPECT_EQ(doc.value->asDict()->find("gold")->asString(), std::to_string(gold0 + gold));
  EXPECT_EQ(doc.value->asDict()->find("xp")->asString(), std::to_string(xp0 + xp));
  EXPECT_EQ(doc.value->asDict()->find("unlockedLevels")->asDict()->find(level->getKey())->asString(), "true");
  // One gift a match, however often its button is pressed.
  hud->successGiftPressed();
  hud->successGiftPressed();
  EXPECT_EQ(hud->giftsGiven(), 1);
}
