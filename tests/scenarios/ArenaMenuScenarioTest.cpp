// The arena menu scene played headless through a player's taps: purchases in
// the garage reach the saved state at once and survive a restart, the
// campaign's level travels into the match, and the HUD shows the gold the
// player comes back with.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "support/ArenaAutopilot.h"
#include "arena_menus/GaragePanelHandler.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "state/MatHandler.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SectionPopup.h"
#include "engine/Files.h"
#include "services/CindralAdsHelperClass.h"
#include "services/LocalAdProvider.h"
#include "services/ProductSettings.h"
#include "engine/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/plist/Plist.h"
#include "engine/ui/InputScript.h"
#include "engine/video/VideoPlayer.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using testing_support::TempDir;

namespace {

class ArenaMenuScenario : public ::testing::Test {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override {
    Input::clearAxisOverride("Horizontal");
    Input::clearAxisOverride("Vertical");
    world.reset();
  }

  // A fresh start of the program on the same data folder, straight into the
  // arena menu; returns once the catalogue and the state are loaded.
  void launch() {
    world.reset();
    world = std::make_unique<World>(testing_support::testConfig(data.path));
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    ASSERT_TRUE(testing_support::stepUntil(*world, [] {
      auto* store = game::GlobalDataHandler::Instance();
      return store && store->isReady;
    }));
    testing_support::stepFrames(*world, 2);
  }
  void play(const std::string& name, int maxFrames = 3000) {
    auto text = Files::readText(fs::path(EXCAVATOR_SOURCE_DIR) / "tests/scenarios/scripts" / name);
    ASSERT_TRUE(text) << name;
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->load(*text, name));
    for (int i = 0; i < maxFrames && !player->finished(); ++i) world->step(1.0 / 60.0);
    EXPECT_TRUE(player->finished()) << name << " did not finish";
    EXPECT_EQ(player->failures(), 0) << name;
  }
  void steps(const std::string& json) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_TRUE(player->load(json, "steps"));
    for (int i = 0; i < 600 && !player->finished(); ++i) world->step(1.0 / 60.0);
    EXPECT_EQ(player->failures(), 0) << json;
  }
  void tap(const std::string& target) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_TRUE(player->load(R"([{"tap": ")" + target + R"("}, {"wait": 5}])", "tap"));
    for (int i = 0; i < 200 && !player->finished(); ++i) world->step(1.0 / 60.0);
    EXPECT_EQ(player->failures(), 0) << target;
  }
  game::GameStateController& state() { return *game::GlobalGameManager::Instance()->gameStateController; }
  fs::path stateFile() const { return data.path / "GameStateData.plist"; }
  std::string stateBytes() const {
    engine::World::current().flushSavesAndWait();
    return Files::readText(stateFile()).value_or("");
  }
  // The saved document, read back from disk once the frame's changes are written.
  game::Hashtable saved() const {
    engine::World::current().flushSavesAndWait();
    auto r = plist::readFile(stateFile());
    EXPECT_TRUE(r.ok()) << r.error;
    return r.ok() ? r.value->asDict() : game::state::newTable();
  }
  static std::string text(const char* path) {
    GameObject* o = GameObject::find(path);
    auto* t = o ? o->getComponent<ui::Text>() : nullptr;
    return t ? t->getText() : "<missing " + std::string(path) + ">";
  }
  static bool active(const char* path) {
    GameObject* o = GameObject::find(path);
    return o && o->activeInHierarchy();
  }

  TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(ArenaMenuScenario, BuyingBikeSkinAndGunIsSavedAtOnceChargedOnceAndKeptAfterARestart) {
  launch();
  // A player with a few matches behind them: level 2 and 5000 gold.
  state().addToCurrentXP(300 - state().getCurrentXP());
  state().addToCoins(5000 - state().getCurrentCoins());
  ASSERT_EQ(state().getCurrentXPLevel(), 2);

  play("arena_garage_purchases.json");
  // Volt Runner 1500, its Sunset paint 500, the Arc Repeater 800.
  game::Hashtable doc = saved();
  EXPECT_EQ(game::state::text(doc, "gold"), "2200");
  EXPECT_EQ(game::state::text(doc, "equippedCar"), "vehicle_1");
  EXPECT_EQ(game::state::text(doc, "equippedWeapon"), "weapon_1");
  game::Hashtable bought = game::state::dict(doc, "isBought");
  EXPECT_TRUE(game::state::has(bought, "vehicle_1"));
  EXPECT_TRUE(game::state::has(bought, "weapon_1"));
  EXPECT_EQ(game::state::text(game::state::dict(game::state::dict(doc, "upgradedCars"), "vehicle_1"), "equippedSkin"),
            "Skin_1");
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), "2200") << "the HUD follows every purchase";
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 1"));
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 1/Weapons/Weapon 1"));

  // A second press on an owned bike, and a gun the gold cannot pay for,
  // leave the saved document as it is.
  const std::string before = stateBytes();
  tap("Canvas/GaragePanel/Tabs/Buttons/Weapons");  // closes the gun tab
  tap("Canvas/GaragePanel/BikeList/Viewport/Content/Cell 1");
  game::GaragePanelHandler* garage = GameObject::find("Canvas/GaragePanel")->getComponent<game::GaragePanelHandler>();
  garage->buyBikePressed();
  tap("Canvas/GaragePanel/Tabs/Buttons/Weapons");
  tap("Canvas/GaragePanel/Tabs/Content/Weapons/WeaponList/Viewport/Content/Cell 3");
  ASSERT_TRUE(active("Canvas/GaragePanel/Tabs/Content/Weapons/WeaponBuy"));
  EXPECT_EQ(text("Canvas/GaragePanel/Tabs/Content/Weapons/WeaponBuy/Buy"), "BUY $5000");
  tap("Canvas/GaragePanel/Tabs/Content/Weapons/WeaponBuy");
  EXPECT_EQ(stateBytes(), before);
  EXPECT_EQ(state().getCurrentCoins(), 2200);

  // The program starts again: the purchases and the equipment are all there.
  launch();
  EXPECT_EQ(state().getCurrentCoins(), 2200);
  EXPECT_EQ(state().getEquippedCarKey(), "vehicle_1");
  EXPECT_EQ(state().getEquippedSkinsKey("vehicle_1"), "Skin_1");
  EXPECT_EQ(state().getEquippedWeaponKey(), "weapon_1");
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 1")) << "the equipped bike is on the turntable";
  EXPECT_FALSE(active("Stage/Turntable/Bikes/Bike 0"));
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 1/Weapons/Weapon 1"));
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), "2200");
}

