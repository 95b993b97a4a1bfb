// The arena menu's rules, on the real menu scene with the shipped catalogue:
// prices against gold and experience, what selecting equips, the unlock
// notice, section and level locks, the quick list, the panel switcher, the
// settings, and every resource the menus and the match load by name.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "arena_menus/ArenaSelectionPanelHandler.h"
#include "arena_menus/ArenaSelectionUICell.h"
#include "arena_menus/GaragePanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuDataLoader.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SectionPopup.h"
#include "arena_menus/SettingHandler.h"
#include "arena_menus/SkinPanelHandler.h"
#include "arena_menus/SmallLevelCellUI.h"
#include "arena_menus/VehicleUIUnlockingManager.h"
#include "arena_menus/WeaponPanelHandler.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/SkinTextures.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Runs the arena menu's handlers against the real MainMenu scene, calling the methods behind the
// buttons and then checking the saved state, the scene objects and the save file. Every test gets
// its own world and its own temporary data folder, so purchases and unlocks do not carry over.
// SetUp has to finish first, because it waits for the stored data and fills gm and menu, which the
// helpers rely on. Tests set gold and experience, open a panel, act on its handler and look
// objects up by scene path. Changes that unfold over time need frames stepped before they are
// checked.
class ArenaMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGameTypes();
    // The configuration points at the temporary folder, which is where savedBytes() later looks
    // for the save.
    world = std::make_unique<World>(testing_support::testConfig(data.path));
    ASSERT_TRUE(world->loadSceneNow("MainMenu"));
    // The store becomes ready only after some frames, and the state read below depends on it.
    ASSERT_TRUE(testing_support::stepUntil(*world, [] {
      auto* store = GlobalDataHandler::Instance();
      return store && store->isReady;
    }));
    testing_support::stepFrames(*world, 2);
    gm = GlobalGameManager::Instance();
    ASSERT_NE(gm, nullptr);
    menu = MainMenuUIHandler::instance(*world);
    ASSERT_NE(menu, nullptr);
  }
  // Ends the world while the rest of the fixture still exists. gm and menu point into it and must
  // not be used afterwards.
  void TearDown() override { world.reset(); }

  GameStateController& gs() { return *gm->gameStateController; }
  // The state offers only adding, so the difference is added, and it may be negative: going from
  // 300 to 100 adds -200.
  void setXp(int points) { gs().addToCurrentXP(points - gs().getCurrentXP()); }
  void setGold(int gold) { gs().addToCoins(gold - gs().getCurrentCoins()); }
  // An object by its scene path, active or not.
  static GameObject* object(const std::string& path) {
    // Only the first name is looked up as a root and the rest is searched below it:
    // "Canvas/GaragePanel/Next" becomes "Canvas" and "GaragePanel/Next". A path without a slash is
    // the root itself.
    const size_t slash = path.find('/');
    GameObject* root = GameObject::find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
  }
  // Null when either the object or the component is missing, so callers that go on to use the
  // result depend on the path being right.
  template <class T>
  static T* at(const std::string& path) {
    GameObject* o = object(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  // False covers both a hidden object and a path that finds nothing.
  static bool active(const std::string& path) {
    GameObject* o = object(path);
    return o && o->activeInHierarchy();
  }
  // Takes the first text at or below the object, hidden ones included. A missing one returns its
  // own path in the message, so a failed comparison shows which label was not found.
  static std::string text(const std::string& path) {
    GameObject* o = object(path);
    auto* t = o ? o->getComponentInChildren<ui::Text>(true) : nullptr;
    return t ? t->getText() : "<missing " + path + ">";
  }
  // The live file once the frame's changes are written.
  std::string savedBytes() const {
    // Saving goes on apart from the caller, so the file is read only after the pending writes are
    // done. An unreadable file comes back as an empty string.
    world->flushSavesAndWait();
    return Files::readText(data.path / "GameStateData.plist").value_or("");
  }
  void frames(int n) { testing_support::stepFrames(*world, n); }

  // Declared before the world, so it is destroyed after it and the save folder outlasts everything
  // that may write there.
  testing_support::TempDir data;
  std::unique_ptr<World> world;
  GlobalGameManager* gm = nullptr;
  MainMenuUIHandler* menu = nullptr;
};

}  // namespace

