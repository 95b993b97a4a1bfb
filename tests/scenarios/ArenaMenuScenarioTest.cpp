// The arena menu scene played headless through a player's taps: purchases in
// the garage reach the saved state at once and survive a restart, the
// campaign's level travels into the match, and the HUD shows the gold the
// player comes back with.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "arena_menus/GaragePanelHandler.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "state/MatHandler.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SectionPopup.h"
#include "engine/Files.h"
#include "engine/plist/Plist.h"
#include "engine/ui/InputScript.h"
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
  void TearDown() override { world.reset(); }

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
  void tap(const std::string& target) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_TRUE(player->load(R"([{"tap": ")" + target + R"("}, {"wait": 5}])", "tap"));
    for (int i = 0; i < 200 && !player->finished(); ++i) world->step(1.0 / 60.0);
    EXPECT_EQ(player->failures(), 0) << target;
  }
  game::GameStateController& state() { return *game::GlobalGameManager::Instance()->gameStateController; }
  fs::path stateFile() const { return data.path / "GameStateData.plist"; }
  std::string stateBytes() const { return Files::readText(stateFile()).value_or(""); }
  // The saved document, read back from disk.
  game::Hashtable saved() const {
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
  // A first-time player's first match is the tutorial heat.
  EXPECT_EQ(text("Canvas/SectionPanel/StartDialog/Card/Heading"), "Tutorial");
  tap("Canvas/SectionPanel/StartDialog/Card/Play");
  EXPECT_TRUE(game::GlobalGameManager::Instance()->isTutorialLevel);
  ASSERT_TRUE(testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; }));
  EXPECT_EQ(game::state::text(saved(), "selectedLevel"), "1_0");
  EXPECT_EQ(state().getCurrentlySelectedLevel(), "1_0");
  EXPECT_FALSE(active("PermanentUI/HUD/Bar")) << "no menu HUD over the match";
  EXPECT_FALSE(active("PermanentUI/Loading")) << "the loading screen goes with the scene change";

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
