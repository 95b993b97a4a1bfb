// The real game killed just before each rename of a save, while it writes
// one record made of several keys: a gun bought in the garage (the gold and
// the gun) and a mission finished (the next level unlocked, its stars and its
// best time). After each kill, and after a restart on the same files, the
// saved files hold the whole record or none of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/plist/Plist.h"
#include "GameRun.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace app_test;

// No save cut short survives a restart as a temporary file.
void expectNoTemporaries(const fs::path& data, const std::string& where) {
  for (auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << where << ": " << e.path();
}

// Kills the scripted run before each of its renames in turn; after each kill
// and after a restart, `check` says what is wrong with the files ("" when the
// record is whole or absent). Returns how many kills landed.
template <class Seed, class Check>
int killBeforeEachRename(const fs::path& data, const std::vector<std::string>& args,
                         const std::vector<std::string>& restartArgs, Seed seedFolder, Check check) {
  seedFolder();
  GameRun uncut = runGame(data, args, 0);
  EXPECT_TRUE(uncut.exitedCleanly()) << uncut.output;
  EXPECT_EQ(check(data, true), "") << "the uncut run finishes the record\n" << uncut.output;
  const int renames = uncut.renames();
  EXPECT_GT(renames, 0) << uncut.output;
  int kills = 0;
  for (int n = 1; n <= renames; ++n) {
    seedFolder();
    GameRun cut = runGame(data, args, n);
    // The same inputs make the same saves; only a busy disk may fold two
    // snapshots of one file into one write, and then the run makes fewer.
    EXPECT_TRUE(cut.killed() || (cut.exitedCleanly() && cut.renames() < n))
        << "kill before rename " << n << " of " << renames << "\n" << cut.output;
    kills += cut.killed();
    EXPECT_EQ(check(data, false), "") << "killed before rename " << n;
    GameRun restart = runGame(data, restartArgs, -1);
    EXPECT_TRUE(restart.exitedCleanly()) << restart.output;
    EXPECT_EQ(check(data, false), "") << "after a restart, killed before rename " << n;
    expectNoTemporaries(data, "after a restart, killed before rename " + std::to_string(n));
  }
  return kills;
}

class RecordKill : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef EXCAVATOR_RELEASE_BUILD
    GTEST_SKIP() << "a release build has no hook to kill itself before a rename";
#endif
  }
  testing_support::TempDir dir;
  fs::path data = dir.path / "data";
};

TEST_F(RecordKill, AGunPurchaseIsSavedWholeOrNotAtAll) {
  // The shipped state with 5000 gold and experience level 2, where the
  // second gun (800 gold) can be bought.
  std::string state = readAll(kSource / "content/streaming/GameStateData.plist");
  auto doc = engine::plist::read(state, {.requireDictRoot = true});
  ASSERT_TRUE(doc.ok()) << doc.error;
  doc.value->asDict()->set("gold", engine::plist::Value::string("5000"));
  doc.value->asDict()->set("xp", engine::plist::Value::string("300"));
  state = engine::plist::write(*doc.value);
  const std::string script = (kSource / "tests/app/scripts/arena_weapon_purchase.json").string();
  std::ofstream(dir.path / "idle.json") << R"([{"waitFor": "Canvas/MainPanel/Buttons/Garage", "timeout": 30}, {"quit": true}])";
  auto check = [](const fs::path& d, bool mustBeBought) -> std::string {
    auto r = engine::plist::readFile(d / "GameStateData.plist", {.requireDictRoot = true});
    if (!r.ok()) return "the state does not parse: " + r.error;
    const auto& t = r.value->asDict();
    const auto* gold = t->find("gold");
    const auto* bought = t->find("isBought");
    if (!gold || !gold->isString() || !bought || !bought->isDict()) return "the state lost its gold or purchases";
    const bool hasGun = bought->asDict()->contains("weapon_1");
    const std::string g = gold->asString();
    if (hasGun && g == "4200") return "";
    if (!hasGun && g == "5000") return mustBeBought ? "the gun was not bought" : "";
    return "split record: gold " + g + (hasGun ? " with" : " without") + " the gun";
  };
  int kills = killBeforeEachRename(
      data, {"--scene", "MainMenu", "--play", script, "--frames", "20000"},
      {"--scene", "MainMenu", "--play", (dir.path / "idle.json").string(), "--frames", "20000"},
      [&] { seed(data, state); }, check);
  EXPECT_GT(kills, 0);
}

TEST_F(RecordKill, AMissionResultIsSavedWholeOrNotAtAll) {
  const std::string script = (kSource / "tests/scenarios/missions/mission1.json").string();
  auto check = [](const fs::path& d, bool mustBeDone) -> std::string {
    std::string text = readAll(d / "prefs.json");
    json p = json::parse(text, nullptr, false);
    if (!p.is_object() || !p["int"].is_object()) return "prefs.json does not parse: " + text;
    const json& i = p["int"];
    const bool unlocked = i.value("LevelsUnlocked", 0) >= 2, stars = i.contains("StarLevel1"),
               best = i.contains("BestTimeValue1");
    if (unlocked && stars && best) return "";
    if (!unlocked && !stars && !best) return mustBeDone ? "the mission was not finished" : "";
    return "split record: " + i.dump();
  };
  // The restart opens the level list and stops.
  int kills = killBeforeEachRename(data, {"--scene", "Gameplay", "--level", "1", "--play", script, "--frames", "1500"},
                                   {"--scene", "VXMainMenu", "--frames", "30"}, [&] { seed(data); }, check);
  EXPECT_GT(kills, 0);
}

}  // namespace
