// The real game, run as a player's session (buying paint jobs, changing the
// settings, the first copy of the state document), killed at random moments
// while it saves: every file it keeps must parse and be either the one from
// before or a newer whole one, and nothing saved earlier may go missing.
// Then the same session with a full and with a read-only data folder: one
// clear message, the session plays on, and the files saved before stay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "engine/plist/Plist.h"
#include "support/ChildOutput.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kSession = std::string(EXCAVATOR_SOURCE_DIR) + "/tests/app/scripts/save_session.json";

struct Limits {
  long maxFileBytes = -1;  // RLIMIT_FSIZE: a data folder with no room left
  // A data folder the game may not write: its mode says so, and a game run
  // by root is made to heed it (root ignores modes otherwise).
  bool heedModes = false;
};

// Run as root, the child gives up the powers that let root ignore file
// modes, so a read-only folder is read-only to it too. They are dropped from
// the bounding set, so the game started next does not get them back, and it
// stays root: it can still reach a build folder in root's home, where user
// nobody could not. Where they cannot be dropped (a container without
// CAP_SETPCAP) it becomes user nobody instead. Returns why it could do
// neither, or "".
std::string heedFileModes() {
  if (::geteuid() != 0) return "";
  bool dropped = true;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    dropped = ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) == 0 && dropped;
  if (dropped) return "";
  if (::setgid(65534) != 0 || ::setuid(65534) != 0)
    return std::string("cannot give up root's powers over file modes, nor become user nobody: ") + std::strerror(errno);
  if (::access(EXCAVATOR_EXE, X_OK) != 0)
    return std::string("user nobody cannot run ") + EXCAVATOR_EXE + " (" + std::strerror(errno) +
           "), and root's powers over file modes cannot be given up here";
  return "";
}

// Starts the game headless on the session script; its output goes to `log`
// (a file), or to `pipeFd` when that is 0 or more (a file-size limit must not
// cut the game's own output).
pid_t startGame(const fs::path& data, const fs::path& log, const Limits& limits = {}, const std::string& dump = "",
                int pipeFd = -1) {
  std::vector<std::string> args = {EXCAVATOR_EXE, "--headless", "--offline", "--seed", "7", "--data-dir", data.string(),
                                   "--play", kSession, "--frames", "20000"};
  if (!dump.empty()) args.insert(args.end(), {"--dump-state", dump});
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int fd = pipeFd >= 0 ? pipeFd : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) _exit(120);
  ::dup2(fd, 1);
  ::dup2(fd, 2);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("CI", "1", 1);
  if (limits.maxFileBytes >= 0) {
    // Writes past the limit fail with EFBIG, as on a full disk, instead of
    // ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{rlim_t(limits.maxFileBytes), rlim_t(limits.maxFileBytes)};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(121);
  }
  if (limits.heedModes) {
    if (std::string why = heedFileModes(); !why.empty()) {
      // Said on the game's output, so that the test shows it.
      std::string line = "cannot start the game with a read-only data folder: " + why + "\n";
      if (::write(fd, line.data(), line.size()) < 0) _exit(122);
      _exit(122);
    }
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  std::string line = std::string("cannot run ") + argv[0] + ": " + std::strerror(errno) + "\n";
  if (::write(fd, line.data(), line.size()) < 0) _exit(127);
  _exit(127);
}

