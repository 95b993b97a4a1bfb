#pragma once
// Runs the real game headless on a data folder, as the app tests do: its
// output, its exit, and a returning player's folder to start from.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ChildOutput.h"

namespace app_test {

namespace fs = std::filesystem;

inline const fs::path kSource = EXCAVATOR_SOURCE_DIR;

inline std::string readAll(const fs::path& f) {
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
inline GameRun runGame(const fs::path& data, std::vector<std::string> args, int killAt) {
  const fs::path log = data.parent_path() / "run.log";
  std::vector<std::string> all = {EXCAVATOR_EXE, "--headless", "--offline", "--seed", "7", "--data-dir", data.string()};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = ::fork();
  if (pid == 0) {
    testing_support::sendChildOutputTo(log);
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
inline void seed(const fs::path& data, const std::string& stateDoc = "") {
  fs::remove_all(data);
  fs::create_directories(data);
  std::ofstream(data / "prefs.json") << R"({"int": {"TermsShown": 1, "userConsent": 0}})";
  if (!stateDoc.empty()) std::ofstream(data / "GameStateData.plist") << stateDoc;
}

}  // namespace app_test
