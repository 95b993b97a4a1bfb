// The arena match in the real scene, headless: the player's bike on the
// keyboard, AI riders, flags, goals, trails, the end screens and the pay.
#include <gtest/gtest.h>

#include <functional>
#include <set>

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
#include "shell/EffectSounds.h"
#include "engine/audio/AudioSource.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena/TrovikScoreManager.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/nav/NavMeshData.h"
#include "engine/weapons/WeaponController.h"
#include "engine/nav/WaypointPath.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/plist/Plist.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Selectable.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/GlobalGiftManager.h"
#include "engine/Random.h"
#include "support/ArenaAutopilot.h"
#include "support/TestWorld.h"
#include "support/ScenePaths.h"
#include "ui_kit/QelMessagingSystem.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace game;
using testing_support::TempDir;

namespace {

class ArenaScenario : public ::testing::Test {
 protected:
  // The effects sounding now, and whether the player's trail hums.
  void noteSounds() {
    if (auto* g = GameObject::find(game::kEffectSoundsObject))
      for (auto& o : g->getComponent<AudioSource>()->audioState().oneShots) heard.insert(o.clip->path);
    if (TrovikPlayerScript* p = rider())
      if (Transform* t = p->transform().find("Trail Emitter/Trail Hum"))
        if (t->gameObject()->getComponent<AudioSource>()->isPlaying()) heard.insert("trail hum");
  }
  std::set<std::string> heard;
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
  void playText(const std::string& text, int maxFrames = 20000) { testing_support::playScript(*world, text, maxFrames); }
  // The gift popup, then the objective message: what a player taps to begin.
  void startOrdinaryMatch() {
    playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
                 {"tap": "GlobalGiftManager/Gift Canvas/Close"},
                 {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
                 {"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 5}])");
    ASSERT_TRUE(gm()->matchRunning());
  }
  // A heat of the campaign won by the autopilot, the rider made invulnerable.
  void winOrdinaryMatch() {
    launch();
    startOrdinaryMatch();
    rider()->setPlayerInvulnerable(1000);
    for (int frame = 0; frame < 60 * 240 && !gm()->isGameOver; ++frame) {
      autopilotStep();
      step();
    }
    pilot.release();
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

// A steered bike dies on another rider's trail (four touches of 25), and the
// lost screen opens two seconds later with nothing paid.
TEST_F(ArenaScenario, ABikeSteeredIntoATrailDiesAndLosesWithoutPay) {
  launch();
  startOrdinaryMatch();
  TrovikPlayerScript* p = rider();
  ASSERT_NE(p, nullptr);
  GameStateController* gs = GlobalGameManager::Instance()->gameStateController.get();
  int gold0 = gs->getCurrentCoins();
  // The keys move the bike.
  Vec3 start = p->transform().position();
  Input::setAxisOverride("Vertical", 1);
  step(120);
  EXPECT_GT(glm::length(p->transform().position() - start), 8.f);
  EXPECT_GT(p->getComponent<BikeControl>()->speed, 20.f) << "km/h on the HUD";
  // Chase the first AI rider's tail, where its fresh trail lies.
  auto* ai = TrovikAiManager::instance();
  ASSERT_TRUE(stepUntil([&] { return !ai->allSpawnedVehicles.empty(); }, 5));
  for (int i = 0; i < 3; ++i) ai->spawnAi(true);  // more trails to ride into
  pilot.avoidTrails = false;
  double diedAt = -1;
  for (int frame = 0; frame < 60 * 120 && diedAt < 0; ++frame) {
    TrovikAiVehicle* prey = nullptr;
    for (auto& r : ai->allSpawnedVehicles)
      if (r && r->currentState != AIState::Dead && r->gameObject()->activeSelf()) prey = r.get();
    ASSERT_NE(prey, nullptr) << "every rider died first";
    Transform& t = prey->transform();
    pilot.drive(p->transform(), t.position() - t.forward() * 3.f, 1.f / 60.f, 10.f);
    step();
    if (p->isDead) diedAt = Time::time();
  }
  pilot.release();
  ASSERT_GE(diedAt, 0) << "the rider never died";
  EXPECT_LE(p->health, 0);
  auto* hud = TrovikGamePlayUIManager::instance();
  EXPECT_FALSE(hud->gameOverShown());
  ASSERT_TRUE(stepUntil([&] { return hud->gameOverShown(); }, 3));
  EXPECT_NEAR(Time::time() - diedAt, 2.0, 0.1) << "the lost screen follows two seconds (and a frame) after the death";
  EXPECT_FALSE(gm()->isGameOver) << "a death does not decide the match on goals";
  playText(R"([{"waitFor": "Messages/Panel_Ok_Cross/ok", "timeout": 5}, {"wait": 30}, {"tap": "Messages/Panel_Ok_Cross/ok"},
               {"waitFor": "HUD/Level End Panel", "timeout": 5}, {"wait": 10}])");
  EXPECT_FALSE(gm()->rewardsPaid());
  EXPECT_EQ(gs->getCurrentCoins(), gold0) << "a death pays nothing";
  EXPECT_EQ(p->deaths(), 1);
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
    noteSounds();
  }
  step();
  noteSounds();
  for (const char* s : {"Sounds/Arena/FlagPickup", "Sounds/Arena/Goal", "Sounds/Arena/Win", "trail hum"})
    EXPECT_TRUE(heard.count(s)) << "never heard " << s;
  EXPECT_FALSE(heard.count("Sounds/Arena/Lose"));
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
  world->flushSavesAndWait();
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

// While the pause screen is up only its own buttons act: each HUD control
// and key is tried in turn and leaves the bike where it stands, the ammo and
// the camera view as they were; after RESUME the same controls work again.
TEST_F(ArenaScenario, ThePauseScreenStopsTheHudButtonsAndKeys) {
  launch();
  startOrdinaryMatch();
  TrovikPlayerScript* p = rider();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->weapon.get(), nullptr);
  motorbike::BikeCamera* cam = PlayerSpawnManager::instance()->bikeCamera.get();
  ASSERT_NE(cam, nullptr);
  auto* hud = TrovikGamePlayUIManager::instance();
  // The rider first rides away from its start, so the relocate button has somewhere to put it back.
  rider()->setPlayerInvulnerable(1000);
  Input::setAxisOverride("Vertical", 1);
  step(90);
  Input::clearAxisOverride("Vertical");
  step(60);
  auto ammo = [&] { return p->weapon->GetCurrentWeapon() ? p->weapon->GetCurrentWeapon()->Ammo : -1; };
  struct Control {
    const char* name;
    const char* step;  // what the player does
    char effect;       // with the game running: 'm' moves the bike, 'f' fires, 'v' changes the view, 0 not checked
  };
  const Control controls[] = {
      {"CAM", R"({"tap": "HUD/Camera"})", 'v'},
      {"RST", R"({"tap": "HUD/Relocate"})", 'm'},
      {"FIRE", R"({"hold": "HUD/Fire", "frames": 20})", 'f'},
      {"JUMP", R"({"tap": "HUD/Jump"})", 0},
      {"camera key", R"({"key": "C"})", 'v'},
      {"fire key", R"({"key": "Right Alt", "frames": 20})", 'f'},
      {"jump key", R"({"key": "Space"})", 0},
  };
  for (bool paused : {true, false}) {
    if (paused) {
      playText(R"([{"key": "Escape"}, {"wait": 2}])");
      ASSERT_TRUE(hud->isPaused());
    } else {
      playText(R"([{"tap": "HUD/Pause Panel/Resume"}, {"wait": 2}])");
      ASSERT_FALSE(hud->isPaused());
    }
    for (const Control& c : controls) {
      SCOPED_TRACE(std::string(c.name) + (paused ? " while paused" : " after the resume"));
      Vec3 at = p->transform().position();
      int rounds = ammo(), view = cam->view;
      playText(std::string("[") + c.step + R"(, {"wait": 30}])");
      bool moved = glm::length(p->transform().position() - at) > 1.f, fired = ammo() != rounds, turned = cam->view != view;
      if (paused) {
        EXPECT_FALSE(moved) << "the bike moved";
        EXPECT_FALSE(fired) << "a round was spent";
        EXPECT_FALSE(turned) << "the camera view changed";
        EXPECT_TRUE(hud->isPaused());
      } else {
        // With the game running the control shows its effect within half a second.
        if (c.effect == 'm') EXPECT_TRUE(moved) << "the bike was not put back";
        if (c.effect == 'f') EXPECT_TRUE(fired) << "nothing was fired";
        if (c.effect == 'v') EXPECT_TRUE(turned) << "the view did not change";
      }
    }
  }
}

// The end of a won match opens one popup at a time over the result panel:
// the gift taken before the level-up shows keeps the level-up waiting until
// it closes, and the gift tapped while the level-up (or the new bike) shows
// waits for that popup's OK. Every frame from the win on shows at most one.
TEST_F(ArenaScenario, TheEndOfAWonMatchShowsOnePopupAtATime) {
  for (bool giftFirst : {true, false}) {
    SCOPED_TRACE(giftFirst ? "the gift taken before the level-up" : "the gift tapped under the level-up");
    winOrdinaryMatch();
    ASSERT_TRUE(gm()->isGameOver && gm()->isSuccess);
    auto* hud = TrovikGamePlayUIManager::instance();
    GlobalGiftManager* gift = GlobalGiftManager::Instance();
    ASSERT_NE(gift, nullptr);
    const std::pair<const char*, GameObject*> popups[] = {{"rate us", hud->rateUsPanel.get()},
                                                          {"level up", hud->xplevelPopup.get()},
                                                          {"new bike", hud->VehiclePopup.get()},
                                                          {"gift", gift->canvas.get()}};
    std::set<std::string> seen;
    int crowded = 0;
    std::string crowd;
    // Plays a script, looking at the popups every frame.
    auto play = [&](const std::string& text) {
      auto* player = world->system<ui::ScriptPlayer>();
      ASSERT_TRUE(player->load(text, "inline"));
      for (int i = 0; i < 3000 && !player->finished(); ++i) {
        step();
        std::string up;
        int n = 0;
        for (auto& [name, g] : popups)
          if (g && g->activeInHierarchy()) {
            ++n;
            up += std::string(" ") + name;
            seen.insert(name);
          }
        if (n > 1 && crowded++ == 0) crowd = up;
      }
      EXPECT_TRUE(player->finished());
      EXPECT_EQ(player->failures(), 0) << text;
    };
    auto tapWhenShown = [&](const char* path, int waitFrames = 30) {
      play(std::string(R"([{"waitFor": ")") + path + R"(", "timeout": 8}, {"wait": )" + std::to_string(waitFrames) +
           R"(}, {"tap": ")" + path + R"("}, {"wait": 20}])");
    };
    // The popups after the level-up's OK: the new bike's, if the level unlocks one.
    auto answerNewBike = [&] {
      if (hud->VehiclePopup->activeSelf()) tapWhenShown("HUD/Vehicle Popup/Ok");
    };
    tapWhenShown("Messages/Panel_Ok_Cross/ok");
    tapWhenShown("HUD/Rate Panel/No", 5);
    if (giftFirst) {
      // The gift is open (and left open) over the time the level-up would come.
      tapWhenShown("HUD/Level End Panel/Gift", 10);
      tapWhenShown("GlobalGiftManager/Gift Canvas/Close", 240);
      tapWhenShown("HUD/Xp Popup/Ok");
      answerNewBike();
    } else {
      // GIFT lies in reach beside the level-up popup.
      play(R"([{"waitFor": "HUD/Xp Popup/Ok", "timeout": 8}, {"wait": 30}, {"tap": "HUD/Level End Panel/Gift"}, {"wait": 60}])");
      tapWhenShown("HUD/Xp Popup/Ok");
      answerNewBike();
      tapWhenShown("GlobalGiftManager/Gift Canvas/Close");
    }
    play(R"([{"wait": 60}])");
    EXPECT_EQ(crowded, 0) << "frames with popups over one another, first:" << crowd;
    for (const char* name : {"rate us", "level up", "gift"}) EXPECT_TRUE(seen.count(name)) << "never shown: " << name;
    EXPECT_EQ(hud->giftsGiven(), 1);
    // Nothing below shows through a popup's panel.
    Transform* frame = gift->canvas->transform().find("Frame");
    ASSERT_NE(frame, nullptr);
    for (GameObject* panel : {hud->xplevelPopup.get(), hud->VehiclePopup.get(), frame->gameObject()})
      EXPECT_FLOAT_EQ(panel->getComponent<ui::Image>()->color.a, 1.f) << panel->name() << " is see-through";
  }
}

// The result rows count up once: a row that has settled on its figure keeps
// it when the level-up popup's OK shows the result panel again.
TEST_F(ArenaScenario, TheResultRowsCountUpOnce) {
  winOrdinaryMatch();
  ASSERT_TRUE(gm()->isGameOver && gm()->isSuccess);
  playText(R"([{"waitFor": "Messages/Panel_Ok_Cross/ok", "timeout": 5}, {"wait": 30}, {"tap": "Messages/Panel_Ok_Cross/ok"},
               {"waitFor": "HUD/Rate Panel/No", "timeout": 5}, {"tap": "HUD/Rate Panel/No"}])");
  struct Row {
    const char* path;
    std::function<int()> figure;  // what the row counts up to
    std::string last;
    int still = 0;        // frames the row has shown the same text
    bool counted = false;  // it showed something besides the panel's "0" (the count runs)
    bool settled = false;  // then it stood on its figure for a good while
    std::string settledOn, jumpedTo;
  };
  std::vector<Row> rows;
  TrovikScoreManager* s = TrovikScoreManager::instance();
  rows.push_back({"Position", [s] { return s->endGameScore.positionScore; }});
  rows.push_back({"Kills", [s] { return s->endGameScore.killsScore; }});
  rows.push_back({"Flags", [s] { return s->endGameXP.flagCaptured; }});
  rows.push_back({"Goals", [s] { return s->endGameScore.goalScored; }});
  rows.push_back({"Total", [s] { return s->endGameScore.totalScore; }});
  rows.push_back({"TotalXp", [s] { return s->endGameXP.totalScore; }});
  auto* panel = TrovikGamePlayUIManager::instance()->gameSuccessPanel.get();
  ASSERT_NE(panel, nullptr);
  auto watch = [&](const std::string& text) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_TRUE(player->load(text, "inline"));
    for (int i = 0; i < 3000 && !player->finished(); ++i) {
      step();
      for (Row& r : rows) {
        Transform* t = panel->transform().find(r.path);
        ASSERT_NE(t, nullptr) << r.path;
        const std::string& now = t->gameObject()->getComponent<ui::Text>()->getText();
        r.still = now == r.last ? r.still + 1 : 0;
        r.counted = r.counted || now != "0";
        if (r.settled && now != r.settledOn && r.jumpedTo.empty()) r.jumpedTo = now;
        if (!r.settled && r.counted && r.still >= 20 && now == std::to_string(r.figure())) {
          r.settled = true;
          r.settledOn = now;
        }
        r.last = now;
      }
    }
    EXPECT_TRUE(player->finished());
    EXPECT_EQ(player->failures(), 0) << text;
  };
  watch(R"([{"waitFor": "HUD/Xp Popup/Ok", "timeout": 8}, {"wait": 30}, {"tap": "HUD/Xp Popup/Ok"}, {"wait": 20}])");
  if (TrovikGamePlayUIManager::instance()->VehiclePopup->activeSelf()) watch(R"([{"wait": 30}, {"tap": "HUD/Vehicle Popup/Ok"}])");
  watch(R"([{"wait": 360}])");
  EXPECT_EQ(TrovikGamePlayUIManager::instance()->levelEndPanelOpenings(), 2) << "the panel shows again after the popup";
  for (const Row& r : rows) {
    EXPECT_TRUE(r.settled) << r.path << " never settled on " << r.figure() << ", shows " << r.last;
    EXPECT_EQ(r.jumpedTo, "") << r.path << " settled on " << r.settledOn << ", then showed " << r.jumpedTo;
  }
}

// While the player waits in a corner that no path passes, the AI team takes
// the flags and scores on its own; its win pays the player a tenth of the
// level's rewards. Riders keep to the paths they patrol, so the team here
// has a rider on every path: whichever path a flag appears on, a rider
// comes by it.
TEST_F(ArenaScenario, TheAiWinsOnItsOwnAndPaysATenth) {
  launch();
  startOrdinaryMatch();
  GameStateController* gs = GlobalGameManager::Instance()->gameStateController.get();
  int gold0 = gs->getCurrentCoins();
  rider()->setPlayerInvulnerable(100000);
  rider()->transform().setPosition(Vec3(70, 0.5f, 70));
  auto* ai = TrovikAiManager::instance();
  ASSERT_NE(ai, nullptr);
  // Each rider first acts on its patrol within 1.5 s of its start.
  step(int(1.6 * 60));
  ASSERT_FALSE(ai->allSpawnedVehicles.empty());
  EXPECT_GE(ai->allSpawnedVehicles.front()->statesEntered(), 1);
  auto* registry = WaypointRegistry::current();
  ASSERT_NE(registry, nullptr);
  auto unpatrolled = [&] {
    size_t missing = 0;
    for (const std::string& key : registry->keys()) {
      bool found = false;
      for (auto& r : ai->allSpawnedVehicles) found = found || (r && r->currentPath.get() == registry->find(key));
      missing += found ? 0 : 1;
    }
    return missing;
  };
  for (int i = 0; i < 40 && unpatrolled() > 0; ++i) {
    ai->spawnAi(true);
    step();
  }
  ASSERT_EQ(unpatrolled(), 0u);
  // Their patrols stay their own all match.
  std::vector<WaypointPath*> paths;
  for (auto& r : ai->allSpawnedVehicles) paths.push_back(r->currentPath.get());
  int aiTookFlag = 0;
  for (int frame = 0; frame < 60 * 900 && !gm()->isGameOver; ++frame) {
    if (ai->getVehicleWithFlag()) ++aiTookFlag;
    step();
    noteSounds();
  }
  ASSERT_TRUE(gm()->isGameOver);
  EXPECT_FALSE(gm()->isSuccess);
  EXPECT_TRUE(heard.count("Sounds/Arena/Lose")) << "the lost match's jingle";
  EXPECT_FALSE(heard.count("Sounds/Arena/Win"));
  EXPECT_EQ(gm()->aiScore, gm()->maxScore);
  EXPECT_GT(aiTookFlag, 0);
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(ai->allSpawnedVehicles[i]->currentPath.get(), paths[i]);
  LevelModelController* level = gm()->levelModelController;
  EXPECT_EQ(gm()->positionScore, level->getLevelReward() / 10);
  EXPECT_EQ(gm()->XpScore, level->getXpReward() / 10);
  playText(R"([{"waitFor": "Messages/Panel_Ok_Cross/ok", "timeout": 5}, {"wait": 30}, {"tap": "Messages/Panel_Ok_Cross/ok"},
               {"waitFor": "HUD/Level End Panel", "timeout": 5}, {"wait": 10}])");
  int kills = gm()->enemiesKilled;
  EXPECT_EQ(gs->getCurrentCoins(), gold0 + level->getLevelReward() / 10 + kills * 20);
}