// The rows run in order on one garage: the first two purchases are refused, which leaves the bike
// unbought for the third. In the first row 5000 gold would be plenty, so only the level can stop
// it; in the second the level is met and 1 gold is lacking.
TEST_F(ArenaMenu, BikesAreBoughtOnlyWithTheLevelAndTheGoldAndNeverChargedTwice) {
  // Volt Runner: 1500 gold, level 2.
  struct Case {
    int xp, gold;
    const char* tag;  // the text the garage shows for it
    bool bought;
    int goldAfter;
  } cases[] = {
      {100, 5000, "REQUIRES LEVEL 2", false, 5000},  // level 0: out of reach, however rich
      {300, 1499, "1500", false, 1499},              // level 2: for sale, one short
      {300, 1500, "1500", true, 0},                  // exactly enough
  };
  auto* garage = at<GaragePanelHandler>("Canvas/GaragePanel");
  ASSERT_NE(garage, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    setXp(c.xp);
    setGold(c.gold);
    menu->openPanel(static_cast<int>(PanelType::garagePanel));
    garage->carButtonClicked(1);
    // 250 only parts the rows: 100 points show the locked box with the level needed, 300 points
    // show the buy button with the price.
    if (c.xp < 250) {
      EXPECT_TRUE(active("Canvas/GaragePanel/AvailableAt"));
      EXPECT_EQ(text("Canvas/GaragePanel/AvailableAt/Buy"), c.tag);
      EXPECT_EQ(text("Canvas/GaragePanel/AvailableAt/Price"), "1500");
      EXPECT_FALSE(gs().isCarBought("vehicle_1"));
    } else {
      EXPECT_TRUE(active("Canvas/GaragePanel/BuyBike"));
      EXPECT_EQ(text("Canvas/GaragePanel/BuyBike/Buy"), c.tag);
    }
    // Pressed in the locked row too, since the handler itself has to refuse and not just the
    // hidden button.
    garage->buyBikePressed();
    EXPECT_EQ(gs().isCarBought("vehicle_1"), c.bought);
    EXPECT_EQ(gs().getCurrentCoins(), c.goldAfter);
  }
  // Bought, selected and equipped; a second press costs nothing.
  EXPECT_EQ(gs().getEquippedCarKey(), "vehicle_1");
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 1"));
  // Enough for a second purchase at 1500, so an unchanged balance shows that ownership stopped it
  // and not a lack of gold.
  setGold(2000);
  const std::string saved = savedBytes();
  garage->buyBikePressed();
  // Buying can be reached through two methods, and neither may charge for an owned bike or alter
  // the save.
  garage->BuyBikePlayerPressed();
  EXPECT_EQ(gs().getCurrentCoins(), 2000);
  EXPECT_EQ(savedBytes(), saved);
  // Browsing back onto the first bike equips it at once.
  garage->carButtonClicked(0);
  EXPECT_EQ(gs().getEquippedCarKey(), "vehicle_0");
}

