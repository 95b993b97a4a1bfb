// One copy of the game per data folder: a second copy started on a folder in
// use stops at once with one line naming the folder and status 1, and a copy
// that was killed leaves the folder free for the next.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameRun.h"
#include "support/ChildOutput.h"
#include "support/TestWorld.h"

namespace {

using namespace app_test;

// Starts the game on `data` for as long as it is let run; its output goes to `log`.
pid_t startEndless(const fs::path& data, const fs::path& log) {
  pid_t pid = ::fork();
  if (pid == 0) {
    testing_support::sendChildOutputTo(log);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execl(EXCAVATOR_EXE, EXCAVATOR_EXE, "--headless", "--offline", "--data-dir", data.c_str(), "--scene", "Splash",
            "--frames", "2000000000", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

TEST(DataFolderLock, ASecondCopyOnTheSameFolderStopsAndAKilledOneLeavesItFree) {
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data";
  seed(data);
  const fs::path log = dir.path / "first.log";
  pid_t first = startEndless(data, log);
  // The first copy holds the folder once it has drawn a frame. The wait only
  // guards against a copy that never starts; a loaded machine just takes longer.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (readAll(log).find("first frame after") == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, WNOHANG), 0) << "the first copy ended early:\n" << readAll(log);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(readAll(log).find("first frame after"), std::string::npos) << readAll(log);

  // The second copy, through another spelling of the same folder.
  GameRun second = runGame(dir.path / "." / "data", {"--scene", "Splash", "--frames", "5"}, -1);
  ASSERT_TRUE(WIFEXITED(second.status)) << second.output;
  EXPECT_EQ(WEXITSTATUS(second.status), 1) << second.output;
  EXPECT_NE(second.output.find("is in use by another copy of the game"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find((dir.path / "." / "data").string()), std::string::npos) << "the line names the folder";
  EXPECT_EQ(second.output.find("[log]"), std::string::npos) << "it stops before it starts anything:\n" << second.output;

  ::kill(first, SIGKILL);
  int status = 0;
  ::waitpid(first, &status, 0);
  GameRun third = runGame(data, {"--scene", "Splash", "--frames", "5"}, -1);
  EXPECT_TRUE(third.exitedCleanly()) << "a killed copy leaves no lock behind:\n" << third.output;
}

}  // namespace