namespace {
// Taps the OK of a message panel once it has slid in.
std::string tapOk(const std::string& panel, double timeout = 10) {
  return R"([{"waitFor": "Messages/)" + panel + R"(/ok", "timeout": )" + std::to_string(timeout) + R"(}, {"wait": 30},
             {"tap": "Messages/)" + panel + R"(/ok"}, {"wait": 2}])";
}
}  // namespace

// The tutorial level from its first message to completeTutorial(): take the
// flag, score it, the HUD tour (or its skip button), then the ordinary match
// starts with the gift popup and the objective.
TEST_F(ArenaScenario, TheTutorialTeachesTheFlagTheGoalAndTheHud) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipping the tour" : "the whole tour");
    launch(true);
    ASSERT_TRUE(stepUntil([&] { return GlobalGameManager::Instance() && GlobalGameManager::Instance()->isTutorialLevel && rider(); }, 10));
    playText(tapOk("EdgeMessageCenter"));
    EXPECT_EQ(TrovikFlagManager::instance()->currentFlag.get(), nullptr) << "the flag waits for its message";
    playText(tapOk("EdgeMessageCenterFlag"));
    auto* flags = TrovikFlagManager::instance();
    ASSERT_NE(flags->currentFlag.get(), nullptr);
    // Ride to the flag: its message, then (2 s later) the goal's.
    ASSERT_TRUE(stepUntil([&] { autopilotStep(); return rider()->isFlagCarrier; }, 120));
    pilot.release();
    EXPECT_EQ(TrovikGoalManager::instance()->currentGoal.get(), nullptr) << "no goal until its message closes";
    playText(tapOk("EdgeMessageCenter"));
    playText(tapOk("EdgeMessageCenterGoal"));
    ASSERT_NE(TrovikGoalManager::instance()->currentGoal.get(), nullptr);
    EXPECT_FALSE(TrovikAiManager::instance()->allSpawnedVehicles.empty()) << "the first rider comes at once";
    rider()->setPlayerInvulnerable(1000);
    ASSERT_TRUE(stepUntil([&] { autopilotStep(); return gm()->playerScore == 1; }, 180));
    pilot.release();
    // The scored message hides itself after 3 s (in real time, while time is
    // frozen behind it) and the HUD tour starts.
    auto* hud = TrovikGamePlayUIManager::instance();
    ASSERT_TRUE(stepUntil([&] { return hud->skipTutorialButton->activeSelf(); }, 8));
    if (skip) playText(R"([{"wait": 90}, {"tap": "HUD/Skip Tutorial"}])");
    ASSERT_TRUE(stepUntil([&] { return !GlobalGameManager::Instance()->isTutorialLevel; }, 60));
    EXPECT_FALSE(hud->skipTutorialButton->activeSelf());
    EXPECT_EQ(gm()->playerScore, 0);
    EXPECT_EQ(gm()->flagCaptured, 0);
    EXPECT_EQ(Prefs::getInt("Tutorial", 0), 1);
    // The ordinary match begins as any other: gift popup, then the objective.
    startOrdinaryMatch();
    EXPECT_NE(TrovikFlagManager::instance()->currentFlag.get(), nullptr);
  }
}

