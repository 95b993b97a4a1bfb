/*
 * Checks the player-state controller against a state table held in memory. Each test changes state
 * through the controller or edits `s.table` directly, then reads the table back as text.
 * `commit()` returns the running number of saves, so a test can tell a change that was written
 * from one that only lives in memory. `savedTable()` gives the saved document parsed again.
 * Changes made within one frame share a single save.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "StateFixtures.h"

using namespace game;
using state_test::MemoryState;

// Each row seeds one counter, applies one add, then checks memory, the save count and the written
// document. The last gold row would reach 2147484600, past the 32-bit limit of 2147483647, so it
// has to stop there.
TEST(GameStateCounters, AddSavesTheWholeStateAsText) {
  struct Case {
    const char* key;
    int start;
    int delta;
    const char* stored;
  };
  const Case cases[] = {
      {"gold", 200, -500, "-300"},  // gold has no lower bound
      {"gold", 200, 50, "250"},
      {"fuel", 200, -500, "0"},  // fuel and lives stop at 0
      {"fuel", 200, 25, "225"},
      {"lives", 3, -4, "0"},
      {"lives", 3, 2, "5"},
      {"gold", 2147483600, 1000, "2147483647"},  // saturates instead of wrapping
  };
  for (const auto& c : cases) {
    MemoryState s;
    // Seeded as text because the controller refuses a counter stored as a plist integer, even one
    // with a sensible value.
    s.table->set(c.key, PlistValue::string(std::to_string(c.start)));
    std::string key = c.key;
    if (key == "gold") s.gs.addToCoins(c.delta);
    if (key == "fuel") s.gs.addToNitro(c.delta);
    if (key == "lives") s.gs.addToCurrentLives(c.delta);
    EXPECT_EQ(s.text(c.key), c.stored) << c.key << " " << c.start << " + " << c.delta;
    EXPECT_EQ(s.commit(), 1);
    // On disk the counter is <string> text, like every counter.
    Hashtable savedDoc = s.savedTable();
    // `saved` points into the parsed table, so `savedDoc` has to stay in scope for as long as it
    // is used.
    const PlistValue* saved = savedDoc->find(c.key);
    ASSERT_TRUE(saved && saved->isString());
    EXPECT_EQ(saved->asString(), c.stored);
    // Compares raw text as well, including the single tab of a top-level entry, so a change in the
    // writer's layout fails here even when the parsed value is right.
    EXPECT_NE(s.saved.find(std::string("<key>") + c.key + "</key>\n\t<string>" + c.stored + "</string>"),
              std::string::npos);
  }
}

// Four adds, one per counter, run while the connection lives; the fifth runs after its scope has
// closed, so the count stays at 4.
TEST(GameStateCounters, CountersRefreshTheHud) {
  MemoryState s;
  int refreshed = 0;
  {
    // The subscription lasts as long as this object. Without a named variable it would end at once
    // and no add would be counted.
    engine::Connection hud = s.gs.refreshHud.connect([&] { ++refreshed; });
    s.gs.addToCoins(1);
    s.gs.addToNitro(1);
    s.gs.addToCurrentLives(1);
    s.gs.addToCurrentXP(1);
  }
  s.gs.addToCoins(1);  // the panel went: nothing is called
  EXPECT_EQ(refreshed, 4);
}

// Covers a missing key, text that is not a number, and a number of the wrong plist type. None
// falls back to a default: the getter throws.
TEST(GameStateCounters, MissingOrBadCountersAreErrors) {
  MemoryState s;
  s.table->erase("gold");
  s.table->set("fuel", PlistValue::string("lots"));
  s.table->set("lives", PlistValue::integer(3));
  engine::Log::Capture capture;
  EXPECT_THROW(s.gs.getCurrentCoins(), StateError);
  EXPECT_THROW(s.gs.getCurrentNitro(), StateError);
  EXPECT_THROW(s.gs.getCurrentLives(), StateError);
  // Editing the table directly schedules no save, and neither does a getter that fails.
  EXPECT_EQ(s.commit(), 0);
}

// Reading the experience schedules no save. Adding -10 to 2 would give -8, which is held at 0 and
// saved once.
TEST(GameStateExperience, FreshStateStartsAtTwoPointsWithoutSaving) {
  MemoryState s;
  EXPECT_EQ(s.gs.getCurrentXP(), 2);
  EXPECT_EQ(s.text("xp"), "2");
  EXPECT_EQ(s.commit(), 0);
  s.gs.addToCurrentXP(-10);
  EXPECT_EQ(s.text("xp"), "0");
  EXPECT_EQ(s.commit(), 1);
}

// The level is the number of thresholds strictly below the experience, and the maximum is the
// threshold at that index, or the last one when all are passed. With 450 points, 100 and 300 are
// passed, so the level is 2 and the maximum is 600.
TEST(GameStateExperience, LevelArithmetic) {
  struct Case {
    std::vector<int> thresholds;
    int xp;
    int level, progress, max;
  };
  // Progress takes off the sum of all passed thresholds except the latest. At 450 that is 450 -
  // 100 = 350; at 700 three are passed, so 700 - (100 + 300) = 300. At level 0 or 1 nothing is
  // taken off.
  const Case cases[] = {
      {{100, 300, 600}, 450, 2, 350, 600},   // the worked example
      {{100, 300, 600}, 50, 0, 50, 100},     // below the first threshold
      {{100, 300, 600}, 100, 0, 100, 100},   // equal is not passed
      {{100, 300, 600}, 101, 1, 101, 300},   // level 1: nothing subtracted
      {{100, 300, 600}, 301, 2, 201, 600},
      {{100, 300, 600}, 700, 3, 300, 600},   // past the last: the last threshold
      {{}, 5, 0, 5, 0},                      // no thresholds
  };
  for (const auto& c : cases) {
    MemoryState s;
    s.gs.xpModel.xpLevel = c.thresholds;
    s.table->set("xp", PlistValue::string(std::to_string(c.xp)));
    EXPECT_EQ(s.gs.getCurrentXPLevel(), c.level) << c.xp;
    EXPECT_EQ(s.gs.currentXplevelProgress(), c.progress) << c.xp;
    EXPECT_EQ(s.gs.getXPLevelMax(), c.max) << c.xp;
  }
}

// The keys run b, a, c so that sorting by key would give 300, 100, 600; the expected list holds
// only if document order is kept. Thresholds must be text, so an integer one throws.
TEST(GameStateExperience, ThresholdsComeInTableOrder) {
  MemoryState s;
  s.gs.AssignXpModel(state_test::dictFrom(
      "<key>b</key><string>100</string><key>a</key><string>300</string><key>c</key><string>600</string>"));
  EXPECT_EQ(s.gs.xpModel.xpLevel, (std::vector<int>{100, 300, 600}));
  EXPECT_THROW(s.gs.AssignXpModel(state_test::dictFrom("<key>x</key><integer>5</integer>")), StateError);
}

// The call compares the level recorded under "XpLevel" with the one computed now, records the new
// one and returns whether they differed. With 15 points and thresholds 10 and 20 the level goes
// from 0 to 1, which is reported once.
TEST(GameStateExperience, LevelUpIsReportedOncePerChange) {
  MemoryState s;  // no "XpLevel", no thresholds
  EXPECT_TRUE(s.gs.isXpLevelUpgraded());  // stores "1", finds level 0, stores "0"
  EXPECT_EQ(s.text("XpLevel"), "0");
  EXPECT_FALSE(s.gs.isXpLevelUpgraded());
  s.gs.xpModel.xpLevel = {10, 20};
  s.table->set("xp", PlistValue::string("15"));
  EXPECT_TRUE(s.gs.isXpLevelUpgraded());
  EXPECT_EQ(s.text("XpLevel"), "1");
  EXPECT_FALSE(s.gs.isXpLevelUpgraded());
  EXPECT_EQ(s.commit(), 0);  // recorded, not saved
}

TEST(GameStateSelection, SettersReplaceAndSave) {
  MemoryState s;
  EXPECT_EQ(s.gs.getCurrentlySelectedLevelSection(), 2);
  EXPECT_EQ(s.gs.getCurrentlySelectedLevelIndex(), 4);
  EXPECT_EQ(s.gs.getEquippedCarIndex(), 3);
  EXPECT_EQ(s.gs.getEquippedPlayerIndex(), 1);
  EXPECT_EQ(s.gs.getEquippedWeaponIndex(), 2);
  s.gs.setSelectedLevel("3_10");
  s.gs.setEquippedCar("vehicle_5");
  s.gs.setEquippedPlayer("player_2");
  s.gs.setEquippedWeapon("weapon_0");
  EXPECT_EQ(s.commit(), 1) << "the changes of one frame are written together";
  // The index is everything after the underscore, so "3_10" gives 10 and not a single digit.
  EXPECT_EQ(s.gs.getCurrentlySelectedLevelIndex(), 10);
  EXPECT_EQ(s.gs.getEquippedCarKey(), "vehicle_5");
  EXPECT_EQ(s.savedTable()->find("equippedWeapon")->asString(), "weapon_0");
  s.gs.setSelectedLevel("tutorial");
  // The setter accepts any text; a key without section and index only fails when it is read.
  EXPECT_THROW(s.gs.getCurrentlySelectedLevelSection(), StateError);
}

// Vehicles, players and weapons share one "isBought" dictionary, so their keys must differ across
// kinds. "Available" is a separate dictionary that buying does not stand in for. Keys are compared
// with case.
TEST(GameStateItems, BuyingAndMakingAvailable) {
  MemoryState s;
  EXPECT_TRUE(s.gs.isCarBought("vehicle_0"));
  EXPECT_FALSE(s.gs.isCarBought("Vehicle_0"));
  s.gs.buyThisCar("vehicle_1");
  s.gs.buyThisPlayer("player_1");
  s.gs.buyThisWeapon("weapon_1");
  s.gs.AvailableThisCar("vehicle_1");
  s.gs.AvailableThisWeapon("weapon_1");
  EXPECT_EQ(s.commit(), 1) << "the changes of one frame are written together";
  // boughtItemKeys is the "isBought" dictionary itself, so purchases show in it.
  EXPECT_TRUE(s.gs.isCarBought("vehicle_1"));
  EXPECT_TRUE(s.gs.isPlayerBought("player_1"));
  EXPECT_TRUE(s.gs.isWeaponBought("weapon_1"));
  Hashtable saved = s.savedTable();
  EXPECT_EQ(saved->find("isBought")->asDict()->find("weapon_1")->asString(), "true");
  EXPECT_EQ(saved->find("Available")->asDict()->find("vehicle_1")->asString(), "true");

  // A second purchase of the same key is refused and changes nothing.
  engine::Log::Capture capture;
  s.gs.buyThisCar("vehicle_1");
  // Still 1, because the count is a running total and the refused purchase scheduled no save.
  EXPECT_EQ(s.commit(), 1);
  EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "already in \"isBought\""));
}

// The getter builds "3_0" from the number in "vehicle_3" and writes it into the table without
// scheduling a save. The index is read after the underscore, so "3_0" and "Skin_2" both parse.
TEST(GameStateSkins, DefaultsAreFilledInWithoutSaving) {
  MemoryState s;
  EXPECT_EQ(s.gs.getEquippedSkinsKey("vehicle_3"), "3_0");
  EXPECT_EQ(s.gs.getEquippedSkinIndex("vehicle_3"), 0);
  Hashtable entry = s.table->find("upgradedCars")->asDict()->find("vehicle_3")->asDict();
  EXPECT_EQ(entry->find("equippedSkin")->asString(), "3_0");
  EXPECT_EQ(s.commit(), 0);
  s.gs.setEquippedSkin("vehicle_3", "Skin_2");
  EXPECT_EQ(s.gs.getEquippedSkinIndex("vehicle_3"), 2);
  EXPECT_EQ(s.commit(), 1);
}

// All rows run against one state, so their order matters. The repeated rows check that the answers
// hold once the default skin has been filled in.
TEST(GameStateSkins, WhichSkinsCountAsBought) {
  MemoryState s;
  Hashtable upgraded = s.table->find("upgradedCars")->asDict();
  upgraded->insert("vehicle_1", PlistValue(state::newTable()));  // an entry without "BoughtSkins"
  struct Case {
    const char* item;
    const char* skin;
    bool bought;
  };
  for (Case c : {Case{"vehicle_9", "Skin_0", false},  // no entry at all
                 Case{"vehicle_1", "Skin_1", false}, Case{"vehicle_1", "Skin_0", true}, Case{"vehicle_1", "Skin_0", true},
                 Case{"vehicle_1", "Skin_1", false}})
    EXPECT_EQ(s.gs.isSkinBought(c.item, c.skin), c.bought) << c.item << " " << c.skin;
  // A query must not create an entry for an unknown item, whereas an existing entry gains
  // "BoughtSkins" with Skin_0.
  EXPECT_FALSE(upgraded->contains("vehicle_9"));
  EXPECT_TRUE(upgraded->find("vehicle_1")->asDict()->find("BoughtSkins")->asDict()->find("Skin_0")->asBool());
  EXPECT_EQ(s.commit(), 0);
}

// Skins are stored as plist booleans, unlike "isBought" and "Available", which hold the text
// "true".
TEST(GameStateSkins, BoughtSkinsAreSavedAsTrue) {
  MemoryState s;
  s.gs.buyThisSkin("vehicle_2", "Skin_3");
  s.gs.buyThisSkin("vehicle_2", "Skin_3");  // already there: unchanged
  EXPECT_TRUE(s.gs.isSkinBought("vehicle_2", "Skin_3"));
  EXPECT_FALSE(s.gs.isSkinBought("vehicle_2", "Skin_0"));  // this entry has "BoughtSkins" without it
  Hashtable savedDoc = s.savedTable();
  Hashtable bought =
      savedDoc->find("upgradedCars")->asDict()->find("vehicle_2")->asDict()->find("BoughtSkins")->asDict();
  ASSERT_EQ(bought->size(), 1u);
  EXPECT_TRUE(bought->find("Skin_3")->isBoolean());
  // Four tabs, one for each enclosing dictionary: the root, "upgradedCars", "vehicle_2" and
  // "BoughtSkins".
  EXPECT_NE(s.saved.find("<key>Skin_3</key>\n\t\t\t\t<true/>"), std::string::npos) << s.saved;
}

// A missing key means locked, "false" means open but not won, and "true" means won. Unlocking may
// only add a key; overwriting would turn a won level back to "false".
TEST(GameStateLevels, UnlockAndWinStoreText) {
  MemoryState s;
  s.gs.unlockThisLevel("1_1");
  s.gs.setIsLevelWon("1_0", "true");
  // This handle shares the live dictionary, so the later calls show through it without another
  // lookup.
  Hashtable levels = s.table->find("unlockedLevels")->asDict();
  EXPECT_EQ(levels->find("1_1")->asString(), "false");
  EXPECT_EQ(levels->find("1_0")->asString(), "true");
  s.gs.unlockThisLevel("1_0");  // a won level stays won
  EXPECT_EQ(levels->find("1_0")->asString(), "true");
  s.gs.unlockThisLevel("1_1");  // an open level stays open
  EXPECT_EQ(levels->find("1_1")->asString(), "false");
}

// Without a state the getters throw instead of returning zero. With a state but nowhere to write
// it, saving returns false and logs an error.
TEST(GameStateController, WithoutStateOrStoreNothingIsPretended) {
  GameStateController gs;
  gs.Init();
  EXPECT_THROW(gs.getCurrentCoins(), StateError);
  gs.assignStateModel(state_test::dictFrom(state_test::kStateBody));
  engine::Log::Capture capture;
  EXPECT_FALSE(gs.saveGameState());  // no saver and no GlobalDataHandler
  EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "not saved"));
}