// Follows one skin from preview to purchase. Looking at an unowned skin leaves Skin_0 equipped and
// blocks Next; buying it moves the equipped key, the save and the textures on the turntable
// together.
TEST_F(ArenaMenu, SelectingASkinEquipsItOnlyWhenItIsBoughtAndPositionZeroAlwaysAllowsNext) {
  auto* skins = at<SkinPanelHandler>("Canvas/GaragePanel");
  menu->openPanel(static_cast<int>(PanelType::garagePanel));
  skins->PlayerBikeToggle(1);
  skins->carButtonClicked(2);  // Glacier, 600, not bought
  EXPECT_EQ(gs().getEquippedSkinsKey("vehicle_0"), "Skin_0");
  EXPECT_TRUE(active("Canvas/GaragePanel/Tabs/Content/SkinBuy"));
  EXPECT_EQ(text("Canvas/GaragePanel/Tabs/Content/SkinBuy/Buy"), "BUY $600");
  EXPECT_FALSE(object("Canvas/GaragePanel/Next")->getComponent<ui::Button>()->interactable);
  // From skin 2, a move of -5 would land on -3.
  skins->carSelectionNavButtonPressed(-5);  // clamped to 0
  EXPECT_EQ(skins->currentBikeSkinIndex, 0);
  EXPECT_TRUE(object("Canvas/GaragePanel/Next")->getComponent<ui::Button>()->interactable);
  EXPECT_FALSE(active("Canvas/GaragePanel/Tabs/Content/SkinBuy"));

  // Buying: too little gold changes nothing; enough buys, saves and equips.
  skins->carButtonClicked(2);
  // One below the price of 600, the closest amount that must still be refused.
  setGold(599);
  skins->BuyBikePlayerPressed();
  EXPECT_FALSE(gs().isSkinBought("vehicle_0", "Skin_2"));
  setGold(600);
  skins->BuyBikePlayerPressed();
  EXPECT_EQ(gs().getCurrentCoins(), 0);
  EXPECT_TRUE(gs().isSkinBought("vehicle_0", "Skin_2"));
  EXPECT_EQ(gs().getEquippedSkinsKey("vehicle_0"), "Skin_2");
  EXPECT_NE(savedBytes().find("Skin_2"), std::string::npos) << "saved at once";
  // The bike on the turntable wears it.
  auto* model = object("Stage/Turntable/Bikes/Bike 0/Model")->getComponent<MeshRenderer>();
  auto tex = model->material()->getTexture("_MainTex");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->path, skins::bikeBodyTexture(0, 2));
  // Every body part of the model, not just the first.
  for (auto& part : model->materials) {
    auto m = part.get();
    auto t = m ? m->getTexture("_MainTex") : nullptr;
    if (t && t->path.starts_with("BikesTex/")) {
      EXPECT_EQ(t->path, skins::bikeBodyTexture(0, 2));
    }
  }
}

TEST_F(ArenaMenu, WeaponsShowOnTheBikeEquipWhenBoughtAndCostTheirPriceOnce) {
  // Ownership is held both in the saved state and in the factory's model, so both are set by hand
  // before the gun is equipped.
  gs().buyThisWeapon("weapon_2");
  gm->WeaponFactory->getweaponModelControllerForKey("weapon_2")->weaponModel.isWeaponBought = true;
  gs().setEquippedWeapon("weapon_2");
  auto* skins = at<SkinPanelHandler>("Canvas/GaragePanel");
  auto* weapons = at<WeaponPanelHandler>("Canvas/GaragePanel/Tabs/Content/Weapons");
  menu->openPanel(static_cast<int>(PanelType::garagePanel));
  skins->PlayerBikeToggle(3);
  // The weapons tab opens on the equipped gun, not on the first one.
  EXPECT_EQ(weapons->currentWeaponIndex, 2);
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 0/Weapons/Weapon 2"));
  EXPECT_FALSE(active("Stage/Turntable/Bikes/Bike 0/Weapons/Weapon 0"));

  weapons->WeaponButtonClicked(1);  // Arc Repeater, 800, not bought: shown, not equipped
  EXPECT_EQ(text("Canvas/GaragePanel/Tabs/Content/Weapons/WeaponBuy"), "BUY $800");
  // Browsing changes only what the turntable shows; the equipped key waits for the purchase.
  EXPECT_EQ(gs().getEquippedWeaponKey(), "weapon_2");
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 0/Weapons/Weapon 1"));
  setGold(1000);
  weapons->buyWeaponPressed();
  // 1000 - 800 = 200, and the purchase also equips the gun.
  EXPECT_EQ(gs().getCurrentCoins(), 200);
  EXPECT_TRUE(gs().isWeaponBought("weapon_1"));
  EXPECT_EQ(gs().getEquippedWeaponKey(), "weapon_1");
  weapons->buyWeaponPressed();
  EXPECT_EQ(gs().getCurrentCoins(), 200) << "an owned gun is never charged again";
}