// A first-time player on a keyboard: the arrow keys only, Up held and Left or
// Right pressed while the flag lies more than a little to that side, as the
// guidance arrow shows it. Back answers the tutorial's messages. The flag is
// taken within a minute, on every seed.
TEST_F(ArenaScenario, AFirstTimePlayerReachesTheTutorialFlagWithTheArrowKeys) {
  for (uint64_t s = 1; s <= 20; ++s) {
    SCOPED_TRACE("seed " + std::to_string(s));
    seed = s;
    launch(true);
    ASSERT_TRUE(stepUntil([&] { return rider() && QelMessagingSystem::instance() && QelMessagingSystem::instance()->waitingPanel(); }, 10));
    playText(R"([{"wait": 30}, {"back": true}, {"wait": 2}])");
    EXPECT_FALSE(TrovikGamePlayUIManager::instance()->isPaused()) << "back answers the message, it does not pause";
    ASSERT_TRUE(stepUntil([&] { return TrovikFlagManager::instance()->currentFlag.get() != nullptr ||
                                       QelMessagingSystem::instance()->waitingPanel(); }, 10));
    playText(R"([{"wait": 30}, {"back": true}, {"wait": 2}])");
    GameObject* flag = TrovikFlagManager::instance()->currentFlag.get();
    ASSERT_NE(flag, nullptr);
    Input::injectKeyDown("Up");
    std::string held;
    bool caught = stepUntil([&] {
      Transform& t = rider()->transform();
      Vec3 to = flag->transform().position() - t.position();
      Vec3 f = t.forward();
      float bearing = std::atan2(f.z * to.x - f.x * to.z, f.x * to.x + f.z * to.z) * 57.3f;  // > 0: to the right
      std::string want = bearing > 12 ? "Right" : bearing < -12 ? "Left" : "";
      if (want != held) {
        if (!held.empty()) Input::injectKeyUp(held);
        if (!want.empty()) Input::injectKeyDown(want);
        held = want;
      }
      return rider()->isFlagCarrier;
    }, 60);
    if (!held.empty()) Input::injectKeyUp(held);
    Input::injectKeyUp("Up");
    step(2);
    EXPECT_TRUE(caught) << "the bike stopped " << glm::length(flag->transform().position() - rider()->transform().position())
                        << " m from the flag";
  }
}