TEST_F(ArenaMenuScenario, ACampaignLevelTravelsIntoTheMatchAndTheRewardShowsBackInTheMenu) {
  launch();
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), "1000");
  play("arena_campaign_to_match.json");
  // Even a first-time player's first heat is a match against riders: the
  // tutorial is the tutorial panel's, and the dialog records it as done.
  EXPECT_EQ(text("Canvas/SectionPanel/StartDialog/Card/Heading"), "Heat 1 : First Light");
  EXPECT_EQ(Prefs::getInt("Tutorial", 0), 1);
  tap("Canvas/SectionPanel/StartDialog/Card/Play");
  EXPECT_FALSE(game::GlobalGameManager::Instance()->isTutorialLevel);
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; }));
  EXPECT_EQ(game::state::text(saved(), "selectedLevel"), "1_0");
  EXPECT_EQ(state().getCurrentlySelectedLevel(), "1_0");
  EXPECT_FALSE(active("PermanentUI/HUD/Bar")) << "no menu HUD over the match";
  EXPECT_FALSE(active("PermanentUI/Loading")) << "the loading screen goes with the scene change";
  // The match's lives box shows the lives the menu showed, and follows the
  // saved count when it changes mid-match.
  const std::string lives = std::to_string(state().getCurrentLives());
  EXPECT_TRUE(testing_support::stepUntil(*world, [&] { return text("HUD/Lives/Value") == lives; }))
      << "HUD shows " << text("HUD/Lives/Value") << ", the menu " << lives;
  state().addToCurrentLives(3);
  const std::string raised = std::to_string(state().getCurrentLives());
  EXPECT_TRUE(testing_support::stepUntil(*world, [&] { return text("HUD/Lives/Value") == raised; }))
      << "HUD shows " << text("HUD/Lives/Value") << " after the lives went up to " << raised;

  // The match pays its reward (the arena does this when the heat is won).
  state().addToCoins(150);
  SceneManager::loadScene(std::string("MainMenu"));
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "MainMenu"; }));
  testing_support::stepFrames(*world, 3);
  EXPECT_TRUE(active("PermanentUI/HUD/Bar"));
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), "1150");
  // One overlay: the copy in the reloaded scene gave way to the first.
  int overlays = 0;
  for (GameObject* g : GameObject::allObjects())
    if (g->getComponent<game::PermenentUIPanelHandler>() && !g->destroyRequested()) ++overlays;
  EXPECT_EQ(overlays, 1);
}

