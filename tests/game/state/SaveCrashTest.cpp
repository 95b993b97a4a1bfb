// A process saving the state in a loop is killed at random moments; the file
// on disk must always parse and hold either the state before the save that
// was cut or the state after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "LoadingHelpers.h"
#include "state/GlobalDataHandler.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// The child: reads the live state and reports the gold it holds (it is
// ready), then adds 1 gold and saves, for ever, reporting each finished save
// on the pipe.
[[noreturn]] void saveForever(const std::string& folder, int reportFd) {
  auto r = engine::plist::readFile(folder + "/GameStateData.plist", {.requireDictRoot = true});
  if (!r.ok()) _exit(3);
  GlobalDataHandler store;
  store.persistentDataPath = folder;
  GameStateController gs;
  gs.Init();
  gs.assignStateModel(r.value->asDict());
  gs.saver = [&](const Hashtable& t) { return store.saveGameState(t); };
  const int start = gs.getCurrentCoins();
  if (::write(reportFd, &start, sizeof start) != sizeof start) _exit(4);
  for (;;) {
    gs.addToCoins(1);
    gs.flushSave();
    int gold = gs.getCurrentCoins();
    if (::write(reportFd, &gold, sizeof gold) != sizeof gold) _exit(4);
  }
}

}  // namespace

TEST(SaveCrash, KilledSavesLeaveTheOldOrTheNewState) {
  testing_support::TempDir dir;
  const std::string folder = dir.path.string();
  fs::copy_file(state_test::shippedFolder() / "GameStateData.plist", dir.path / "GameStateData.plist");
  std::mt19937 rng(20261223);
  std::uniform_real_distribution<double> phase(0.0, 2.0);
  int expectedGold = 1000;  // what the file held before the child started
  int killsDuringWrites = 0;
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      saveForever(folder, fds[1]);
    }
    ::close(fds[1]);
    // The kill comes at a random point of the next save or the one after,
    // timed by how long the first save took: a loaded machine (a busy disk
    // behind fdatasync, a child that waits for a core) can take far longer
    // than a fixed delay, and the kill would never find a save under way.
    int ready = -1, first = -1;
    const bool started = ::read(fds[0], &ready, sizeof ready) == ssize_t(sizeof ready);
    const auto t = std::chrono::steady_clock::now();
    const bool saving = started && ::read(fds[0], &first, sizeof first) == ssize_t(sizeof first);
    if (saving) std::this_thread::sleep_for((std::chrono::steady_clock::now() - t) * phase(rng));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(saving && WIFSIGNALED(status)) << "round " << round << ": the child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(ready, expectedGold) << "round " << round << ": the child read another state than the one on disk";
    // The last save the child finished (its report may be cut as well).
    int lastReported = first, value = 0;
    while (::read(fds[0], &value, sizeof value) == sizeof value) lastReported = value;
    ::close(fds[0]);

    auto r = engine::plist::readFile(dir.path / "GameStateData.plist", {.requireDictRoot = true});
    ASSERT_TRUE(r.ok()) << "round " << round << ": " << r.error;
    ASSERT_EQ(checkStateDocument(r.value->asDict()), "") << "round " << round;
    int gold = std::stoi(r.value->asDict()->find("gold")->asString());
    // Either the last finished save, or the one that was in flight.
    ASSERT_TRUE(gold == lastReported || gold == lastReported + 1)
        << "round " << round << ": file holds " << gold << ", last finished save " << lastReported;
    killsDuringWrites += gold == lastReported + 1;
    expectedGold = gold;
  }
  // Temporary files of cut saves may remain; they never replace the document.
  RecordProperty("kills_after_rename_before_report", killsDuringWrites);
}
