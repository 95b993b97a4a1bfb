// The two documents that ship in content/streaming: a catalogue worth
// playing and a starting state that names real catalogue items.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/Log.h"
#include "state/GlobalDataHandler.h"
#include "state/LoadingPasses.h"
#include "StateFixtures.h"

using namespace game;

namespace {

// Uses EXPECT because an ASSERT cannot return from a function with a result. After a failed read
// the caller gets an empty table, not null, so the passes fail on missing keys and not on a null
// table.
Hashtable readShipped(const char* name) {
  auto r = engine::plist::readFile(std::string(EXCAVATOR_CONTENT_DIR) + "/streaming/" + name, {.requireDictRoot = true});
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? r.value->asDict() : state::newTable();
}

// Every record of the shipped catalogue, built by the loading passes.
struct Shipped {
  Hashtable catalogue = readShipped("StaticData.plist");
  Hashtable state = readShipped("GameStateData.plist");
  // The factories are given pointers to this controller and to each other, all members of the same
  // object, so a Shipped must be used where it was built and not copied or moved.
  GameStateController gs;
  CarFactory cars;
  PlayerFactory players;
  LevelFactory levels;
  SectionFactory sections;
  WeaponFactory weapons;
  Shipped() {
    gs.Init();
    gs.assignStateModel(state);
    // Reports each save as done without writing, so no test here can change the shipped files.
    gs.saver = [](const Hashtable&) { return true; };
    // The links between the factories and the player state are set before the passes run. Levels
    // are built ahead of sections, whose pass is handed the level factory.
    cars.gameState = players.gameState = levels.gameState = weapons.gameState = &gs;
    sections.levelFactory = &levels;
    loading::buildCarModels(state::dict(catalogue, "Cars"), state, cars, &gs);
    loading::buildPlayerModels(state::dict(catalogue, "Players"), state, players, &gs);
    loading::buildLevelModels(state::dict(catalogue, GlobalDataHandler::kLevelsKey), state, levels, &gs);
    loading::buildSectionModels(state::dict(catalogue, GlobalDataHandler::kSectionsKey), sections, &levels);
    loading::buildWeaponModels(state::dict(catalogue, GlobalDataHandler::kWeaponsKey), state, weapons, &gs);
    loading::buildXpModels(state::dict(catalogue, GlobalDataHandler::kXpLevelsKey), gs);
  }
};

}  // namespace

// Distinctness is tested by collecting values in sets: if two of six bikes had the same price, the
// set would hold 5 entries and the size comparison at the end would fail.
TEST(ShippedCatalogue, LightBikesAreDistinctAndEachHasSkins) {
  Shipped s;
  // Starts after the catalogue has been built, so the warning count at the end covers only what
  // the getters log while the test reads each bike.
  engine::Log::Capture capture;
  ASSERT_GE(s.cars.allCarModelControllers.size(), 6u);
  std::set<int> prices, unlocks, speeds;
  for (const auto& [key, c] : s.cars.allCarModelControllers) {
    CarSpecs dials = c->getCarSpecsStruct();
    prices.insert(c->getPrice());
    unlocks.insert(c->getXpLevel());
    // Speeds are cut to whole numbers before they are compared, so 10.2 and 10.7 would count as
    // equal. Bikes have to differ by more than a fraction.
    speeds.insert(static_cast<int>(dials.speed));
    EXPECT_GT(c->carModel.lives, 0) << key;
    EXPECT_GE(c->getAllSkins().size(), 4u) << key;
    std::set<std::string> skinKeys;
    for (const auto& skin : c->getAllSkins()) {
      skinKeys.insert(skin.Key);
      EXPECT_NO_THROW(state::indexPart(skin.Key)) << key << " " << skin.Key;
    }
    EXPECT_EQ(skinKeys.size(), c->getAllSkins().size()) << key;
    EXPECT_EQ(c->getAllSkins()[0].Key, "Skin_0") << key;
    // The rider key is optional and is dereferenced on the next line, so a bike without one must
    // end the test here.
    ASSERT_TRUE(c->getRiderKey()) << key;
    EXPECT_NE(s.players.getPlayerModelControllerForKey(*c->getRiderKey()), nullptr) << key;
    // The round trip also proves the indices unique: with two bikes on one index the lookup could
    // return only one of them, and the other would fail.
    EXPECT_EQ(s.cars.getCarModelByIndex(c->getCarIndex()), c.get());
  }
  EXPECT_EQ(prices.size(), s.cars.allCarModelControllers.size());
  EXPECT_EQ(unlocks.size(), s.cars.allCarModelControllers.size());
  EXPECT_EQ(speeds.size(), s.cars.allCarModelControllers.size());
  EXPECT_EQ(capture.count(engine::LogLevel::Warning), 0u) << "a required key is missing";
}

TEST(ShippedCatalogue, RidersHaveSkinsAndUnlockLevels) {
  Shipped s;
  ASSERT_GE(s.players.allPlayerModelControllers.size(), 4u);
  for (const auto& [key, p] : s.players.allPlayerModelControllers) {
    // The getter is called for its parsing: an unlock level that is missing or unreadable would
    // show up as a throw.
    EXPECT_NO_THROW(p->getXpLevel()) << key;
    EXPECT_GE(p->getPrice(), 0) << key;
    EXPECT_FALSE(p->getAllSkins().empty()) << key;
  }
}