TEST_F(ArenaMenu, TheUnlockNoticeAnnouncesABikeByExperienceLevelOnce) {
  // The test adds the notice itself, on the scene's first root object, and then makes sure that
  // instance() finds this one.
  auto* notice = world->activeScene().rootObjects().front()->addComponent<VehicleUIUnlockingManager>();
  ASSERT_EQ(VehicleUIUnlockingManager::instance(*world), notice);
  // "UnlockXp" is a level: 2 points are not level 2, so nothing unlocks yet.
  setXp(2);
  ASSERT_LT(gs().getCurrentXPLevel(), 2);
  EXPECT_FALSE(notice->UnlockThisVehicle());
  // Enough experience for level 2 reaches Volt Runner's "UnlockXp" 2.
  for (int points = 2; gs().getCurrentXPLevel() < 2; points += 10) setXp(points);
  EXPECT_TRUE(notice->UnlockThisVehicle());
  EXPECT_TRUE(gm->carFactory->getCarModelControllerForKey("vehicle_1")->getIfAvailable());
  EXPECT_NE(savedBytes().find("vehicle_1"), std::string::npos);
  // The first call marked the bike as available, which is what keeps it from being announced
  // again.
  EXPECT_FALSE(notice->UnlockThisVehicle()) << "nothing new to announce";
  // Marks every bike as available, so that even 100000 points leave nothing to announce.
  for (auto& [key, car] : gm->carFactory->allCarModelControllers) car->AvailableThisCar();
  setXp(100000);
  EXPECT_FALSE(notice->UnlockThisVehicle());
}

// Walks through a section's popup: the level it opens on, a won level, a locked one before and
// after paying, and at last the start of a match. The order matters, because each step acts on the
// cell clicked last.
TEST_F(ArenaMenu, TheCampaignPopupPicksTheFirstPlayableLevelAndLocksHoldUntilPaidFor) {
  // With 1_0 won and 1_1 unlocked, the first level still to be played is 1_1, not the first in the
  // list.
  gm->levelFactory->unlockThisLevel("1_1");
  gm->levelFactory->setLevelIsWon("1_0", "true");
  auto* sections = at<SectionPanelHandler>("Canvas/SectionPanel");
  auto* popup = at<SectionPopup>("Canvas/SectionPanel/Popup");
  menu->openPanel(static_cast<int>(PanelType::sectionPanel));
  // The icons are not there as soon as the panel opens, so frames pass before they are counted.
  frames(120);
  ASSERT_EQ(sections->allIcons.size(), 3u) << "one icon per catalogue section";
  sections->SectionIcon_ButtonCallback(sections->allIcons[0].get());
  frames(40);
  // Opens on 1_1, the first unlocked level not yet won.
  ASSERT_TRUE(popup->isValidSelected);
  EXPECT_EQ(sections->selectedSection->getKey(), "1_1");
  EXPECT_EQ(text("Canvas/SectionPanel/Popup/Start/Label"), "PLAY MISSION");
  EXPECT_EQ(text("Canvas/SectionPanel/Popup/Info/ArenaName"), "Dock Run");
  EXPECT_TRUE(active("Canvas/SectionPanel/Popup/Levels/Viewport/Content/Level 1_0"));
  EXPECT_TRUE(active("Canvas/SectionPanel/Popup/Levels/Viewport/Content/Level 1_3/Lock"));

  // Looks a level's cell up by its key. The cells are found below the popup, so it has to be open
  // first.
  auto cell = [](const char* key) {
    return at<SmallLevelCellUI>(std::string("Canvas/SectionPanel/Popup/Levels/Viewport/Content/Level ") + key);
  };
  // The won level is offered for a replay.
  cell("1_0")->OnThumbnailClick();
  EXPECT_EQ(text("Canvas/SectionPanel/Popup/Start/Label"), "REPLAY MISSION");
  // A locked level: the unlock button, a grey start that does nothing.
  cell("1_3")->OnThumbnailClick();
  EXPECT_TRUE(active("Canvas/SectionPanel/Popup/Unlock"));
  EXPECT_FALSE(popup->isValidSelected);
  EXPECT_EQ(popup->StartMissionImage->currentSprite(), popup->GraySprite.get());
  // Kept so that the refused start can be shown to leave the selected level alone as well as the
  // scene.
  const std::string before = gs().getCurrentlySelectedLevel();
  sections->startMissionButtonPressed();
  // Gives a scene change time to show, had one been started.
  frames(2);
  EXPECT_EQ(world->activeScene().name(), "MainMenu");
  EXPECT_EQ(gs().getCurrentlySelectedLevel(), before);
  // Unlocking costs the level's price: not with 279 gold, with 280.
  setGold(279);
  sections->UnlockThisLevel();
  EXPECT_FALSE(gm->levelFactory->isLevelUnlocked("1_3"));
  setGold(280);
  sections->UnlockThisLevel();
  EXPECT_TRUE(gm->levelFactory->isLevelUnlocked("1_3"));
  EXPECT_EQ(gs().getCurrentCoins(), 0);
  EXPECT_NE(savedBytes().find("1_3"), std::string::npos);
  EXPECT_FALSE(active("Canvas/SectionPanel/Popup/Unlock"));

  // Replaying the won level selects it and goes to the match.
  cell("1_0")->OnThumbnailClick();
  sections->startMissionButtonPressed();
  EXPECT_EQ(gs().getCurrentlySelectedLevel(), "1_0");
  // Loading the arena takes some frames. The result of the wait is not used, since the next line
  // checks the scene and prints its name on failure.
  testing_support::stepUntil(*world, [&] { return world->activeScene().name() == "Arena"; });
  EXPECT_EQ(world->activeScene().name(), "Arena");
}

