/*
 * Checks the vehicle, rider, weapon, level and section records that the loading passes build from
 * small property lists written inline. Garage, Campaign and Armoury each tie factories to an
 * in-memory player state and then run the passes over text that dictFrom turns into tables. The
 * tests query the factories, change the player's table underneath them, or buy, unlock and win
 * through them. What reaches the save is checked with commit(), whose result is a running total,
 * or by reading the saved table. Bad input is expected either to throw StateError or to be logged
 * while play goes on.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "state/ArenaCatalogue.h"
#include "state/LoadingPasses.h"
#include "state/VehicleCatalogue.h"
#include "StateFixtures.h"

using namespace game;
using state_test::dictFrom;
using state_test::MemoryState;

namespace {

// lives is number text while price is an integer, as the vehicle pass expects; an integer lives
// makes it fail. extra goes inside the record, so it must hold complete key and value pairs.
std::string car(const std::string& key, const std::string& name, int price, const std::string& extra = "") {
  return "<dict><key>name</key><string>" + name + "</string><key>carKey</key><string>" + key +
         "</string><key>lives</key><string>3</string><key>price</key><integer>" + std::to_string(price) +
         "</integer>" + extra + "</dict>";
}

// Vehicles and riders built by the loading passes over a small catalogue.
struct Garage {
  // The factories keep a pointer to s.gs, so s is declared first and outlives them, and a Garage
  // must not be copied or moved.
  MemoryState s;
  CarFactory cars;
  PlayerFactory players;
  // An empty allPlayers still writes its array, so the rider pass finds its section and builds
  // nothing.
  Garage(const std::string& allCars, const std::string& allPlayers = "") {
    cars.Init();
    cars.gameState = &s.gs;
    players.Init();
    players.gameState = &s.gs;
    loading::buildCarModels(dictFrom("<key>allCars</key><array>" + allCars + "</array>"), s.table, cars, &s.gs);
    loading::buildPlayerModels(dictFrom("<key>allplayers</key><array>" + allPlayers + "</array>"), s.table, players,
                               &s.gs);
  }
};

// The six values all differ, so two fields swapped on the way to the stats panel would show.
const std::string kStats =
    "<key>durability</key><integer>1</integer><key>speed</key><integer>2</integer>"
    "<key>handling</key><integer>3</integer><key>power</key><integer>4</integer>"
    "<key>acceleration</key><integer>5</integer><key>nitro</key><integer>6</integer>";

}  // namespace

TEST(VehicleCatalogue, RecordsReadTheirDictionaries) {
  Garage g(car("vehicle_1", "Volt", 1500,
               kStats + "<key>UnlockXp</key><integer>4</integer><key>rider</key><string>player_2</string>"
                        "<key>Skins</key><dict>"
                        "<key>z</key><dict><key>name</key><string>Base</string><key>Key</key><string>Skin_0</string>"
                        "<key>price</key><integer>0</integer></dict>"
                        "<key>a</key><dict><key>name</key><string>Gold</string><key>Key</key><string>Skin_1</string></dict>"
                        "</dict>"
                        "<key>Upgrades</key><dict><key>Engine</key><array><dict>"
                        "<key>name</key><string>Turbo</string><key>uniqueName</key><string>t1</string>"
                        "<key>priceMoney</key><string>400</string><key>priceGold</key><string>4</string>"
                        "<key>stats</key><dict><key>speed</key><string>+5</string><key>grip</key><string>-2.5</string>"
                        "<key>mass</key><string>x3</string></dict></dict></array></dict>") +
            car("vehicle_0", "Spark", 0));
  CarModelController* volt = g.cars.getCarModelControllerForKey("vehicle_1");
  ASSERT_NE(volt, nullptr);
  EXPECT_EQ(volt->carModel.carName, "Volt");
  EXPECT_EQ(volt->carModel.lives, 3);
  // The index is the number in the key, not the place in the list: Volt is listed first and still
  // answers 1.
  EXPECT_EQ(volt->getCarIndex(), 1);
  EXPECT_EQ(volt->getPrice(), 1500);
  EXPECT_EQ(volt->getPriceInGold(), 1500);
  EXPECT_EQ(volt->getXpLevel(), 4);
  EXPECT_EQ(volt->getRiderKey(), "player_2");
  // Skins in document order, not key order; a skin without a price costs 1000.
  ASSERT_EQ(volt->getAllSkins().size(), 2u);
  EXPECT_EQ(volt->getAllSkins()[0].Key, "Skin_0");
  EXPECT_EQ(volt->getAllSkins()[0].price, 0);
  EXPECT_EQ(volt->getAllSkins()[1].price, 1000);
  SkinModelController skins{volt->getAllSkins()};
  EXPECT_EQ(skins.getSkinKey(1), "Skin_1");
  EXPECT_EQ(skins.getSkinIndex(1), 1);
  EXPECT_EQ(skins.getPrice(0), 0);
  // Two skins have positions 0 and 1, so 2 is the first position past the end.
  EXPECT_THROW(skins.getPrice(2), StateError);
  // Upgrades and the sign rule.
  ASSERT_EQ(volt->carModel.allUpgradeModelGroups.size(), 1u);
  const auto& up = volt->carModel.allUpgradeModelGroups[0];
  EXPECT_EQ(up.groupName, "Engine");
  ASSERT_EQ(up.allUpgradeModels.size(), 1u);
  EXPECT_EQ(up.allUpgradeModels[0].upgradeKey, "t1");
  EXPECT_EQ(up.allUpgradeModels[0].goldCost, "4");
  // The first character gives the sign and the rest the amount: "+5" is 5, "-2.5" is -2.5, and an
  // x counts as minus, so "x3" is -3. The pairs keep document order; sorted by name, grip would
  // come first.
  std::vector<std::pair<std::string, float>> stats{{"speed", 5.f}, {"grip", -2.5f}, {"mass", -3.f}};
  EXPECT_EQ(up.allUpgradeModels[0].upgradeValues, stats);
  // Stats panel: steering is always 0.
  CarSpecs panel = volt->getCarSpecsStruct();
  EXPECT_EQ(panel.durabulity, 1);
  EXPECT_EQ(panel.speed, 2);
  EXPECT_EQ(panel.handling, 3);
  EXPECT_EQ(panel.power, 4);
  EXPECT_EQ(panel.acceleration, 5);
  EXPECT_EQ(panel.nitro, 6);
  EXPECT_EQ(panel.steering, 0);

  // Spark carries none of the optional keys. Level, rider and skins each have a fallback, but the
  // stats panel has none and throws.
  CarModelController* spark = g.cars.getCarModelControllerForKey("vehicle_0");
  engine::Log::Capture capture;
  EXPECT_EQ(spark->getXpLevel(), 1000);  // no "UnlockXp"
  EXPECT_FALSE(spark->getRiderKey());
  EXPECT_TRUE(spark->getAllSkins().empty());
  EXPECT_THROW(spark->getCarSpecsStruct(), StateError);  // the stats panel needs them
}

TEST(VehicleCatalogue, FlagsComeFromThePlayerStateAndTheFirstKeyWins) {
  Garage g(car("vehicle_0", "First", 10) + car("vehicle_0", "Second", 20) + car("vehicle_2", "Two", 5));
  EXPECT_EQ(g.cars.allCarModelControllers.size(), 2u);
  EXPECT_EQ(g.cars.getCarModelControllerForKey("vehicle_0")->carModel.carName, "First");
  // Nothing in this test buys vehicle_0: the starting player state already owns it. A key without
  // a record answers false instead of failing.
  EXPECT_TRUE(g.cars.getIfCarIsBought("vehicle_0"));
  EXPECT_FALSE(g.cars.getIfCarIsBought("vehicle_2"));
  EXPECT_FALSE(g.cars.getIfCarIsBought("vehicle_7"));
}

TEST(VehicleCatalogue, LookupByIndexFindsTheKeyWhereverItSorts) {
  // Keys sort as text, so "vehicle_10" comes before "vehicle_2". Lookup by position would go wrong
  // here: Three sits at position 2 and Ten at 0, yet they answer to 3 and 10.
  Garage g(car("vehicle_10", "Ten", 1) + car("vehicle_3", "Three", 1) + car("vehicle_2", "Two", 1));
  std::vector<std::string> order;
  for (const auto& [key, c] : g.cars.allCarModelControllers) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"vehicle_10", "vehicle_2", "vehicle_3"}));  // key text order
  ASSERT_NE(g.cars.getCarModelByIndex(3), nullptr);
  EXPECT_EQ(g.cars.getCarModelByIndex(3)->carModel.carName, "Three");
  EXPECT_EQ(g.cars.getCarModelByIndex(10)->carModel.carName, "Ten");
  EXPECT_EQ(g.cars.getCarModelByIndex(4), nullptr);
}

TEST(VehicleCatalogue, WhatCanBeBoughtOrUnlocked) {
  struct Case {
    int gold;
    const char* expected;  // nullptr: nothing
  };
  // vehicle_0 is bought; vehicle_1 costs 0; vehicle_2 costs 300.
  for (Case c : {Case{0, "Free"}, Case{300, "Free"}}) {
    Garage g(car("vehicle_0", "Owned", 0) + car("vehicle_1", "Free", 0) + car("vehicle_2", "Dear", 300));
    // Gold is set after the records are built, so the answer has to come from the player's table
    // at the time of the question.
    g.s.table->set("gold", PlistValue::string(std::to_string(c.gold)));
    // Owned also costs 0 but is skipped because it is bought. With 300 gold both others are
    // affordable, and the first in key order is named.
    EXPECT_EQ(g.cars.isThereACarThatCanBeBought(), c.expected);
  }
  Garage none(car("vehicle_0", "Owned", 0) + car("vehicle_2", "Dear", 300));
  none.s.table->set("gold", PlistValue::string("0"));
  EXPECT_FALSE(none.cars.isThereACarThatCanBeBought());
  // Having exactly the price is enough: 300 gold buys the vehicle that costs 300.
  none.s.table->set("gold", PlistValue::string("300"));
  EXPECT_EQ(none.cars.isThereACarThatCanBeBought(), "Dear");

  // "UnlockXp" is an experience level: unlocks compare it with the player's
  // level, not with the points (55 points would pass a level-50 unlock).
  Garage xp(car("vehicle_1", "Soon", 0, "<key>UnlockXp</key><integer>5</integer>") +
            car("vehicle_2", "Later", 0, "<key>UnlockXp</key><integer>50</integer>"));
  // The level is the number of thresholds reached: 45 points pass 10, 20, 30 and 40 and give level
  // 4, one short of Soon, while 55 also pass 50 and give level 5.
  xp.s.gs.xpModel.xpLevel = {10, 20, 30, 40, 50, 60, 70};
  xp.s.table->set("xp", PlistValue::string("45"));  // level 4
  EXPECT_EQ(xp.cars.IsThereUnlockAvailableForXpLevel(), nullptr);
  xp.s.table->set("xp", PlistValue::string("55"));  // level 5
  ASSERT_NE(xp.cars.IsThereUnlockAvailableForXpLevel(), nullptr);
  EXPECT_EQ(xp.cars.IsThereUnlockAvailableForXpLevel()->carModel.carName, "Soon");
  // Marking a vehicle available ends its offer and records the key in the player's Available
  // table. Later needs level 50, so nothing else is left to offer.
  xp.cars.AvailableThisCar("vehicle_1");
  EXPECT_EQ(xp.cars.IsThereUnlockAvailableForXpLevel(), nullptr);
  EXPECT_TRUE(xp.s.table->find("Available")->asDict()->contains("vehicle_1"));
}

TEST(VehicleCatalogue, BuyingTwiceChangesTheStateOnce) {
  Garage g(car("vehicle_1", "Volt", 10), "<dict><key>playername</key><string>Rhea</string><key>playerKey</key>"
                                          "<string>player_1</string><key>price</key><integer>5</integer></dict>");
  CarModelController* c = g.cars.getCarModelControllerForKey("vehicle_1");
  engine::Log::Capture capture;
  c->buyThisCar();
  c->buyThisCar();
  g.cars.buyThisCar("vehicle_1");
  g.cars.buyThisCar("vehicle_404");  // unknown: nothing
  // commit() returns a total that runs on: 1 after the vehicle and 2 after the rider, however many
  // times each was bought.
  EXPECT_EQ(g.s.commit(), 1);
  EXPECT_TRUE(c->getIfBought());
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 0u);

  PlayerModelController* p = g.players.getPlayerModelControllerForKey("player_1");
  ASSERT_NE(p, nullptr);
  // This is the only rider, so its place in the list would be 0; the 1 comes from the key
  // "player_1".
  EXPECT_EQ(p->getPlayerIndex(), 1);
  EXPECT_EQ(g.players.getPlayerModelByIndex(1), p);
  // A vehicle without this key falls back to 1000; a rider has no fallback.
  EXPECT_THROW(p->getXpLevel(), StateError);  // riders must carry "UnlockXp"
  g.players.buyThisPlayer("player_1");
  p->buyThisPlayer();
  EXPECT_EQ(g.s.commit(), 2);
  EXPECT_TRUE(g.players.getIfPlayerIsBought("player_1"));
}

TEST(VehicleCatalogue, PassesFailOnMissingSectionsAndBadData) {
  MemoryState s;
  CarFactory cars;
  engine::Log::Capture capture;
  // An absent allCars section is an error, unlike an empty array, and so is an entry that is not a
  // dictionary, as in the next check.
  EXPECT_THROW(loading::buildCarModels(dictFrom(""), s.table, cars, &s.gs), StateError);
  EXPECT_THROW(loading::buildCarModels(dictFrom("<key>allCars</key><array><string>x</string></array>"), s.table,
                                       cars, &s.gs),
               StateError);
  // lives as an <integer> where number text belongs
  EXPECT_THROW(loading::buildCarModels(
                   dictFrom("<key>allCars</key><array><dict><key>name</key><string>n</string><key>carKey</key>"
                            "<string>vehicle_1</string><key>lives</key><integer>3</integer></dict></array>"),
                   s.table, cars, &s.gs),
               StateError);
  // The vehicle list is empty here, so the failure comes from the player's table alone: isBought
  // has to exist even when there is no record to look up in it.
  Hashtable noBought = dictFrom("<key>Available</key><dict/>");
  EXPECT_THROW(loading::buildCarModels(dictFrom("<key>allCars</key><array/>"), noBought, cars, &s.gs), StateError);
}

// ---- levels, sections, weapons ----

namespace {

// next fills both levelNextUnlock and levelUnlock. The other numbers differ from each other, so a
// getter that reads the wrong key gives a wrong value.
std::string level(const std::string& name, const std::string& next, const std::string& thumb, int cost = 100) {
  return "<dict><key>levelName</key><string>" + name + "</string><key>levelDescription</key><string>d</string>"
         "<key>levelCost</key><string>" + std::to_string(cost) + "</string><key>levelReward</key><string>150</string>"
         "<key>levelXp</key><string>40</string><key>levelAiNumber</key><string>2</string>"
         "<key>levelScoreRequired</key><string>3</string><key>levelNextUnlock</key><string>" + next + "</string>"
         "<key>levelUnlock</key><string>" + next + "</string><key>levelItemReward</key><string>vehicle_2</string>"
         "<key>levelLivesReward</key><string>1</string><key>levelNitroReward</key><string>20</string>"
         "<key>arenaId</key><string>0_0</string><key>arenaImage</key><string>img_" + name + "</string>"
         "<key>henchmanThumb</key><string>" + thumb + "</string><key>enemyId</key><string>e</string></dict>";
}

// Levels are built before sections because sections answer through the level factory. The
// factories point at members of this struct, so a Campaign must stay where it was made.
struct Campaign {
  MemoryState s;
  LevelFactory levels;
  SectionFactory sections;
  explicit Campaign(const std::string& levelTable, const std::string& sectionTable = "") {
    levels.Init();
    levels.gameState = &s.gs;
    sections.Init();
    sections.levelFactory = &levels;
    loading::buildLevelModels(dictFrom(levelTable), s.table, levels, &s.gs);
    loading::buildSectionModels(dictFrom(sectionTable), sections, &levels);
  }
};

// Each level unlocks the one after it and the last unlocks itself: for section "1" with two
// levels, both 1_0 and 1_1 name 1_1. Level names start again at L0 in each section.
std::string sectionWithLevels(const std::string& section, int count) {
  std::string out = "<key>" + section + "</key><dict>";
  for (int i = 0; i < count; ++i)
    out += "<key>" + std::to_string(i) + "</key>" +
           level("L" + std::to_string(i), section + "_" + std::to_string(i + 1 < count ? i + 1 : i),
                 "thumb" + std::to_string(i));
  return out + "</dict>";
}

// MoneyReward is an integer and levelCost number text. There is no reward item, so getRewardItem()
// comes back empty.
const std::string kSection =
    "<dict><key>Name</key><string>Docks</string><key>IconPos</key><string>0,0,0</string>"
    "<key>MoneyReward</key><integer>2000</integer><key>levelCost</key><string>500</string></dict>";

}  // namespace

TEST(LevelCatalogue, LevelsReadTheirDictionaries) {
  Campaign c(sectionWithLevels("1", 2));
  LevelModelController* l = c.levels.getLevelBySectionAndLevelNumber(1, 0);
  ASSERT_NE(l, nullptr);
  // The key joins the section's key and the level's key within it, so level "0" of section "1"
  // becomes "1_0".
  EXPECT_EQ(l->getKey(), "1_0");
  EXPECT_EQ(l->getSectionNumber(), "1");
  EXPECT_EQ(l->getLevelNumber(), 0);
  EXPECT_EQ(l->getLevelName(), "L0");
  EXPECT_EQ(l->getLevelCost(), 100);
  EXPECT_EQ(l->getLevelReward(), 150);
  EXPECT_EQ(l->getXpReward(), 40);
  EXPECT_EQ(l->getAiNumber(), 2);
  EXPECT_EQ(l->getMaxScore(), 3);
  EXPECT_EQ(l->getLevelToUnlock(), "1_1");
  EXPECT_EQ(l->getLevelArenaId(), "0_0");
  EXPECT_EQ(l->getArenaImageId(), "img_L0");
  EXPECT_EQ(l->getHenchManThumbId(), "thumb0");
  engine::Log::Capture capture;
  // The item key stays empty although levelItemReward is set; that value comes out as the vehicle
  // in the rewards instead.
  EXPECT_FALSE(l->getItemKey());
  LevelRewards r = l->GetLevelRewards();
  EXPECT_EQ(r.vehicle, "vehicle_2");
  EXPECT_EQ(r.money, 150);
  EXPECT_EQ(r.nitro, 20);
  EXPECT_EQ(r.lives, 1);
  EXPECT_EQ(r.levelToUnlock, "1_1");
  // The section comes first and the level second: 1, 0 finds a level above, and the swapped pair
  // finds none.
  EXPECT_EQ(c.levels.getLevelBySectionAndLevelNumber(0, 1), nullptr);
  EXPECT_EQ(LevelFactory::getSectionNumberFromKey("12_3"), 12);
  EXPECT_EQ(LevelFactory::getLevelNumberFromKey("12_3"), 3);
}

TEST(LevelCatalogue, SectionLevelsGoInKeyTextOrder) {
  // Eleven levels are needed to see the text order, in which 3_10 falls between 3_1 and 3_2.
  // Section 1 is there to show that its level does not leak into the list.
  Campaign c(sectionWithLevels("3", 11) + sectionWithLevels("1", 1), "<key>3</key>" + kSection);
  std::vector<std::string> keys;
  for (auto* l : c.levels.getAllLevelsForSection("3")) keys.push_back(l->getKey());
  EXPECT_EQ(keys, (std::vector<std::string>{"3_0", "3_1", "3_10", "3_2", "3_3", "3_4", "3_5", "3_6", "3_7", "3_8",
                                            "3_9"}));
  // The boss is the last level in that text order, 3_9, and not the highest number, 3_10.
  EXPECT_EQ(c.sections.getBossThumbForSection("3"), "thumb9");
  EXPECT_THROW(c.sections.getBossThumbForSection("7"), StateError);
}

TEST(LevelCatalogue, UnlockedAndWonFlagsMirrorTheState) {
  Campaign d(sectionWithLevels("1", 3));
  // The dictionary is shared with the player's table: entries set through unlocked are what the
  // later passes read.
  Hashtable unlocked = d.s.table->find("unlockedLevels")->asDict();
  unlocked->set("1_0", PlistValue::string("true"));
  // A key that is present means unlocked, and its text tells whether the level is won. Spaces and
  // letter case do not matter, so " False " is unlocked but not won, while 1_2 has no entry and
  // stays locked.
  unlocked->set("1_1", PlistValue::string(" False "));
  // A second factory is built because the first one's pass ran before these entries existed.
  LevelFactory levels;
  levels.gameState = &d.s.gs;
  loading::buildLevelModels(dictFrom(sectionWithLevels("1", 3)), d.s.table, levels, &d.s.gs);
  EXPECT_TRUE(levels.isLevelUnlocked("1_0"));
  EXPECT_TRUE(levels.getLevelControllerByKey("1_0")->getIfWon());
  EXPECT_TRUE(levels.isLevelUnlocked("1_1"));
  EXPECT_FALSE(levels.getLevelControllerByKey("1_1")->getIfWon());
  EXPECT_FALSE(levels.isLevelUnlocked("1_2"));
  // Text that is neither true nor false stops the pass; it is not taken as a level that is not
  // won.
  unlocked->set("1_2", PlistValue::string("maybe"));
  LevelFactory bad;
  EXPECT_THROW(loading::buildLevelModels(dictFrom(sectionWithLevels("1", 3)), d.s.table, bad, &d.s.gs), StateError);
}

TEST(LevelCatalogue, WinningKeepsAnAlreadyWonNextLevelWon) {
  Campaign c(sectionWithLevels("1", 3));
  c.levels.setLevelIsWon("1_1", "true");
  // Winning 1_0 unlocks its next level 1_1 (already won), then records the win.
  LevelModelController* won = c.levels.getLevelControllerByKey("1_0");
  c.levels.unlockThisLevel(won->getLevelToUnlock());
  c.levels.setLevelIsWon(won->getKey(), "true");
  // The saved table is checked as well as the controllers, so a win kept in memory but lowered in
  // the save would be caught.
  Hashtable doc = c.s.savedTable()->find("unlockedLevels")->asDict();
  EXPECT_EQ(doc->find("1_1")->asString(), "true") << "unlocking never lowers a win";
  EXPECT_EQ(doc->find("1_0")->asString(), "true");
  EXPECT_TRUE(c.levels.getLevelControllerByKey("1_1")->getIfWon());
  EXPECT_TRUE(c.levels.isLevelUnlocked("1_1"));
}

TEST(LevelCatalogue, UnknownKeysAreLoggedNotFatal) {
  Campaign c(sectionWithLevels("1", 1));
  engine::Log::Capture capture;
  EXPECT_FALSE(c.levels.isLevelUnlocked("9_9"));
  c.levels.unlockThisLevel("9_9");
  c.levels.setLevelIsWon("9_9", "true");
  // One error for each of the three calls, and none of them leads to a save.
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 3u);
  EXPECT_EQ(c.s.commit(), 0);
  // A duplicate level key keeps the first.
  c.levels.addLevelModelController("1_0", std::make_unique<LevelModelController>());
  EXPECT_EQ(c.levels.getLevelControllerByKey("1_0")->getLevelName(), "L0");
}

TEST(LevelCatalogue, WhichLevelCanBeBought) {
  Campaign c(sectionWithLevels("1", 2));
  c.s.table->set("gold", PlistValue::string("99"));
  EXPECT_FALSE(c.levels.isThereALevelThatCanBeBought());
  c.s.table->set("gold", PlistValue::string("100"));
  EXPECT_EQ(c.levels.isThereALevelThatCanBeBought(), "L0");
  // An unlocked level is no longer for sale, so the answer moves on to L1. Unlocking this way
  // takes no gold: the 100 still cover the next level.
  c.levels.unlockThisLevel("1_0");
  EXPECT_EQ(c.levels.isThereALevelThatCanBeBought(), "L1");
}

TEST(SectionCatalogue, SectionsAnswerFromTheirLevels) {
  Campaign c(sectionWithLevels("1", 2), "<key>1</key>" + kSection + "<key>2</key>" + kSection);
  SectionModelController* one = c.sections.getLevelControllerByKey("1");
  SectionModelController* two = c.sections.getLevelControllerByKey("2");  // has no levels
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->getName(), "Docks");
  EXPECT_EQ(one->getSectionReward(), 2000);
  EXPECT_EQ(one->getSectionCost(), 500);
  engine::Log::Capture capture;
  EXPECT_FALSE(one->getRewardItem());
  // The stored position is an offset from 950, 550, so 0,0,0 gives exactly that point.
  EXPECT_EQ(one->getIconPosition(), engine::Vec3(950, 550, 0));

  EXPECT_FALSE(one->isSectionOpen());
  EXPECT_FALSE(one->isSectionWon());
  EXPECT_FALSE(one->getIfUnlocked());
  EXPECT_FALSE(c.sections.isUnlocked("1"));
  EXPECT_TRUE(two->isSectionWon());  // no levels: won, and not open
  EXPECT_FALSE(two->isSectionOpen());
  EXPECT_TRUE(c.sections.isWon("2"));

  // One unlocked level out of two is enough to open the section, and it need not be won.
  c.levels.unlockThisLevel("1_0");
  EXPECT_TRUE(one->isSectionOpen());
  EXPECT_TRUE(one->getIfUnlocked());
  EXPECT_TRUE(c.sections.isUnlocked("1"));
  EXPECT_EQ(one->getUnlockedAndNotWonLevelKeyForSection(), "1_0");
  EXPECT_FALSE(one->getUnlockedAndWonLevelKeyForSection());
  // Section 1 counts as won once both its levels are. With two won levels to choose from, the
  // lookup returns the first in key order.
  c.levels.setLevelIsWon("1_0", "true");
  c.levels.setLevelIsWon("1_1", "true");
  EXPECT_EQ(one->getUnlockedAndWonLevelKeyForSection(), "1_0");
  EXPECT_FALSE(one->getUnlockedAndNotWonLevelKeyForSection());
  EXPECT_TRUE(one->isSectionWon());
  EXPECT_TRUE(c.sections.isWon("1"));
}

TEST(SectionCatalogue, IconPositions) {
  struct Case {
    const char* text;
    bool ok;
    engine::Vec3 pos;
  };
  // Worked case: -500 + 950 = 450 and 120.5 + 550 = 670.5, while the third number, 3, is kept. A
  // space after a comma is accepted, but a wrong count of parts or a part that is no number is an
  // error.
  for (Case k : {Case{"0,0,0", true, {950, 550, 0}}, Case{"-500, 120.5,3", true, {450, 670.5f, 3}},
                 Case{"1,2", false, {}}, Case{"1,2,3,4", false, {}}, Case{"a,b,c", false, {}}, Case{"", false, {}}}) {
    SectionModelController s;
    // Loading accepts any text here; a bad position throws only when it is asked for. No level
    // factory is attached, since the position needs the model alone.
    s.model.initWithDic(dictFrom(std::string("<key>IconPos</key><string>") + k.text + "</string>"), "1");
    if (k.ok)
      EXPECT_EQ(s.getIconPosition(), k.pos) << k.text;
    else
      EXPECT_THROW(s.getIconPosition(), StateError) << k.text;
  }
}

namespace {
struct Armoury {
  MemoryState s;
  WeaponFactory weapons;
  // The bought flags and the equipped key go into the player's table before the pass that is given
  // it. equipped is not checked against count or bought, which lets tests equip a gun that is not
  // owned or does not exist.
  Armoury(int count, std::vector<int> bought, int equipped) {
    weapons.Init();
    weapons.gameState = &s.gs;
    std::string table;
    // Records are written from last to first, so document order cannot pass for index order.
    // Weapon i costs 100 * i and needs level i.
    for (int i = count - 1; i >= 0; --i)
      table += "<key>w" + std::to_string(i) + "</key><dict><key>name</key><string>Gun " + std::to_string(i) +
               "</string><key>weaponKey</key><string>weapon_" + std::to_string(i) + "</string><key>price</key><integer>" +
               std::to_string(100 * i) + "</integer><key>xpLevel</key><integer>" + std::to_string(i) +
               "</integer></dict>";
    Hashtable isBought = s.table->find("isBought")->asDict();
    for (int b : bought) isBought->set("weapon_" + std::to_string(b), PlistValue::string("true"));
    s.table->set("equippedWeapon", PlistValue::string("weapon_" + std::to_string(equipped)));
    loading::buildWeaponModels(dictFrom(table), s.table, weapons, &s.gs);
  }
};
}  // namespace

TEST(WeaponCatalogue, CyclingSkipsWeaponsNotBought) {
  Armoury a(4, {0, 2}, 2);
  EXPECT_EQ(a.weapons.NextEquippiedWeapon(), 0);  // 3 is skipped, wraps to 0
  EXPECT_EQ(a.s.gs.getEquippedWeaponKey(), "weapon_0");
  // Committing between the two moves lets the final total of 2 show that each of them was saved.
  a.s.commit();
  EXPECT_EQ(a.weapons.PreviousEquippiedWeapon(), 2);  // wraps to 3, skips it, then 2
  EXPECT_EQ(a.s.gs.getEquippedWeaponKey(), "weapon_2");
  EXPECT_EQ(a.s.commit(), 2);

  Armoury only(3, {1}, 1);
  EXPECT_EQ(only.weapons.NextEquippiedWeapon(), 1);  // a full cycle back to itself, saved again
  only.s.commit();
  EXPECT_EQ(only.weapons.PreviousEquippiedWeapon(), 1);
  EXPECT_EQ(only.s.commit(), 2);

  Armoury none(3, {}, 1);
  EXPECT_EQ(none.weapons.NextEquippiedWeapon(), 1);  // nothing bought: unchanged, not saved
  EXPECT_EQ(none.s.commit(), 0);

  // An unknown equipped key, or no player state at all, is logged and keeps
  // the gun: the match goes on.
  Armoury unknown(3, {0}, 7);
  {
    engine::Log::Capture cap;
    // Only weapon_0 to weapon_2 exist, so weapon_7 has no index to start from; the answer is -1
    // and the stored key is left unsaved.
    EXPECT_EQ(unknown.weapons.NextEquippiedWeapon(), -1);
    EXPECT_TRUE(cap.contains("is unknown"));
  }
  EXPECT_EQ(unknown.s.commit(), 0);
  // This factory holds no weapons either, yet the message names the missing player state.
  WeaponFactory stateless;
  stateless.Init();
  {
    engine::Log::Capture cap;
    EXPECT_EQ(stateless.PreviousEquippiedWeapon(), -1);
    EXPECT_TRUE(cap.contains("needs the player state"));
  }
}

TEST(WeaponCatalogue, BuyingAvailabilityAndLookups) {
  Armoury a(3, {0}, 0);
  EXPECT_TRUE(a.weapons.getIfweaponIsBought("weapon_0"));
  EXPECT_EQ(a.weapons.getweaponModelByIndex(2)->weaponModel.WeaponName, "Gun 2");
  EXPECT_EQ(a.weapons.getweaponModelByIndex(5), nullptr);
  // With 150 gold weapon_0 is already owned, weapon_1 at 100 fits and weapon_2 at 200 does not.
  // Once weapon_1 is bought nothing affordable is left.
  a.s.table->set("gold", PlistValue::string("150"));
  EXPECT_EQ(a.weapons.isThereAweaponThatCanBeBought(), "Gun 1");
  a.weapons.buyThisweapon("weapon_1");
  a.weapons.buyThisweapon("weapon_1");
  EXPECT_EQ(a.s.commit(), 1);
  EXPECT_FALSE(a.weapons.isThereAweaponThatCanBeBought());
  a.s.gs.xpModel.xpLevel = {0, 10};
  a.s.table->set("xp", PlistValue::string("1"));  // level 1
  ASSERT_NE(a.weapons.IsThereUnlockAvailableForXpLevel(), nullptr);
  // Unlocks look at what has been made available, not at what is bought: weapon_0 is owned and
  // still offered. After it comes weapon_1, which needs exactly the player's level 1.
  EXPECT_EQ(a.weapons.IsThereUnlockAvailableForXpLevel()->getweaponKey(), "weapon_0");
  a.weapons.AvailableThisweapon("weapon_0");
  a.weapons.AvailableThisweapon("weapon_0");
  ASSERT_NE(a.weapons.IsThereUnlockAvailableForXpLevel(), nullptr);
  EXPECT_EQ(a.weapons.IsThereUnlockAvailableForXpLevel()->getweaponKey(), "weapon_1");
  EXPECT_EQ(a.s.commit(), 2);
}

// Vehicles, riders and weapons share one catalogue rule: a key met twice
// keeps the first record and warns, naming the file and the key.
namespace {
struct DuplicateCase {
  // Used twice: in the expected warning and as the test's name suffix, where googletest allows
  // only letters, digits and underscores.
  const char* kind;
  // Builds two records with `key` (named "First" then "Second") into fresh
  // factories read from `file`; returns the kept record's name.
  std::string (*build)(const std::string& file, const std::string& key, size_t& records);
};

std::string player(const std::string& key, const std::string& name) {
  return "<dict><key>playername</key><string>" + name + "</string><key>playerKey</key><string>" + key +
         "</string><key>price</key><integer>1</integer></dict>";
}
// dictKey is the entry's place in the table and key is the weapon's identity. Keeping them apart
// allows two entries with the same weaponKey.
std::string weapon(const std::string& dictKey, const std::string& key, const std::string& name) {
  return "<key>" + dictKey + "</key><dict><key>name</key><string>" + name + "</string><key>weaponKey</key><string>" +
         key + "</string><key>price</key><integer>1</integer><key>xpLevel</key><integer>1</integer></dict>";
}

const DuplicateCase kDuplicateCases[] = {
    {"vehicle",
     [](const std::string& file, const std::string& key, size_t& records) {
       MemoryState s;
       CarFactory cars;
       // The file name only labels the warning; the records come from the inline text.
       cars.source = file;
       loading::buildCarModels(dictFrom("<key>allCars</key><array>" + car(key, "First", 1) + car(key, "Second", 2) +
                                        "</array>"),
                               s.table, cars, &s.gs);
       // The state and factories end with this call, so the count and a copy of the name are taken
       // here, and no pointer to a record leaves.
       records = cars.allCarModelControllers.size();
       return cars.getCarModelControllerForKey(key)->carModel.carName;
     }},
    {"rider",
     [](const std::string& file, const std::string& key, size_t& records) {
       MemoryState s;
       PlayerFactory players;
       players.source = file;
       loading::buildPlayerModels(
           dictFrom("<key>allplayers</key><array>" + player(key, "First") + player(key, "Second") + "</array>"),
           s.table, players, &s.gs);
       records = players.allPlayerModelControllers.size();
       return players.getPlayerModelControllerForKey(key)->playerModel.playerName;
     }},
    {"weapon",
     [](const std::string& file, const std::string& key, size_t& records) {
       MemoryState s;
       WeaponFactory weapons;
       weapons.source = file;
       // Table keys sort "a" before "b": "a" is met first.
       loading::buildWeaponModels(dictFrom(weapon("a", key, "First") + weapon("b", key, "Second")), s.table, weapons,
                                  &s.gs);
       records = weapons.allweaponModelControllers.size();
       return weapons.getweaponModelControllerForKey(key)->weaponModel.WeaponName;
     }},
};

class CatalogueDuplicates : public ::testing::TestWithParam<DuplicateCase> {};
}  // namespace

TEST_P(CatalogueDuplicates, KeepTheFirstAndWarnNamingFileAndKey) {
  // The capture has to be in place before build runs, since the warning is logged during the
  // loading pass.
  engine::Log::Capture capture;
  size_t records = 0;
  // The key has no usual prefix such as "vehicle_", so keeping the first record cannot depend on
  // one.
  EXPECT_EQ(GetParam().build("StreamingAssets/Catalogue.plist", "item_3", records), "First");
  EXPECT_EQ(records, 1u);
  EXPECT_EQ(capture.count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(capture.contains(engine::LogLevel::Warning, "StreamingAssets/Catalogue.plist: " +
                                                              std::string(GetParam().kind) + " \"item_3\""));
}

// The last argument names each run after its kind, so a failure reads as vehicle, rider or weapon
// rather than a number.
INSTANTIATE_TEST_SUITE_P(AllKinds, CatalogueDuplicates, ::testing::ValuesIn(kDuplicateCases),
                         [](const auto& info) { return std::string(info.param.kind); });