TEST_F(ArenaMenuScenario, TheWayInIsTheExcavatorMenusLightArenaButtonAndTheWayBackLeadsThere) {
  world = std::make_unique<World>(testing_support::testConfig(data.path));
  ASSERT_TRUE(world->loadSceneNow("VXMainMenu"));
  testing_support::stepFrames(*world, 30);
  tap("Canvas/MainPanel/Side/Arena");
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "MainMenu"; }));
  ASSERT_TRUE(testing_support::stepUntil(*world, [] {
    auto* store = game::GlobalDataHandler::Instance();
    return store && store->isReady;
  }));
  testing_support::stepFrames(*world, 30);
  // The back key goes back from a panel, and leaves from home.
  tap("Canvas/MainPanel/Buttons/Garage");
  EXPECT_TRUE(active("Canvas/GaragePanel"));
  tap("PermanentUI/HUD/Bar/Back");
  EXPECT_TRUE(active("Canvas/MainPanel"));
  EXPECT_FALSE(active("PermanentUI/HUD/Bar/Back")) << "home has no back button";
  tap("Canvas/MainPanel/Buttons/Exit");
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "VXMainMenu"; }));
  EXPECT_FALSE(active("PermanentUI/HUD/Bar")) << "the arena HUD stays out of the excavator menu";
}

