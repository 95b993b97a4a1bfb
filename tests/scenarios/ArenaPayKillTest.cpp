// A match's pay (gold, experience, the level won and the next one opened) is
// one record: the real arena scene, played to a win, is killed just before
// each rename of a save in turn, and the state left on disk holds all of the
// pay or none of it. Each round is a forked copy of this test program that
// plays the match from its start, so the parent never holds a world.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "GameTypes.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/plist/Plist.h"
#include "support/ArenaAutopilot.h"
#include "support/ChildOutput.h"
#include "support/ScenePaths.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace game;

namespace {

// Plays the match to the player's win and taps through to the pay; exits 0
// when paid. Runs in the forked child only.
[[noreturn]] void playToThePay(const fs::path& data) {
  registerGameTypes();
  {
    World world(testing_support::testConfig(data));
    Random::setSeed(7);
    if (!world.loadSceneNow("Arena")) _exit(10);
    auto script = [&](const char* text) {
      auto* player = world.system<ui::ScriptPlayer>();
      if (!player || !player->load(text, "inline")) _exit(11);
      for (int i = 0; i < 20000 && !player->finished(); ++i) world.step(1.0 / 60.0);
      if (player->failures() != 0) _exit(12);
    };
    script(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
               {"tap": "GlobalGiftManager/Gift Canvas/Close"},
               {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
               {"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 5}])");
    TrovikGameManager* gm = TrovikGameManager::instance();
    PlayerSpawnManager* spawn = PlayerSpawnManager::instance();
    if (!gm || !spawn || !spawn->player) _exit(13);
    TrovikPlayerScript* rider = spawn->player.get();
    rider->setPlayerInvulnerable(1000);
    testing_support::ArenaAutopilot pilot;
    for (int frame = 0; frame < 60 * 240 && !gm->isGameOver; ++frame) {
      GameObject* target = rider->isFlagCarrier ? TrovikGoalManager::instance()->currentGoal.get()
                                                : TrovikFlagManager::instance()->currentFlag.get();
      auto* rb = rider->getComponent<Rigidbody>();
      if (target && target->activeInHierarchy())
        pilot.drive(rider->transform(), target->transform().position(), 1.f / 60.f, rb ? glm::length(rb->velocity()) : 0.f);
      world.step(1.0 / 60.0);
    }
    pilot.release();
    if (!gm->isGameOver || !gm->isSuccess) _exit(14);
    script(R"([{"waitFor": "Messages/Panel_Ok_Cross/ok", "timeout": 5}, {"wait": 30}, {"tap": "Messages/Panel_Ok_Cross/ok"},
               {"waitFor": "HUD/Rate Panel/No", "timeout": 5}, {"tap": "HUD/Rate Panel/No"},
               {"waitFor": "HUD/Level End Panel", "timeout": 5}, {"wait": 10}])");
    if (!gm->rewardsPaid()) _exit(15);
  }
  _exit(0);
}

struct Round {
  int status = 0;
  std::string output;
};

Round playRound(const fs::path& data, int killAt) {
  const fs::path log = data.parent_path() / "round.log";
  pid_t pid = ::fork();
  if (pid == 0) {
    testing_support::sendChildOutputTo(log);
    ::setenv("EXCAVATOR_KILL_BEFORE_RENAME", std::to_string(killAt).c_str(), 1);
    playToThePay(data);
  }
  Round r;
  ::waitpid(pid, &r.status, 0);
  std::ifstream in(log);
  std::stringstream s;
  s << in.rdbuf();
  r.output = s.str();
  return r;
}

// "" when the saved state holds the whole pay (paid) or none of it.
std::string payProblem(const fs::path& data, bool mustBePaid) {
  auto r = plist::readFile(data / "GameStateData.plist", {.requireDictRoot = true});
  if (!r.ok()) return "the state does not parse: " + r.error;
  const auto& t = r.value->asDict();
  auto text = [&](const char* key) {
    const auto* v = t->find(key);
    return v && v->isString() ? v->asString() : std::string("?");
  };
  const auto* levels = t->find("unlockedLevels");
  const auto* won = levels && levels->isDict() ? levels->asDict()->find("1_0") : nullptr;
  const bool gold = text("gold") != "1000", xp = text("xp") != "2", win = won && won->isString() && won->asString() == "true";
  if (gold && xp && win) return "";
  if (!gold && !xp && !win) return mustBePaid ? "nothing was paid" : "";
  return "split pay: gold " + text("gold") + ", xp " + text("xp") + (win ? ", won" : ", not won");
}

}  // namespace

TEST(ArenaPayKill, AMatchsPayIsSavedWholeOrNotAtAll) {
#ifdef EXCAVATOR_RELEASE_BUILD
  GTEST_SKIP() << "a release build has no hook to kill itself before a rename";
#endif
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data";
  // A returning player on the shipped state.
  auto fresh = [&] {
    fs::remove_all(data);
    fs::create_directories(data);
    fs::copy_file(fs::path(EXCAVATOR_CONTENT_DIR) / "streaming/GameStateData.plist", data / "GameStateData.plist");
  };
  fresh();
  Round uncut = playRound(data, 0);
  ASSERT_TRUE(WIFEXITED(uncut.status) && WEXITSTATUS(uncut.status) == 0) << uncut.output;
  ASSERT_EQ(payProblem(data, true), "") << uncut.output;
  int renames = 0;
  for (size_t at = uncut.output.find("save rename "); at != std::string::npos; at = uncut.output.find("save rename ", at + 1))
    ++renames;
  ASSERT_GT(renames, 0);
  for (int n = 1; n <= renames; ++n) {
    fresh();
    Round cut = playRound(data, n);
    // Only a busy disk may fold two snapshots of one file into one write,
    // and then the round makes fewer renames and is not cut.
    int made = 0;
    for (size_t at = cut.output.find("save rename "); at != std::string::npos; at = cut.output.find("save rename ", at + 1))
      ++made;
    const bool killed = WIFSIGNALED(cut.status) && WTERMSIG(cut.status) == SIGKILL;
    EXPECT_TRUE(killed || (WIFEXITED(cut.status) && WEXITSTATUS(cut.status) == 0 && made < n))
        << "kill before rename " << n << " of " << renames << "\n" << cut.output;
    EXPECT_EQ(payProblem(data, false), "") << "killed before rename " << n;
  }
}