// Back at the gift popup that opens a match closes it, as NO THANKS does:
// the pause screen stays shut (it would lie under the popup, two screens at
// once) and the objective follows; a second back answers the objective.
TEST_F(ArenaScenario, BackClosesTheStartGiftWithoutPausing) {
  launch();
  playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20}, {"wait": 10},
               {"back": true}, {"wait": 2}])");
  ASSERT_NE(GlobalGiftManager::Instance(), nullptr);
  GameObject* gift = GlobalGiftManager::Instance()->canvas.get();
  ASSERT_NE(gift, nullptr);
  EXPECT_FALSE(gift->activeInHierarchy()) << "back closes the gift popup";
  EXPECT_FALSE(TrovikGamePlayUIManager::instance()->isPaused()) << "and does not pause under it";
  playText(R"([{"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30}, {"back": true}, {"wait": 5}])");
  EXPECT_TRUE(gm()->matchRunning()) << "back answers the objective and the match starts";
  EXPECT_FALSE(TrovikGamePlayUIManager::instance()->isPaused());
}

// P pauses and resumes a running match, as the pause button does and as it
// does in the missions.
TEST_F(ArenaScenario, ThePKeyPausesAndResumesTheMatch) {
  launch();
  startOrdinaryMatch();
  ASSERT_TRUE(gm()->matchRunning());
  auto* hud = TrovikGamePlayUIManager::instance();
  playText(R"([{"key": "P"}, {"wait": 5}])");
  EXPECT_TRUE(hud->isPaused());
  playText(R"([{"key": "P"}, {"wait": 5}])");
  EXPECT_FALSE(hud->isPaused());
}