TEST_F(ArenaMenuScenario, TheSettingsCardMutesAndLevelsTheSoundBusesAndTheyStaySoAfterARestart) {
  launch();
  game::SoundManager* sound = game::SoundManager::instance();
  ASSERT_NE(sound, nullptr);
  AudioSource* music = GameObject::find("Audio/Music")->getComponent<AudioSource>();
  AudioSource* sfx = GameObject::find("Audio/Sfx")->getComponent<AudioSource>();
  // The settings act on the buses, so the bikes' own sources follow them too.
  auto bus = [] { return AudioSystem::current(); };
  const float musicBase = music->volume, sfxBase = sfx->volume;
  ASSERT_GT(musicBase, 0.f);
  EXPECT_EQ(music->bus, AudioBus::Music);
  EXPECT_EQ(sfx->bus, AudioBus::Effects);
  EXPECT_FALSE(bus()->busMuted(AudioBus::Music));

  tap("PermanentUI/HUD/Bar/Settings");
  ASSERT_TRUE(active("PermanentUI/HUD/Settings"));
  // The card opens showing what the sound manager holds: both on, full.
  auto* musicBox = GameObject::find("PermanentUI/HUD/Settings/Card/Music/Box")->getComponent<ui::Toggle>();
  auto* musicBar = GameObject::find("PermanentUI/HUD/Settings/Card/Music/Track")->getComponent<ui::Slider>();
  auto* sfxBar = GameObject::find("PermanentUI/HUD/Settings/Card/Effects/Track")->getComponent<ui::Slider>();
  EXPECT_TRUE(musicBox->isOn);
  EXPECT_FLOAT_EQ(musicBar->value(), 1.f);

  tap("PermanentUI/HUD/Settings/Card/Music/Box");
  EXPECT_FALSE(sound->musicEnabled());
  EXPECT_TRUE(bus()->busMuted(AudioBus::Music)) << "music off silences the music bus";
  EXPECT_FALSE(bus()->busMuted(AudioBus::Effects));
  EXPECT_TRUE(sound->effectsEnabled()) << "effects are switched apart from music";
  EXPECT_EQ(Prefs::getInt("isMusicOff", 0), 1) << "one music switch for the whole game";

  steps(R"([{"tap": "PermanentUI/HUD/Settings/Card/Effects/Track", "at": [0.25, 0.5]}, {"wait": 3}])");
  const float level = sfxBar->value();
  EXPECT_GT(level, 0.1f);
  EXPECT_LT(level, 0.4f);
  EXPECT_FLOAT_EQ(sound->effectsLevel(), level);
  EXPECT_FLOAT_EQ(bus()->busVolume(AudioBus::Effects), level);
  EXPECT_FLOAT_EQ(sfx->volume, sfxBase) << "the source keeps the level its scene gave it";
  tap("PermanentUI/HUD/Settings/Card/Effects/Box");
  EXPECT_TRUE(bus()->busMuted(AudioBus::Effects));
  tap("PermanentUI/HUD/Settings/Card/Close");

  // A new start: the sound manager wakes with the stored settings, and the
  // card opens showing them.
  launch();
  music = GameObject::find("Audio/Music")->getComponent<AudioSource>();
  sfx = GameObject::find("Audio/Sfx")->getComponent<AudioSource>();
  EXPECT_TRUE(bus()->busMuted(AudioBus::Music));
  EXPECT_TRUE(bus()->busMuted(AudioBus::Effects));
  EXPECT_FLOAT_EQ(bus()->busVolume(AudioBus::Effects), level);
  EXPECT_FLOAT_EQ(music->volume, musicBase);
  tap("PermanentUI/HUD/Bar/Settings");
  EXPECT_FALSE(GameObject::find("PermanentUI/HUD/Settings/Card/Music/Box")->getComponent<ui::Toggle>()->isOn);
  EXPECT_FALSE(GameObject::find("PermanentUI/HUD/Settings/Card/Effects/Box")->getComponent<ui::Toggle>()->isOn);
  EXPECT_NEAR(GameObject::find("PermanentUI/HUD/Settings/Card/Effects/Track")->getComponent<ui::Slider>()->value(),
              level, 1e-4);
  // Switching music back on brings it back at its level.
  tap("PermanentUI/HUD/Settings/Card/Music/Box");
  EXPECT_FALSE(bus()->busMuted(AudioBus::Music));
}