// The previous values carry over from one section to the next, so the first level of a section is
// measured against the last level of the one before. This relies on the sections being visited in
// rising order. Score and opponents may stay level, while the reward must grow each time.
TEST(ShippedCatalogue, SectionsAndLevelsRiseInDifficulty) {
  Shipped s;
  ASSERT_GE(s.sections.allLevelModelControllers.size(), 3u);
  engine::Log::Capture capture;
  int previousScore = 0, previousAi = 0, previousReward = 0;
  for (const auto& [sectionKey, section] : s.sections.allLevelModelControllers) {
    EXPECT_NO_THROW(section->getIconPosition()) << sectionKey;
    EXPECT_FALSE(section->getName().empty());
    auto levels = s.levels.getAllLevelsForSection(sectionKey);
    ASSERT_GE(levels.size(), 5u) << sectionKey;
    EXPECT_NO_THROW(s.sections.getBossThumbForSection(sectionKey));
    // Levels in play order (by number, which is also key order below 10).
    for (int n = 0; n < static_cast<int>(levels.size()); ++n) {
      // Asks by number from 0 up to the count of levels, so a gap in the numbering gives null and
      // stops the test before the pointer is used.
      LevelModelController* l = s.levels.getLevelBySectionAndLevelNumber(std::stoi(sectionKey), n);
      ASSERT_NE(l, nullptr);
      EXPECT_GE(l->getMaxScore(), previousScore) << l->getKey();
      EXPECT_GE(l->getAiNumber(), previousAi) << l->getKey();
      EXPECT_GT(l->getLevelReward(), previousReward) << l->getKey();
      EXPECT_GT(l->getXpReward(), 0);
      EXPECT_FALSE(l->getLevelArenaId().empty());
      EXPECT_FALSE(l->getArenaImageId().empty());
      EXPECT_FALSE(l->getHenchManThumbId().empty());
      // Every level a win unlocks exists.
      EXPECT_NE(s.levels.getLevelControllerByKey(l->getLevelToUnlock()), nullptr) << l->getKey();
      // The level to unlock is reachable through the getter and through this struct, and both must
      // name a real level. That holds for the last level of the game too.
      LevelRewards r = l->GetLevelRewards();
      EXPECT_NE(s.levels.getLevelControllerByKey(r.levelToUnlock), nullptr) << l->getKey();
      previousScore = l->getMaxScore();
      previousAi = l->getAiNumber();
      // The last level of a section pays 400 extra, which is taken off before the next comparison.
      // If it paid 900, the next section would have to open above 500 and not above 900.
      previousReward = l->getLevelReward() - (n == static_cast<int>(levels.size()) - 1 ? 400 : 0);
    }
  }
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 0u);
}

TEST(ShippedCatalogue, WeaponsAndExperienceLevels) {
  Shipped s;
  ASSERT_GE(s.weapons.allweaponModelControllers.size(), 5u);
  // Indices run from 0 without gaps, so cycling reaches every weapon.
  for (int i = 0; i < static_cast<int>(s.weapons.allweaponModelControllers.size()); ++i)
    EXPECT_NE(s.weapons.getweaponModelByIndex(i), nullptr) << i;
  const auto& t = s.gs.xpModel.xpLevel;
  ASSERT_GE(t.size(), 20u);
  // Strictly rising thresholds: two equal neighbours would leave a level that no amount of points
  // falls into.
  for (size_t i = 1; i < t.size(); ++i) EXPECT_LT(t[i - 1], t[i]) << i;
  EXPECT_GT(t[0], 2);  // a fresh player (2 points) starts at level 0
}

TEST(ShippedState, HoldsEveryKeyAndNamesCatalogueItems) {
  Shipped s;
  // An empty text means that the document passed; otherwise the text would appear in the failure
  // message.
  EXPECT_EQ(checkStateDocument(s.state), "");
  for (const char* key : {"equippedCar", "equippedPlayer", "equippedWeapon", "selectedLevel", "xp", "XpLevel"})
    EXPECT_TRUE(s.state->contains(key)) << key;
  EXPECT_NE(s.cars.getCarModelControllerForKey(s.gs.getEquippedCarKey()), nullptr);
  EXPECT_NE(s.players.getPlayerModelControllerForKey(s.gs.getEquippedPlayerKey()), nullptr);
  EXPECT_NE(s.weapons.getweaponModelControllerForKey(s.gs.getEquippedWeaponKey()), nullptr);
  EXPECT_NE(s.levels.getLevelControllerByKey(s.gs.getCurrentlySelectedLevel()), nullptr);
  // Existing in the catalogue is not enough: what the player starts with must also be marked as
  // bought, and the selected level as unlocked.
  EXPECT_TRUE(s.cars.getIfCarIsBought(s.gs.getEquippedCarKey()));
  EXPECT_TRUE(s.weapons.getIfweaponIsBought(s.gs.getEquippedWeaponKey()));
  EXPECT_TRUE(s.levels.isLevelUnlocked(s.gs.getCurrentlySelectedLevel()));
  // No spurious level-up on the first match.
  EXPECT_FALSE(s.gs.isXpLevelUpgraded());
  // The excavator's dressing reads these two.
  EXPECT_EQ(s.gs.getEquippedCarIndex(), 0);
  EXPECT_EQ(s.gs.getEquippedSkinIndex("vehicle_" + std::to_string(s.gs.getEquippedCarIndex())), 0);
}

// Reading a document and writing it again must give the same bytes. A manual edit with another
// layout than the writer's therefore fails here even when the values are right.
TEST(ShippedDocuments, AreStableUnderTheWriter) {
  for (const char* name : {"StaticData.plist", "GameStateData.plist"}) {
    std::string path = std::string(EXCAVATOR_CONTENT_DIR) + "/streaming/" + name;
    auto r = engine::plist::readFile(path);
    ASSERT_TRUE(r.ok()) << r.error;
    // Binary mode keeps line ends as they are on disk, which a byte comparison needs.
    std::ifstream in(path, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(engine::plist::write(*r.value), onDisk) << name;
  }
}