// A keyboard player answers a waiting message with Return, as a mission's
// objective panel is started; under the pause screen the message waits on.
TEST_F(ArenaScenario, ReturnAnswersAWaitingMessage) {
  launch();
  playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
               {"tap": "GlobalGiftManager/Gift Canvas/Close"},
               {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
               {"tap": "HUD/Pause"}, {"wait": 5}, {"key": "Return"}, {"wait": 5}])");
  EXPECT_TRUE(TrovikGamePlayUIManager::instance()->isPaused());
  EXPECT_FALSE(gm()->matchRunning()) << "Return under the pause screen answers nothing";
  playText(R"([{"key": "Escape"}, {"wait": 5}, {"key": "Return"}, {"wait": 5}])");
  EXPECT_FALSE(TrovikGamePlayUIManager::instance()->isPaused());
  EXPECT_TRUE(gm()->matchRunning()) << "Return answers the objective and the match starts";
}

// The pause button pressed while the objective waits for its OK: the pause
// screen stands alone (the message is neither drawn nor touched, so MENU is
// MENU), back resumes rather than answering the hidden message, and the
// message is back, still waiting, once the game resumes.
TEST_F(ArenaScenario, PauseOverAWaitingMessageStandsAlone) {
  launch();
  playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
               {"tap": "GlobalGiftManager/Gift Canvas/Close"},
               {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
               {"tap": "HUD/Pause"}, {"wait": 5}])");
  auto* hud = TrovikGamePlayUIManager::instance();
  auto* ms = QelMessagingSystem::instance();
  ASSERT_TRUE(hud->isPaused());
  auto* messages = ms->gameObject()->getComponent<ui::Canvas>();
  EXPECT_FALSE(messages->isActiveAndEnabled()) << "the message is hidden under the pause screen";
  GameObject* menu = GameObject::find("HUD/Pause Panel/Home");
  ASSERT_NE(menu, nullptr);
  ui::EventSystem::current()->layout();
  ui::Graphic* hit = ui::EventSystem::current()->raycast(menu->getComponent<ui::RectTransform>()->screenRect().center());
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->gameObject() == menu || hit->gameObject()->transform().isChildOf(&menu->transform()))
      << "a tap on MENU reaches " << hit->gameObject()->name();
  playText(R"([{"back": true}, {"wait": 5}])");
  EXPECT_FALSE(hud->isPaused()) << "back closes the pause screen first";
  EXPECT_TRUE(messages->isActiveAndEnabled());
  ASSERT_NE(ms->waitingPanel(), nullptr) << "the objective still waits";
  EXPECT_FALSE(gm()->matchRunning());
  playText(R"([{"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 5}])");
  EXPECT_TRUE(gm()->matchRunning());
}