TEST_F(ArenaMenu, TheStartDialogNamesTheHeatOnceTheTutorialIsDone) {
  // Set before the dialog opens, because this value decides between the versus card and the
  // tutorial card.
  Prefs::setInt("Tutorial", 1);
  auto* sections = at<SectionPanelHandler>("Canvas/SectionPanel");
  menu->openPanel(static_cast<int>(PanelType::sectionPanel));
  // Runs the dialog's coroutine directly, without going through the popup. Level numbers count
  // from 0 and heats from 1, so 1_3 is shown as Heat 4.
  sections->startCoroutine(sections->OnEnableStartMissionPanel(gm->levelFactory->getLevelControllerByKey("1_3")));
  frames(40);
  EXPECT_EQ(text("Canvas/SectionPanel/StartDialog/Card/Heading"), "Heat 4 : Container Maze");
  EXPECT_TRUE(active("Canvas/SectionPanel/StartDialog/Card/Versus"));
  EXPECT_FALSE(active("Canvas/SectionPanel/StartDialog/Card/Tutorial"));
}

TEST_F(ArenaMenu, TheQuickListShowsTheSectionBeingPlayedAndSkipsNothingItLacks) {
  // Selected before the panel opens, since the list is built from this level's section: 2_3 brings
  // up 2_0 to 2_5.
  gs().setSelectedLevel("2_3");
  menu->openPanel(static_cast<int>(PanelType::arenaPanel));
  frames(60);
  auto* list = at<ArenaSelectionPanelHandler>("Canvas/ArenaPanel");
  ASSERT_EQ(list->selectionUICells.size(), 6u);
  for (size_t i = 0; i < list->selectionUICells.size(); ++i)
    EXPECT_EQ(list->selectionUICells[i]->levelKey, "2_" + std::to_string(i));
  // Locked levels offer no play button.
  EXPECT_FALSE(list->selectionUICells[0]->playNowBtn->activeSelf());
  gm->levelFactory->unlockThisLevel("2_0");
  // Unlocking changes the factory's data only; the cells show it once their buttons are refreshed.
  list->resetAllButtonStates();
  EXPECT_TRUE(list->selectionUICells[0]->playNowBtn->activeSelf());
  // Playing from the list moves the selection from 2_3 to this cell's level.
  list->selectionUICells[0]->playButtonPressed();
  EXPECT_EQ(gs().getCurrentlySelectedLevel(), "2_0");
  EXPECT_TRUE(menu->arenaSelectPressed);
}

