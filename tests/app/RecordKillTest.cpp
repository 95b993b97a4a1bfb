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
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSource = EXCAVATOR_SOURCE_DIR;

std::string readAll(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct GameRun {
  int status = 0;
  std::string output;
  bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
  bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
  // How many renames of saves the run made (listed when the kill is 0).
  int renames() const {
    int n = 0;
    for (size_t at = output.find("save rename "); at != std::string::npos; at = output.find("save rename ", at + 1)) ++n;
    return n;
  }
};

// Runs the game headless with `args`; `killAt` is the rename to die before
// (0: none, only list them; -1: no hook at all).
GameRun runGame(const fs::path& data, std::vector<std::string> args, int killAt) {
  const fs::path log = data.parent_path() / "run.log";
  std::vector<std::string> all = {EXCAVATOR_EXE, "--headless", "--offline", "--seed", "7", "--data-dir", data.string()};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(120);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("CI", "1", 1);
    if (killAt >= 0) ::setenv("EXCAVATOR_KILL_BEFORE_RENAME", std::to_string(killAt).c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  GameRun r;
  ::waitpid(pid, &r.status, 0);
  r.output = readAll(log);
  return r;
}

// A returning player (the consent question answered) in a fresh folder.
void seed(const fs::path& data, const std::string& stateDoc = "") {
  fs::remove_all(data);
  fs::create_directories(data);
  std::ofstream(data / "prefs.json") << R"({"int": {"TermsShown": 1, "userConsent": 0}})";
  if (!stateDoc.empty()) std::ofstream(data / "GameStateData.plist") << stateDoc;
}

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
    // The same inputs make the same saves, so every one of them is reached.
    EXPECT_TRUE(cut.killed()) << "kill before rename " << n << " of " << renames << "\n" << cut.output;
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

// Mistyped skin entries in a returning player's state (once an abort as soon
// as the garage opened): the real game corrects them, and the player keeps
// the gold and buys the gun.
TEST(MistypedState, TheGarageOpensAndTheGoldIsKept) {
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data";
  auto doc = engine::plist::readFile(kSource / "content/streaming/GameStateData.plist", {.requireDictRoot = true});
  ASSERT_TRUE(doc.ok()) << doc.error;
  const auto& t = doc.value->asDict();
  t->set("gold", engine::plist::Value::string("5000"));
  t->set("xp", engine::plist::Value::string("300"));
  auto upgraded = t->find("upgradedCars")->asDict();
  upgraded->find("vehicle_0")->asDict()->set("BoughtSkins", engine::plist::Value::string("Skin_0"));
  upgraded->find("player_0")->asDict()->set("equippedSkin", engine::plist::Value::integer(0));
  upgraded->set("vehicle_1", engine::plist::Value::string("junk"));
  seed(data, engine::plist::write(*doc.value));
  GameRun run = runGame(data, {"--scene", "MainMenu", "--play", (kSource / "tests/app/scripts/arena_weapon_purchase.json").string(),
                           "--frames", "20000"}, -1);
  ASSERT_TRUE(run.exitedCleanly()) << run.output;
  EXPECT_NE(run.output.find("session done"), std::string::npos);
  EXPECT_NE(run.output.find("\"BoughtSkins\" is \"Skin_0\", not a dictionary"), std::string::npos) << run.output;
  auto saved = engine::plist::readFile(data / "GameStateData.plist", {.requireDictRoot = true});
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.value->asDict()->find("gold")->asString(), "4200");
  EXPECT_TRUE(saved.value->asDict()->find("isBought")->asDict()->contains("weapon_1"));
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