// The HUD tour's hint panel, once slid in, covers no HUD control, on a 16:9,
// a 19.5:9, a 20:9 and a 4:3 screen.
// While the first message of a match or the tutorial waits, time all but
// stands still; the HUD's counters still read the player's lives and the
// flags to win, not the scene's placeholder 0.
TEST_F(ArenaScenario, TheCountersReadTrueWhileTheFirstMessageWaits) {
  for (bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial ? "tutorial" : "heat");
    launch(tutorial);
    if (!tutorial)
      playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
                   {"tap": "GlobalGiftManager/Gift Canvas/Close"}, {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}])");
    ASSERT_TRUE(stepUntil([&] { return rider() && QelMessagingSystem::instance() && QelMessagingSystem::instance()->waitingPanel(); }, 20));
    step(10);
    auto text = [](const char* path) { return GameObject::find(path)->getComponent<ui::Text>()->getText(); };
    GameStateController* gs = GlobalGameManager::Instance()->gameStateController.get();
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(text("HUD/Lives/Value"), std::to_string(gs->getCurrentLives()));
    TrovikGameManager* gm = TrovikGameManager::instance();
    ASSERT_GT(gm->maxScore, 0);
    EXPECT_EQ(text("HUD/Flags Left/Value"), std::to_string(gm->maxScore));
  }
}