// A player with no lives left meets the lives panel instead of the match, and
// gets lives there from a rewarded video or for gold; the counter opens the
// same panel from any screen.
TEST_F(ArenaMenuScenario, WithNoLivesTheRideOpensTheLivesPanelWhereAVideoOrGoldBuysMore) {
  launch();
  state().addToCurrentLives(-state().getCurrentLives());
  ASSERT_EQ(state().getCurrentLives(), 0);
  const int gold0 = state().getCurrentCoins();
  ASSERT_GE(gold0, 300);
  play("arena_campaign_to_match.json");
  tap("Canvas/SectionPanel/StartDialog/Card/Play");
  testing_support::stepFrames(*world, 30);
  EXPECT_EQ(world->activeScene().name(), "MainMenu") << "no match without a life";
  ASSERT_TRUE(active("PermanentUI/HUD/Lives"));
  EXPECT_EQ(text("PermanentUI/HUD/Lives/Card/Count"), "You have 0 lives");

  // No video ready (the ad service has not started): a notice, nothing given.
  tap("PermanentUI/HUD/Lives/Card/Ad");
  EXPECT_TRUE(active("PermanentUI/HUD/NoAd"));
  EXPECT_EQ(state().getCurrentLives(), 0);
  tap("PermanentUI/HUD/NoAd/Card/Close");
  EXPECT_FALSE(active("PermanentUI/HUD/NoAd"));

  // A video watched to the end gives two lives, once.
  game::CindralAdsHelperClass::Initialize(true);
  tap("PermanentUI/HUD/Lives/Card/Ad");
  EXPECT_TRUE(game::LocalAdProvider::instance().fullScreenIsRewarded());
  EXPECT_EQ(state().getCurrentLives(), 0) << "nothing before the video ends";
  testing_support::stepSeconds(*world, game::ProductSettings::get().ads.countdownSeconds + 1.0);
  testing_support::stepFrames(*world, 3);
  EXPECT_EQ(state().getCurrentLives(), 2);
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Lives/Value"), "2");
  EXPECT_EQ(text("PermanentUI/HUD/Lives/Card/Count"), "You have 2 lives");

  // Three lives for 300 gold, written to disk at once.
  tap("PermanentUI/HUD/Lives/Card/Buy");
  EXPECT_EQ(state().getCurrentLives(), 5);
  EXPECT_EQ(state().getCurrentCoins(), gold0 - 300);
  EXPECT_EQ(game::state::text(saved(), "lives"), "5");
  EXPECT_EQ(game::state::text(saved(), "gold"), std::to_string(gold0 - 300));
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), std::to_string(gold0 - 300));
  // Gold short of the price buys nothing.
  state().addToCoins(299 - state().getCurrentCoins());
  const std::string before = stateBytes();
  tap("PermanentUI/HUD/Lives/Card/Buy");
  EXPECT_EQ(stateBytes(), before);
  EXPECT_EQ(state().getCurrentLives(), 5);

  tap("PermanentUI/HUD/Lives/Card/Close");
  EXPECT_FALSE(active("PermanentUI/HUD/Lives"));
  tap("PermanentUI/HUD/Bar/Lives");
  EXPECT_TRUE(active("PermanentUI/HUD/Lives")) << "the lives counter opens the panel";
  tap("PermanentUI/HUD/Lives/Card/Close");
  // Every way into a match (the quick arena, the garage's ride) goes
  // through the same load, gated the same way.
  const int lives = state().getCurrentLives();
  state().addToCurrentLives(-lives);
  game::MainMenuUIHandler::instance(*world)->loadGamePlay();
  testing_support::stepFrames(*world, 10);
  EXPECT_EQ(world->activeScene().name(), "MainMenu");
  EXPECT_TRUE(active("PermanentUI/HUD/Lives"));
  tap("PermanentUI/HUD/Lives/Card/Close");
  state().addToCurrentLives(lives);
  // With lives, the start dialog's press rides.
  tap("Canvas/SectionPanel/StartDialog/Card/Play");
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; }));
}

