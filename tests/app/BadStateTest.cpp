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

// Data files far larger than the game ever writes, and an input script past
// its limit: each is refused before it is read (a sparse gigabyte costs no
// memory), with one clear line; a saved file is moved aside, not lost, and
// the game plays on.
TEST(BadState, OversizedFilesAreRefusedUnread) {
  struct Case {
    const char* file;  // in the data folder, or the script
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {"prefs.json", {"--scene", "Splash", "--frames", "30"}, "could not be read (is larger than 1048576 bytes)"},
      {"GameStateData.plist", {"--scene", "MainMenu", "--frames", "30"}, "is larger than 4194304 bytes"},
      {"SkinData.json", {"--play", "garage.json", "--frames", "5000"}, "is larger than 1048576 bytes"},
      {"script.json", {"--scene", "Splash", "--play", "script.json", "--frames", "30"},
       "cannot read the input script (is larger than 67108864 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testing_support::TempDir dir;
    const fs::path data = dir.path / "data";
    seed(data);
    std::ofstream(dir.path / "garage.json")
        << R"([{"waitFor": "Canvas/MainPanel/Garage", "timeout": 30}, {"tap": "Canvas/MainPanel/Garage"}, {"wait": 10}, {"quit": true}])";
    const bool script = std::string(c.file) == "script.json";
    const fs::path big = script ? dir.path / c.file : data / c.file;
    std::ofstream(big).close();
    fs::resize_file(big, script ? (uintmax_t(100) << 20) : (uintmax_t(1) << 30));
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(a.ends_with(".json") ? (dir.path / a).string() : a);
    GameRun run = runGame(data, args, -1);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), script ? 1 : 0) << "a script that cannot be read fails the run" << run.output;
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    if (!script) {
      bool aside = false;
      for (auto& e : fs::directory_iterator(data)) aside |= e.path().filename().string().starts_with(std::string(c.file) + ".corrupt-");
      EXPECT_TRUE(aside) << "the oversized file is kept aside";
    }
  }
}

}  // namespace