TEST_F(ArenaScenario, TheTutorialHintAndTheStartMessagesCoverNoControl) {
  auto coversNoControl = [&](QELUIPanel* panel, Vec2 screen) {
    SCOPED_TRACE(panel->gameObject()->name());
    ASSERT_EQ(panel->messageState, QELMessageState::showing);
    ui::EventSystem::current()->layout(screen);
    ui::Rect box = panel->getComponent<ui::RectTransform>()->screenRect();
    int controls = 0;
    GameObject::find("HUD")->walk(false, [&](const GameObject& g) {
      if (!g.activeInHierarchy()) return false;
      auto* sel = g.getComponent<ui::Selectable>();
      if (!sel || !sel->enabled()) return true;
      ++controls;
      ui::Rect r = g.getComponent<ui::RectTransform>()->screenRect();
      bool apart = r.x >= box.x + box.width || box.x >= r.x + r.width || r.y >= box.y + box.height || box.y >= r.y + r.height;
      EXPECT_TRUE(apart) << "the message covers HUD/" << g.name();
      return true;
    });
    EXPECT_GE(controls, 10);
  };
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(2400, 1080), Vec2(2048, 1536)}) {
    SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
    Input::setScreenSize(screen);
    // A match's objective waits for OK before the start; the flag and goal
    // messages stand in the same place.
    launch();
    playText(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
                 {"tap": "GlobalGiftManager/Gift Canvas/Close"},
                 {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 40}])");
    coversNoControl(QelMessagingSystem::instance()->panel("EdgeMessageCenter"), screen);
    playText(R"([{"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 60}])");
    for (const char* name : {"EdgeMessageCenterFlag", "EdgeMessageCenterGoal"}) {
      QelMessagingSystem::instance()->showPanel(name, nullptr, "FLAG", "You have the enemy flag.\nTake it home!", -1, ShowAnimationType::none, nullptr, 0, false);
      step(40);
      coversNoControl(QelMessagingSystem::instance()->panel(name), screen);
      playText(std::string(R"([{"tap": "Messages/)") + name + R"(/ok"}, {"wait": 60}])");
    }
    // The tutorial's tour of the HUD.
    launch(true);
    ASSERT_TRUE(stepUntil([&] { return rider() && QelMessagingSystem::instance() && QelMessagingSystem::instance()->waitingPanel(); }, 10));
    QelMessagingSystem::instance()->showPanel("EdgeMessageTutorial", nullptr, "TUTORIAL", "This is the total lives you have.\nYou lose a life when you hit enemy trails.", 3, ShowAnimationType::none, nullptr, 0, false);
    step(40);
    coversNoControl(QelMessagingSystem::instance()->panel("EdgeMessageTutorial"), screen);
  }
  Input::setScreenSize({1280, 720});
}

// A skin bought and equipped in the garage dresses the player's bike in the
// match: every emissive part takes the skin's textures.
TEST_F(ArenaScenario, TheEquippedSkinDressesThePlayersBike) {
  launch();
  ASSERT_TRUE(stepUntil([&] { return rider() != nullptr; }, 10));
  GlobalGameManager::Instance()->gameStateController->setEquippedSkin("vehicle_0", "Skin_2");
  ASSERT_TRUE(world->loadSceneNow("Arena"));
  ASSERT_TRUE(stepUntil([&] { return rider() != nullptr; }, 10));
  int dressed = 0;
  for (auto* r : rider()->gameObject()->getComponentsInChildren<MeshRenderer>(true)) {
    auto m = r->sharedMaterial();
    if (!m || !m->isKeywordEnabled("_EMISSION")) continue;
    ++dressed;
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->path, "BikesTex/Textures/0/2");
    auto e = m->getTexture("_EmissionMap");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, "BikesTex/Textures/0/2");
  }
  EXPECT_GT(dressed, 0) << "the bike has parts the skin dresses";
}

// Thirty simulated minutes of a match that never ends (the required score
// raised out of reach): eight AI riders and the player's bike on the
// autopilot. Nothing crashes, the objects and the live trail blocks stay
// bounded, and riders keep dying and coming back.
TEST_F(ArenaScenario, SoakThirtyMinutesOfPlay) {
  launch();
  startOrdinaryMatch();
  gm()->maxScore = 1000000;
  auto* ai = TrovikAiManager::instance();
  for (int i = int(ai->allSpawnedVehicles.size()); i < 8; ++i) ai->spawnAi(true);
  rider()->setPlayerInvulnerable(1e6f);
  size_t objectsAfterWarmUp = 0;
  size_t maxObjects = 0;
  int maxBlocks = 0;
  for (int frame = 0; frame < 60 * 60 * 30; ++frame) {
    autopilotStep();
    step();
    if (frame == 60 * 60) objectsAfterWarmUp = world->objects().size();
    if (frame % 60 == 0) {
      maxObjects = std::max(maxObjects, world->objects().size());
      int blocks = 0;
      for (auto* t : GameObject::findObjectsOfType<TrailAndColliderScript>(true)) {
        blocks += t->activeBlocks();
        ASSERT_LE(t->colliderPool.size(), size_t(TrailAndColliderScript::kPoolSize));
      }
      maxBlocks = std::max(maxBlocks, blocks);
    }
    ASSERT_FALSE(gm()->isGameOver);
  }
  pilot.release();
  // Nine emitters of at most 30 live blocks each (3 s at 0.1 s).
  EXPECT_LE(maxBlocks, 9 * 31);
  EXPECT_GT(maxBlocks, 0);
  EXPECT_LE(maxObjects, objectsAfterWarmUp + 200) << "no objects pile up (portals and power-ups are bounded)";
  EXPECT_GT(gm()->aiScore + gm()->playerScore, 0) << "flags are taken and scored throughout";
}