int waitGame(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

std::optional<std::string> bytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void seedPlayer(const fs::path& data) {
  fs::remove_all(data);
  fs::create_directories(data);
  // A returning player: the consent question answers itself.
  std::ofstream(data / "prefs.json") << R"({"int": {"TermsShown": 1, "userConsent": 0}})";
}

// What the files hold, checked for being whole; empty `problem` when they are.
struct Saved {
  std::string problem;
  std::optional<std::string> prefsText, skinsText, stateText;
  json prefs, skins;
};

Saved readSaved(const fs::path& data) {
  Saved s;
  s.prefsText = bytes(data / "prefs.json");
  s.skinsText = bytes(data / "SkinData.json");
  s.stateText = bytes(data / "GameStateData.plist");
  if (!s.prefsText) {
    s.problem = "prefs.json is gone";
    return s;
  }
  s.prefs = json::parse(*s.prefsText, nullptr, false);
  if (!s.prefs.is_object() || !s.prefs.contains("int")) s.problem = "prefs.json is not whole: " + *s.prefsText;
  if (s.skinsText) {
    s.skins = json::parse(*s.skinsText, nullptr, false);
    if (!s.skins.is_object() || !s.skins["machines"].is_array()) s.problem = "SkinData.json is not whole: " + *s.skinsText;
  }
  if (s.stateText) {
    auto r = engine::plist::read(*s.stateText, {.requireDictRoot = true});
    if (!r.ok() || !r.value->asDict()->find("gold")) s.problem = "GameStateData.plist is not whole: " + r.error;
  }
  return s;
}

// Paint jobs unlocked in a SkinData document, as "machine/skin".
std::set<std::string> unlocked(const json& skins) {
  std::set<std::string> out;
  if (!skins.is_object()) return out;
  for (auto& m : skins["machines"])
    for (size_t i = 0; i < m["skinData"].size(); ++i)
      if (m["skinData"][i].value("isLocked", true) == false) out.insert(m.value("objectName", "?") + "/" + std::to_string(i));
  return out;
}

// Whatever a cut save leaves, what was saved before is still there: keys,
// bought paint jobs, the state document.
std::string lostAnything(const Saved& before, const Saved& after) {
  for (auto& kind : {"int", "float", "string"})
    if (before.prefs.contains(kind))
      for (auto& [key, v] : before.prefs[kind].items())
        if (!after.prefs[kind].contains(key)) return "preference " + key + " was lost";
  for (auto& s : unlocked(before.skins))
    if (!unlocked(after.skins).count(s)) return "the paint job " + s + " was bought and is locked again";
  if (before.skinsText && !after.skinsText) return "SkinData.json was lost";
  if (before.stateText && !after.stateText) return "GameStateData.plist was lost";
  return "";
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(SaveKill, KilledWhileSavingEveryFileIsWholeOldOrNew) {
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data", log = dir.path / "out.log";
  // One uncut session: how long it runs, and what a finished one leaves.
  seedPlayer(data);
  auto t0 = Clock::now();
  int status = waitGame(startGame(data, log));
  const double sessionSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << *bytes(log);
  ASSERT_NE(bytes(log)->find("session done"), std::string::npos) << *bytes(log);
  Saved full = readSaved(data);
  ASSERT_EQ(full.problem, "");
  ASSERT_TRUE(full.skinsText && full.stateText);
  EXPECT_EQ(unlocked(full.skins).size(), 3u + 3u) << "three free and three bought paint jobs";

  std::mt19937 rng(20261226);
  // Kills fall anywhere in a window a little shorter than a session, so that
  // nearly every round is cut. How long a session runs changes with the
  // machine's load while the test goes on (a loaded machine runs it several
  // times slower than a quiet one), so the window follows it: a session that
  // ends before its kill sets the window from how long it ran, and a kill
  // that came before anything was saved widens it.
  std::uniform_real_distribution<double> when(0.0, 1.0);
  double window = 0.9 * sessionSeconds;
  int changedRounds = 0, killedRounds = 0, round = 0;
  Saved before;
  // At least 64 rounds; more while too few kills have landed among saves,
  // so that a slow machine still cuts enough of them.
  for (; round < 64 || (changedRounds <= 8 && round < 256); ++round) {
    // Every eighth round is a new player, so the first copy of the state
    // document and the first purchases are cut too.
    if (round % 8 == 0) {
      seedPlayer(data);
      before = readSaved(data);
    }
    pid_t child = startGame(data, log);
    const auto started = Clock::now();
    const auto killAt = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(when(rng) * window));
    // Waits for the moment of the kill, noting when the session ends first.
    bool ended = false;
    while (!ended) {
      ended = ::waitpid(child, &status, WNOHANG) == child;
      const auto now = Clock::now();
      if (ended || now >= killAt) break;
      std::this_thread::sleep_until(std::min(killAt, now + std::chrono::milliseconds(1)));
    }
    if (!ended) {
      ::kill(child, SIGKILL);
      status = waitGame(child);
    }
    const double ranFor = std::chrono::duration<double>(Clock::now() - started).count();
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    killedRounds += killed;
    // A session that ends by itself exits (a returning player's script may
    // miss a step: the paint jobs are bought already); it never crashes.
    ASSERT_TRUE(killed || WIFEXITED(status)) << "round " << round << ": " << *bytes(log);
    Saved after = readSaved(data);
    ASSERT_EQ(after.problem, "") << "round " << round;
    ASSERT_EQ(lostAnything(before, after), "") << "round " << round;
    const bool changed = after.prefsText != before.prefsText || after.skinsText != before.skinsText;
    changedRounds += changed;
    if (!killed)
      window = 0.9 * ranFor;
    else if (!changed)
      window *= 1.1;
    before = after;
  }
  EXPECT_GT(killedRounds, round / 2) << "most rounds must be cut before the session ends";
  EXPECT_GT(changedRounds, 8) << "the kills must land among the saves, in " << round << " rounds";
  RecordProperty("killed_rounds", killedRounds);
  RecordProperty("rounds_that_saved", changedRounds);
  RecordProperty("rounds", round);
}

// A returning player whose files are on disk, then the session again with a
// data folder that takes no more bytes or no writes at all.
class SaveBlocked : public ::testing::Test {
 protected:
  void SetUp() override {
    seedPlayer(data);
    // A first start that saves the state document and stops at the menu.
    std::ofstream(dir.path / "idle.json") << R"([{"waitFor": "Canvas/MainPanel/Garage", "timeout": 30}, {"quit": true}])";
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      testing_support::sendChildOutputTo(dir.path / "first.log");
      ::execl(EXCAVATOR_EXE, EXCAVATOR_EXE, "--headless", "--offline", "--data-dir", data.c_str(), "--play",
              (dir.path / "idle.json").c_str(), "--frames", "20000", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = waitGame(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << *bytes(dir.path / "first.log");
    before = readSaved(data);
    ASSERT_EQ(before.problem, "");
    ASSERT_TRUE(before.stateText);
  }
  void playBlocked(const Limits& limits, const std::string& dump = "") {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = startGame(data, {}, limits, dump, fds[1]);
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) output.append(buf, size_t(n));
    ::close(fds[0]);
    int status = waitGame(child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the session plays on: " << output;
    EXPECT_NE(output.find("session done"), std::string::npos) << output;
    EXPECT_EQ(count(output, "The data folder is full or cannot be written"), 1) << "one clear message:\n" << output;
    Saved after = readSaved(data);
    EXPECT_EQ(after.problem, "");
    EXPECT_EQ(after.prefsText, before.prefsText) << "the preferences saved before stay as they were";
    EXPECT_EQ(after.stateText, before.stateText);
    EXPECT_EQ(after.skinsText, before.skinsText);
    for (auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "a cut save left " << e.path();
  }
  testing_support::TempDir dir;
  fs::path data = dir.path / "data";
  Saved before;
  std::string output;
};

TEST_F(SaveBlocked, FullDataFolder) {
  // No file may grow past 16 bytes: every save fails part-way through.
  playBlocked({.maxFileBytes = 16});
}

TEST_F(SaveBlocked, ReadOnlyDataFolderKeepsTheSessionInMemory) {
  // Whether a child can be made to heed the folder's mode here, asked of a
  // child that only tries.
  {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t probe = ::fork();
    if (probe == 0) {
      ::close(fds[0]);
      std::string why = heedFileModes();
      if (::write(fds[1], why.data(), why.size()) < 0) _exit(2);
      _exit(why.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    std::string why;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) why.append(buf, size_t(n));
    ::close(fds[0]);
    waitGame(probe);
    if (!why.empty()) GTEST_SKIP() << why;
  }
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  // The end-of-run dump goes elsewhere: what the game holds in memory.
  fs::path out = dir.path / "out";
  fs::create_directories(out);
  fs::permissions(out, fs::perms::all);
  const std::string dump = (out / "state.json").string();
  playBlocked({.heedModes = true}, dump);
  fs::permissions(data, fs::perms::owner_all);
  std::ifstream in(dump);
  ASSERT_TRUE(in) << "no state dump";
  json d = json::parse(in);
  // The settings stay as last set. The three paint jobs could not be saved,
  // so none of them took coins: a purchase is paid only once it is kept.
  EXPECT_EQ(d["prefs"]["int"].value("TotalEarning", -1), 50000);
  EXPECT_EQ(d["prefs"]["int"].value("isMusicOff", -1), 1);
  EXPECT_EQ(d["prefs"]["int"].value("isSoundOff", -1), 1);
}