// From the arena menu into a real match, won on the keys, and back: the
// match's pay shows on the persistent HUD and is on disk.
TEST_F(ArenaMenuScenario, AMatchWonOnTheKeysFromTheMenuBringsItsGoldBackToTheHud) {
  launch();
  Prefs::setInt("Tutorial", 1);  // past the tutorial: the campaign's first heat is an ordinary match
  const int gold0 = state().getCurrentCoins();
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), std::to_string(gold0));
  play("arena_campaign_to_match.json");
  Random::setSeed(7);
  tap("Canvas/SectionPanel/StartDialog/Card/Play");
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; }));
  EXPECT_FALSE(game::GlobalGameManager::Instance()->isTutorialLevel);
  // The gift popup, then the objective message.
  steps(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
            {"tap": "GlobalGiftManager/Gift Canvas/Close"},
            {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
            {"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 5}])");
  game::TrovikGameManager* gm = game::TrovikGameManager::instance();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->matchRunning());
  game::TrovikPlayerScript* rider = game::PlayerSpawnManager::instance()->player.get();
  ASSERT_NE(rider, nullptr);
  // Under a long shield this match is about the flags, not dodging trails.
  rider->setPlayerInvulnerable(1000);
  testing_support::ArenaAutopilot pilot;
  for (int frame = 0; frame < 60 * 240 && !gm->isGameOver && !rider->isDead; ++frame) {
    GameObject* target = rider->isFlagCarrier ? game::TrovikGoalManager::instance()->currentGoal.get()
                                              : game::TrovikFlagManager::instance()->currentFlag.get();
    auto* rb = rider->getComponent<Rigidbody>();
    if (target && target->activeInHierarchy())
      pilot.drive(rider->transform(), target->transform().position(), 1.f / 60.f,
                  rb ? glm::length(rb->velocity()) : 0.f);
    world->step(1.0 / 60.0);
  }
  pilot.release();
  ASSERT_TRUE(gm->isGameOver);
  ASSERT_TRUE(gm->isSuccess);
  steps(R"([{"waitFor": "Messages/Panel_Ok_Cross/ok", "timeout": 5}, {"wait": 30}, {"tap": "Messages/Panel_Ok_Cross/ok"},
            {"waitFor": "HUD/Rate Panel/No", "timeout": 5}, {"tap": "HUD/Rate Panel/No"},
            {"waitFor": "HUD/Level End Panel", "timeout": 5}, {"wait": 10}])");
  ASSERT_TRUE(gm->rewardsPaid());
  const int paidGold = state().getCurrentCoins();
  EXPECT_GT(paidGold, gold0);

  // Home, through whatever popups the win brings (level up, a vehicle).
  for (int i = 0; i < 8 && world->activeScene().name() != "MainMenu"; ++i) {
    if (active("HUD/Xp Popup/Ok"))
      tap("HUD/Xp Popup/Ok");
    else if (active("HUD/Vehicle Popup/Ok"))
      tap("HUD/Vehicle Popup/Ok");
    else if (active("HUD/Level End Panel/Home"))
      tap("HUD/Level End Panel/Home");
    else
      testing_support::stepFrames(*world, 10);
  }
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "MainMenu"; }));
  testing_support::stepFrames(*world, 5);
  EXPECT_TRUE(active("PermanentUI/HUD/Bar"));
  EXPECT_EQ(text("PermanentUI/HUD/Bar/Gold/Value"), std::to_string(paidGold));
  EXPECT_EQ(game::state::text(saved(), "gold"), std::to_string(paidGold));
}

// The tutorial is one tap away on the main panel: its video lesson with tips,
// then the tutorial heat, also after a heat's start dialog has been seen
// (which records the tutorial as done); SKIP goes straight to the heat.
TEST_F(ArenaMenuScenario, TheTutorialButtonPlaysTheLessonThenTheTutorialHeat) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "watched");
    launch();
    ASSERT_TRUE(active("Canvas/MainPanel/Buttons/Tutorial"));
    game::GlobalGameManager::Instance()->getIfTutorialDone();
    tap("Canvas/MainPanel/Buttons/Tutorial");
    ASSERT_TRUE(active("Canvas/TutorialPanel"));
    auto* video = GameObject::find("Canvas/TutorialPanel/Screen/Video")->getComponent<VideoPlayer>();
    if (skip) {
      steps(R"([{"wait": 60}, {"tap": "Canvas/TutorialPanel/Skip"}, {"wait": 2}])");
    } else {
      steps(R"([{"waitFor": "Canvas/TutorialPanel/Tips", "timeout": 5}, {"wait": 100}])");
      EXPECT_TRUE(video->isPlaying()) << "the lesson plays";
      EXPECT_EQ(text("Canvas/TutorialPanel/Tips/Text").rfind("The Objective", 0), 0u) << text("Canvas/TutorialPanel/Tips/Text");
    }
    ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; }, 60));
    EXPECT_TRUE(game::GlobalGameManager::Instance()->isTutorialLevel) << "into the tutorial heat";
  }
}