// Every resource the match loads for the shipped catalogue exists: each
// vehicle's bike template and skins, each level's arena (geometry, waypoints,
// nav mesh) and opponent portrait, each weapon's silhouette, the riders'
// avatars and the match's own templates.
TEST_F(ArenaScenario, EveryResourceTheMatchLoadsForTheCatalogueExists) {
  launch();
  ASSERT_TRUE(stepUntil([&] { return GlobalDataHandler::Instance() && GlobalDataHandler::Instance()->isReady; }, 10));
  GlobalGameManager* g = GlobalGameManager::Instance();
  auto prefab = [](const std::string& p) { return !Resources::locate(typeid(Prefab), p).empty(); };
  auto texture = [](const std::string& p) { return !Resources::locate(typeid(Texture), p).empty(); };
  auto sprite = [](const std::string& p) { return !Resources::locate(typeid(Sprite), p).empty(); };
  ASSERT_FALSE(g->carFactory->allCarModelControllers.empty());
  for (auto& [key, car] : g->carFactory->allCarModelControllers) {
    int v = car->getCarIndex();
    EXPECT_TRUE(prefab(PlayerSpawnManager::templatePath(v))) << key;
    for (size_t s = 0; s < car->getAllSkins().size(); ++s) {
      EXPECT_TRUE(texture(PlayerSpawnManager::mainSkinPath(int(s)))) << key << " skin " << s;
      EXPECT_TRUE(texture(PlayerSpawnManager::emissionSkinPath(v, int(s)))) << key << " skin " << s;
    }
  }
  ASSERT_FALSE(g->levelFactory->allLevelModelControllers.empty());
  for (auto& [key, level] : g->levelFactory->allLevelModelControllers) {
    std::string id = level->getLevelArenaId();
    EXPECT_TRUE(prefab(TrovikArenaManager::arenaPrefabPath(id))) << key;
    EXPECT_TRUE(prefab(TrovikArenaManager::waypointsPath(id))) << key;
    EXPECT_FALSE(Resources::locate(typeid(NavMeshData), TrovikArenaManager::navMeshPath(id)).empty()) << key;
    EXPECT_TRUE(sprite("Avatars/" + level->getHenchManThumbId())) << key;
  }
  for (auto& [key, w] : g->WeaponFactory->allweaponModelControllers)
    EXPECT_TRUE(sprite("Weapons/Shadows/" + std::to_string(w->getWeaponIndex()))) << key;
  for (int k = 0; k < 9; ++k) EXPECT_TRUE(sprite("Avatars/" + std::to_string(k)));
  for (const char* p : {"Prefabs/Arena/Flag", "Prefabs/Arena/Goal", "Prefabs/Arena/AiRider", "Prefabs/Arena/Portal",
                        "Prefabs/Arena/PowerupShield", "Prefabs/Arena/PowerupBullets"})
    EXPECT_TRUE(prefab(p)) << p;
}

// The bike's engine note answers the ride: idle at rest, rising with the
// throttle and the speed, falling back when the rider lets go, and held
// while the match is paused.
TEST_F(ArenaScenario, TheBikeEngineRisesWithSpeedAndThrottleAndHoldsInThePause) {
  launch();
  startOrdinaryMatch();
  TrovikPlayerScript* p = rider();
  ASSERT_NE(p, nullptr);
  auto* bike = p->getComponent<BikeControl>();
  ASSERT_NE(bike, nullptr);
  ASSERT_TRUE(stepUntil([&] { return bike->speed < 2.f; }, 5)) << "the bike settles after its spawn drop";
  step(60);
  AudioSource* engine = bike->engineSound.get();
  ASSERT_NE(engine, nullptr) << "the prefab's Audio/Engine loop";
  EXPECT_TRUE(engine->isPlaying());
  const float idlePitch = engine->pitch, idleVolume = engine->volume;
  EXPECT_LT(idlePitch, 0.8f) << "near idle as the match starts";

  Input::setAxisOverride("Vertical", 1);
  std::vector<std::pair<float, float>> ride;  // speed, pitch
  for (int i = 0; i < 6; ++i) {
    step(20);
    ride.push_back({bike->speed, engine->pitch});
  }
  EXPECT_GT(ride.back().first, 20.f);
  EXPECT_GT(ride.back().second, idlePitch + 0.3f) << "riding is well above idle";
  EXPECT_GT(engine->volume, idleVolume) << "and louder";
  // Faster is higher: the fastest moment of the ride has the highest note.
  auto fastest = std::max_element(ride.begin(), ride.end());
  for (auto& r : ride) EXPECT_LE(r.second, fastest->second + 1e-4f) << "at " << r.first << " km/h";
  EXPECT_GT(fastest->second, ride.front().second + 0.2f);

  Input::setAxisOverride("Vertical", 0);
  const float fullPitch = engine->pitch;
  step(60);
  EXPECT_LT(engine->pitch, fullPitch) << "off the throttle the revs drop";

  auto* hud = TrovikGamePlayUIManager::instance();
  ASSERT_NE(hud, nullptr);
  hud->pauseButtonPressed();
  step(10);
  EXPECT_FALSE(engine->isPlaying()) << "paused, the engine holds";
  hud->pauseButtonPressed();
  step(10);
  EXPECT_TRUE(engine->isPlaying()) << "and comes back on resume";
}