TEST_F(ArenaMenu, ThePanelSwitcherKeepsToItsPanelsAndTheTurntable) {
  // Compared after the call below, so a number that names no panel is seen to add no report and to
  // leave the current panel as it was.
  const size_t pushed = gm->analyticsScreenFlowReporting.size();
  menu->openPanel(5);
  EXPECT_EQ(gm->analyticsScreenFlowReporting.size(), pushed) << "no panel 5, no report";
  EXPECT_EQ(menu->currentPanel, PanelType::mainPanel);
  menu->openPanel(static_cast<int>(PanelType::arenaPanel));
  EXPECT_FALSE(active("Stage/Turntable"));
  EXPECT_EQ(gm->analyticsScreenFlowReporting.top(), "arenaPanel");
  menu->openPanel(static_cast<int>(PanelType::mainPanel));
  EXPECT_TRUE(active("Stage/Turntable/Bikes/Bike 0"));
  // The campaign's garage button leads back to the campaign.
  menu->openPanel(static_cast<int>(PanelType::sectionPanel));
  // Going to the garage from here makes the campaign the place to return to, so navigateBack()
  // leads there and not to the main panel.
  at<SectionPanelHandler>("Canvas/SectionPanel")->OnGarageClick();
  EXPECT_EQ(menu->currentPanel, PanelType::garagePanel);
  menu->navigateBack();
  EXPECT_EQ(menu->currentPanel, PanelType::sectionPanel);
  EXPECT_FALSE(menu->isGamePlay);
}

// In a fresh data folder both aids start switched on. Turning one off has to reach the stored
// value and the static getter while the other stays on.
TEST_F(ArenaMenu, SettingsStartOnAndRememberAutoAim) {
  auto* settings = SettingHandler::instance(*world);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->AutoAimToggle->isOn);
  EXPECT_TRUE(settings->AutoShootToggle->isOn);
  settings->AutoAimToggle->setIsOn(false);
  // The default of -1 tells a stored 0 apart from a value that was not written at all.
  EXPECT_EQ(Prefs::getInt("autoAim", -1), 0);
  EXPECT_FALSE(SettingHandler::GetAutoAim());
  EXPECT_TRUE(SettingHandler::GetAutoShoot());
  // The click source starts at the sound manager's effect level (full until
  // the player lowers it), and follows the effects slider.
  EXPECT_FLOAT_EQ(menu->ButtonAS->volume, 1.f);
  settings->OnSfxChange(0.7f);
  EXPECT_FLOAT_EQ(menu->ButtonAS->volume, 0.7f);
}

// Every resource a Part loads by a name built from the catalogue exists.
TEST_F(ArenaMenu, EveryResourceTheCatalogueNamesExists) {
  // Collects every missing name and reports them together at the end, so one run shows the whole
  // list.
  std::vector<std::string> missing;
  auto sprite = [&](const std::string& path) {
    if (Resources::locate(typeid(Sprite), path).empty()) missing.push_back("sprite " + path);
  };
  auto texture = [&](const std::string& path) {
    if (Resources::locate(typeid(Texture), path).empty()) missing.push_back("texture " + path);
  };
  for (auto& [key, car] : gm->carFactory->allCarModelControllers) {
    // Paths are built from the catalogue index, not from the map key, and each skin is numbered by
    // its position in the list.
    const int v = car->getCarIndex();
    for (size_t s = 0; s < car->getAllSkins().size(); ++s) {
      texture(skins::bikeBodyTexture(v, int(s)));
      texture(skins::bikeTrimTexture(v, int(s)));
      sprite(skins::bikeThumbnail(v, int(s)));
    }
  }
  for (auto& [key, rider] : gm->playerFactory->allPlayerModelControllers)
    for (size_t s = 0; s < rider->getAllSkins().size(); ++s) {
      texture(skins::riderTexture(rider->getPlayerIndex(), int(s)));
      sprite(skins::riderThumbnail(rider->getPlayerIndex(), int(s)));
    }
  for (auto& [key, weapon] : gm->WeaponFactory->allweaponModelControllers)
    sprite("Weapons/Thumbnail/" + std::to_string(weapon->getWeaponIndex()));
  for (auto& [key, level] : gm->levelFactory->allLevelModelControllers) {
    sprite("LevelThumbs/" + level->getKey());
    sprite("LevelThumbs/" + level->getArenaImageId());
    sprite("HenchManThumb/" + level->getHenchManThumbId());
  }
  for (auto& [key, section] : gm->sectionFactory->allLevelModelControllers) {
    sprite("SectionSprites/criminal_" + key);
    sprite("HenchManThumb/" + gm->sectionFactory->getBossThumbForSection(key));
  }
  // Without any levels the loop above would check nothing and still pass.
  EXPECT_FALSE(gm->levelFactory->allLevelModelControllers.empty());
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  // The display objects: one per catalogue bike and rider, a mount per gun.
  EXPECT_EQ(menu->allBikes.size(), gm->carFactory->allCarModelControllers.size());
  EXPECT_EQ(menu->allRiders.size(), gm->playerFactory->allPlayerModelControllers.size());
}