// The quick arena list is the same every time it is opened: its cards are
// back at full size, and their PLAY takes the player into the match.
TEST_F(ArenaMenuScenario, TheQuickArenaShowsItsCardsEveryTimeItIsOpened) {
  launch();
  const char* card = "Canvas/ArenaPanel/List/Viewport/Content/Arena 1_0";
  auto cardScale = [&] {
    GameObject* o = GameObject::find(card);
    return o ? o->transform().localScale().x : -1.f;
  };
  auto openAndCheck = [&] {
    tap("Canvas/MainPanel/Buttons/Arenas");
    ASSERT_TRUE(active("Canvas/ArenaPanel"));
    testing_support::stepSeconds(*world, 2.0);  // the cards grow in one after another
    ASSERT_TRUE(active(card));
    EXPECT_NEAR(cardScale(), 1.f, 1e-3) << "the card is drawn at full size";
    EXPECT_TRUE(active("Canvas/ArenaPanel/List/Viewport/Content/Arena 1_0/Play"));
  };
  {
    SCOPED_TRACE("first opening");
    openAndCheck();
  }
  tap("PermanentUI/HUD/Bar/Back");
  ASSERT_TRUE(active("Canvas/MainPanel"));
  {
    SCOPED_TRACE("after the HUD's back");
    openAndCheck();
  }
  steps(R"([{"key": "Escape"}, {"wait": 5}])");
  ASSERT_TRUE(active("Canvas/MainPanel"));
  {
    SCOPED_TRACE("after Escape");
    openAndCheck();
  }
  tap("Canvas/ArenaPanel/List/Viewport/Content/Arena 1_0/Play");
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; }));
  EXPECT_EQ(state().getCurrentlySelectedLevel(), "1_0");
}

// Back (Escape, the Android back key) closes the popup on top, as its own
// close button does, and leaves the scene and the panel under it as they are.
TEST_F(ArenaMenuScenario, BackClosesOnlyTheTopmostPopup) {
  struct Case {
    const char* name;
    const char* open;    // the input that opens the popup
    const char* popup;   // what back closes
    const char* under;   // the panel that stays
  };
  const Case cases[] = {
      {"settings from home", R"([{"tap": "PermanentUI/HUD/Bar/Settings"}, {"wait": 5}])", "PermanentUI/HUD/Settings",
       "Canvas/MainPanel"},
      {"lives", R"([{"tap": "PermanentUI/HUD/Bar/Lives"}, {"wait": 5}])", "PermanentUI/HUD/Lives", "Canvas/MainPanel"},
      {"settings over the garage",
       R"([{"tap": "Canvas/MainPanel/Buttons/Garage"}, {"wait": 10}, {"tap": "PermanentUI/HUD/Bar/Settings"},
           {"wait": 5}])",
       "PermanentUI/HUD/Settings", "Canvas/GaragePanel"},
      {"section popup",
       R"([{"tap": "Canvas/MainPanel/Buttons/Campaign"}, {"wait": 90}, {"tap": "Canvas/SectionPanel/Map/Content/Section 1"},
           {"waitFor": "Canvas/SectionPanel/Popup/Start", "timeout": 5}, {"wait": 40}])",
       "Canvas/SectionPanel/Popup", "Canvas/SectionPanel"},
      {"start dialog", nullptr, "Canvas/SectionPanel/StartDialog/Card", "Canvas/SectionPanel/Popup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launch();
    if (c.open)
      steps(c.open);
    else
      play("arena_campaign_to_match.json");
    ASSERT_TRUE(active(c.popup));
    steps(R"([{"key": "Escape"}, {"wait": 10}])");
    EXPECT_EQ(world->activeScene().name(), "MainMenu");
    EXPECT_FALSE(active(c.popup)) << "back closes the popup";
    EXPECT_TRUE(active(c.under)) << "and only the popup";
  }
  // A popup over a popup: the no-video notice over the lives panel.
  launch();
  steps(R"([{"tap": "PermanentUI/HUD/Bar/Lives"}, {"wait": 5}, {"tap": "PermanentUI/HUD/Lives/Card/Ad"}, {"wait": 5}])");
  ASSERT_TRUE(active("PermanentUI/HUD/NoAd"));
  steps(R"([{"key": "Escape"}, {"wait": 10}])");
  EXPECT_FALSE(active("PermanentUI/HUD/NoAd"));
  EXPECT_TRUE(active("PermanentUI/HUD/Lives"));
  steps(R"([{"key": "Escape"}, {"wait": 10}])");
  EXPECT_FALSE(active("PermanentUI/HUD/Lives"));
  EXPECT_EQ(world->activeScene().name(), "MainMenu");
  // With nothing open, back from home still leaves for the excavator menu.
  steps(R"([{"key": "Escape"}, {"wait": 5}])");
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "VXMainMenu"; }));
}
