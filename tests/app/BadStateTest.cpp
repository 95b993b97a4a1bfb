// A returning player's state that the game cannot use as it is: mistyped
// entries, a selected level that is no level, no lives left. The real game
// corrects what it can with a line in the log, keeps the rest of the
// progress, and charges nothing for a match that does not start.
#include <gtest/gtest.h>

#include "GameRun.h"
#include "engine/plist/Plist.h"
#include "support/TestWorld.h"

namespace {

using namespace app_test;
using engine::plist::Value;

// The shipped state with some changes, as text.
template <class Change>
std::string shippedStateWith(Change change) {
  auto doc = engine::plist::readFile(kSource / "content/streaming/GameStateData.plist", {.requireDictRoot = true});
  EXPECT_TRUE(doc.ok()) << doc.error;
  change(doc.value->asDict());
  return engine::plist::write(*doc.value);
}

engine::plist::DictPtr savedState(const fs::path& data) {
  auto r = engine::plist::readFile(data / "GameStateData.plist", {.requireDictRoot = true});
  EXPECT_TRUE(r.ok()) << r.error;
  return r.ok() ? r.value->asDict() : engine::plist::DictPtr();
}

// Mistyped skin entries in a returning player's state (once an abort as soon
// as the garage opened): the real game corrects them, and the player keeps
// the gold and buys the gun.
TEST(BadState, MistypedSkinEntriesNeitherAbortTheGarageNorLoseTheGold) {
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data";
  seed(data, shippedStateWith([](const engine::plist::DictPtr& t) {
    t->set("gold", Value::string("5000"));
    t->set("xp", Value::string("300"));
    auto upgraded = t->find("upgradedCars")->asDict();
    upgraded->find("vehicle_0")->asDict()->set("BoughtSkins", Value::string("Skin_0"));
    upgraded->find("player_0")->asDict()->set("equippedSkin", Value::integer(0));
    upgraded->set("vehicle_1", Value::string("junk"));
  }));
  GameRun run = runGame(data, {"--scene", "MainMenu", "--play", (kSource / "tests/app/scripts/arena_weapon_purchase.json").string(),
                           "--frames", "20000"}, -1);
  ASSERT_TRUE(run.exitedCleanly()) << run.output;
  EXPECT_NE(run.output.find("session done"), std::string::npos);
  EXPECT_NE(run.output.find("\"BoughtSkins\" is \"Skin_0\", not a dictionary"), std::string::npos) << run.output;
  auto saved = savedState(data);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->find("gold")->asString(), "4200");
  EXPECT_TRUE(saved->find("isBought")->asDict()->contains("weapon_1"));
}

// The arena opened on its own with a selected level that is no level: the
// first level of the campaign is played, and its entry fuel is the only
// charge.
TEST(BadState, AnUnknownSelectedLevelPlaysTheFirstLevel) {
  for (const char* level : {"99_99", "-1_-1", "0_0", "junk"}) {
    SCOPED_TRACE(level);
    testing_support::TempDir dir;
    const fs::path data = dir.path / "data";
    seed(data, shippedStateWith([&](const engine::plist::DictPtr& t) { t->set("selectedLevel", Value::string(level)); }));
    GameRun run = runGame(data, {"--scene", "Arena", "--frames", "600"}, -1);
    ASSERT_TRUE(run.exitedCleanly()) << run.output;
    EXPECT_NE(run.output.find(std::string("\"selectedLevel\" is \"") + level + "\", not a level of the catalogue"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("no level to play"), std::string::npos) << run.output;
    auto saved = savedState(data);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->find("selectedLevel")->asString(), "1_0");
    EXPECT_EQ(saved->find("fuel")->asString(), "400") << "the match started, so its fuel was taken";
  }
}

// With no lives the menu lets nobody into a match; the arena opened on its
// own does the same: no match, no fuel taken, back to the arena menu.
TEST(BadState, NoLivesLeftStartsNoMatchAndTakesNoFuel) {
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data";
  seed(data, shippedStateWith([](const engine::plist::DictPtr& t) { t->set("lives", Value::string("0")); }));
  const fs::path dump = dir.path / "end.json";
  GameRun run = runGame(data, {"--scene", "Arena", "--frames", "600", "--dump-state", dump.string()}, -1);
  ASSERT_TRUE(run.exitedCleanly()) << run.output;
  EXPECT_NE(run.output.find("no lives left: no match starts"), std::string::npos) << run.output;
  auto saved = savedState(data);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->find("fuel")->asString(), "500");
  EXPECT_NE(readAll(dump).find(R"("name": "MainMenu")"), std::string::npos) << "the run ends in the arena menu";
}

}  // namespace