// Takes a rider through the same rules as the bikes: refused by level, then bought, then not
// charged again.
TEST_F(ArenaMenu, RidersAreOfferedByLevelAndBoughtWithGold) {
  auto* garage = at<GaragePanelHandler>("Canvas/GaragePanel");
  menu->openPanel(static_cast<int>(PanelType::garagePanel));
  garage->showBikeSide(false);
  EXPECT_TRUE(active("Canvas/GaragePanel/RiderList"));
  EXPECT_FALSE(active("Canvas/GaragePanel/BikeList"));
  // Rhea: 2500 gold from level 4.
  setGold(10000);
  garage->playerButtonClicked(1);
  EXPECT_EQ(text("Canvas/GaragePanel/RiderLocked/Buy"), "REQUIRES LEVEL 4");
  garage->BuyBikePlayerPressed();
  EXPECT_FALSE(gs().isPlayerBought("player_1"));
  EXPECT_EQ(gs().getCurrentCoins(), 10000);
  setXp(800);  // level 4
  // Clicked again so that the panel is drawn for the new level and offers the rider for sale.
  garage->playerButtonClicked(1);
  EXPECT_EQ(text("Canvas/GaragePanel/BuyRider/Buy"), "BUY $2500");
  garage->BuyBikePlayerPressed();
  EXPECT_TRUE(gs().isPlayerBought("player_1"));
  EXPECT_EQ(gs().getEquippedPlayerKey(), "player_1");
  // 10000 - 2500 = 7500, which would still pay for a second purchase, so the unchanged balance
  // below is due to ownership.
  EXPECT_EQ(gs().getCurrentCoins(), 7500);
  EXPECT_TRUE(active("Stage/Turntable/Riders/Rider 1"));
  garage->BuyBikePlayerPressed();
  EXPECT_EQ(gs().getCurrentCoins(), 7500) << "an owned rider is never charged again";
}

// The number after the underscore picks from the list and the section plays no part: 1_1 shows b,
// 2_0 shows a, and 1_5 lies beyond the two objects, so nothing is shown and a message is logged.
TEST_F(ArenaMenu, ALevelObjectIsShownOnlyWhenTheListHasOne) {
  GameObject* a = GameObject::create("A");
  GameObject* b = GameObject::create("B");
  a->setActive(false);
  b->setActive(false);
  auto* chooser = GameObject::create("Chooser")->addComponent<EnableObjectBasedOnLevelNumber>();
  chooser->objects = {a, b};
  struct Case {
    const char* level;
    bool aShown, bShown;
  } cases[] = {{"1_1", false, true}, {"1_5", false, false}, {"2_0", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Both are hidden before each row, so an object shown by the row before cannot count for this
    // one.
    a->setActive(false);
    b->setActive(false);
    gs().setSelectedLevel(c.level);
    // Made anew for each row, so the message checked below comes from this call to Start().
    Log::Capture cap;
    chooser->Start();
    EXPECT_EQ(a->activeSelf(), c.aShown);
    EXPECT_EQ(b->activeSelf(), c.bShown);
    // The message has to appear exactly when neither object is shown.
    EXPECT_EQ(cap.contains("no object for level number"), !c.aShown && !c.bShown);
  }
}
