// The executable as a player or a script runs it: command line, headless
// runs of every scene, the state dump, and offscreen screenshots.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

struct RunResult {
  int code = -1;
  std::string output;  // standard output and error together
};

RunResult run(const std::string& args, const std::string& env = "") {
  std::string cmd = env + " " + EXCAVATOR_EXE + " " + args + " 2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

json readJson(const std::filesystem::path& f) {
  std::ifstream in(f);
  return json::parse(in);
}

std::vector<std::string> sceneNames() {
  std::ifstream in(std::string(EXCAVATOR_CONTENT_DIR) + "/build.json");
  json b = json::parse(in);
  std::vector<std::string> out;
  for (auto& s : b["scenes"]) out.push_back(s.is_string() ? std::filesystem::path(s.get<std::string>()).stem().string() : s["name"].get<std::string>());
  return out;
}

TEST(App, CommandLine) {
  RunResult help = run("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* opt : {"--headless", "--content", "--data-dir", "--scene", "--frames", "--seconds", "--fixed-dt", "--log", "--dump-state",
                          "--seed", "--offline"})
    EXPECT_NE(help.output.find(opt), std::string::npos) << opt;
  EXPECT_EQ(run("--bogus").code, 2);
  EXPECT_EQ(run("--frames").code, 2);
  EXPECT_EQ(run("--frames ten --headless").code, 2);
  TempDir empty;
  RunResult noContent = run("--headless --frames 1 --content " + empty.path.string());
  EXPECT_EQ(noContent.code, 2);
  EXPECT_NE(noContent.output.find("no content"), std::string::npos);
}

TEST(App, HeadlessRunStartsAtSceneZeroAndDumpsItsState) {
  TempDir data;
  auto dump = data.path / "out.json";
  RunResult r = run("--headless --frames 60 --data-dir " + data.path.string() + " --dump-state " + dump.string());
  ASSERT_EQ(r.code, 0) << r.output;
  json d = readJson(dump);
  EXPECT_EQ(d["scene"]["name"], "UserConsent");
  EXPECT_EQ(d["scene"]["index"], 0);
  EXPECT_EQ(d["frame"], 60);
  EXPECT_NEAR(d["time"].get<double>(), 1.0, 1e-3);
  EXPECT_TRUE(d["prefs"].contains("int"));
  ASSERT_TRUE(d["objects"].is_array());
  EXPECT_FALSE(d["objects"].empty());
  for (auto& o : d["objects"]) {
    EXPECT_TRUE(o.contains("name") && o.contains("active") && o.contains("tag") && o.contains("components") && o.contains("children"));
  }
  EXPECT_NE(r.output.find("scene loaded: UserConsent (0)"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(data.path / "excavator.log"));
}

// The seed goes into the log, so a run that went wrong can be played again.
TEST(App, TheRandomSeedIsLoggedAndCanBeChosen) {
  TempDir data;
  RunResult chosen = run("--headless --frames 2 --seed 1234 --offline --data-dir " + data.path.string());
  ASSERT_EQ(chosen.code, 0) << chosen.output;
  EXPECT_NE(chosen.output.find("random seed 1234"), std::string::npos) << chosen.output;
  RunResult free = run("--headless --frames 2 --data-dir " + data.path.string());
  EXPECT_NE(free.output.find("random seed "), std::string::npos);
  EXPECT_EQ(free.output.find("random seed 1234"), std::string::npos);
}

TEST(App, SceneOptionStartsElsewhere) {
  TempDir data;
  auto dump = data.path / "out.json";
  for (auto [arg, index] : {std::pair{"Gameplay", 4}, std::pair{"4", 4}, std::pair{"VXMainMenu", 2}}) {
    RunResult r = run(std::string("--headless --frames 5 --scene ") + arg + " --data-dir " + data.path.string() + " --dump-state " + dump.string());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(readJson(dump)["scene"]["index"], index) << arg;
  }
  EXPECT_EQ(run("--headless --frames 5 --scene Nowhere --data-dir " + data.path.string()).code, 1);
}

// Back (Escape or the Android back key) leads from the arena screens to the
// menu they came from, as their back buttons do; in a mission it pauses.
TEST(App, BackLeadsOutOfTheArenaScreensAndPausesAMission) {
  TempDir data;
  auto script = data.path / "back.json";
  std::ofstream(script) << R"([{"wait": 5}, {"back": true}, {"wait": 5}, {"back": true}, {"wait": 5}])";
  auto dump = data.path / "out.json";
  // In a match or a mission, back pauses it instead (its pause panel leads to
  // the menu); over a mission's instructions the first back starts it.
  for (auto [from, to] : {std::pair{"Arena", "Arena"}, std::pair{"MainMenu", "VXMainMenu"}, std::pair{"Gameplay", "Gameplay"}}) {
    RunResult r = run(std::string("--headless --frames 20 --scene ") + from + " --play " + script.string() + " --data-dir " + data.path.string() +
                      " --dump-state " + dump.string());
    ASSERT_EQ(r.code, 0) << from << "\n" << r.output;
    EXPECT_EQ(readJson(dump)["scene"]["name"], to) << from;
  }
  EXPECT_EQ(readJson(dump)["timeScale"], 0) << "the mission is paused";
}

// Every scene of the build list runs headless for a few seconds without an error line.
TEST(App, EverySceneRunsHeadlessWithoutErrors) {
  for (auto& name : sceneNames()) {
    TempDir data;
    RunResult r = run("--headless --seconds 3 --scene " + name + " --data-dir " + data.path.string());
    EXPECT_EQ(r.code, 0) << name << "\n" << r.output;
    // No content server runs here: the promotion download's connection error
    // is the one error line the game is meant to log for that.
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("[error]") == std::string::npos) continue;
      bool offline = line.find("CrossPromotion") != std::string::npos && line.find("connect") != std::string::npos;
      EXPECT_TRUE(offline) << name << ": " << line;
    }
  }
}

// Rendered offscreen (real GL through EGL, no display), each scene's picture is not blank.
TEST(App, EverySceneRendersOffscreen) {
  if (run("--help").output.find("--screenshot") == std::string::npos) GTEST_SKIP() << "this build has no renderer";
  for (auto& name : sceneNames()) {
    TempDir data;
    auto shot = data.path / (name + ".png");
    RunResult r = run("--frames 40 --scene " + name + " --fixed-dt 0.0166667 --data-dir " + data.path.string() + " --screenshot " + shot.string() + "@30",
                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(r.code, 0) << name << "\n" << r.output;
    int w = 0, h = 0, comp = 0;
    unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &comp, 3);
    ASSERT_NE(px, nullptr) << name << ": no screenshot written\n" << r.output;
    double sum = 0, sum2 = 0;
    const int n = w * h * 3;
    for (int i = 0; i < n; ++i) {
      sum += px[i];
      sum2 += double(px[i]) * px[i];
    }
    stbi_image_free(px);
    double mean = sum / n, var = sum2 / n - mean * mean;
    EXPECT_GT(var, 20.0) << name << ": the picture is flat (mean " << mean << ")";
  }
}

}  // namespace

TEST(App, EveryNumberOnTheCommandLineIsCheckedWhole) {
  TempDir data;
  const std::string base = "--headless --data-dir " + data.path.string() + " ";
  struct Case {
    std::string args;
    std::string says;  // in the one error line
  };
  const Case cases[] = {
      {"--frames -5", "--frames -5: expected a whole number"},
      {"--frames 10abc", "--frames 10abc: expected"},
      {"--frames 99999999999999999999", "--frames 99999999999999999999: expected"},
      {"--seconds nan", "--seconds nan: expected"},
      {"--seconds inf", "--seconds inf: expected"},
      {"--seconds -1", "--seconds -1: expected"},
      {"--fixed-dt 0", "--fixed-dt 0: expected"},
      {"--fixed-dt 1/60", "--fixed-dt 1/60: expected"},
      {"--seed 12x", "--seed 12x: expected"},
      {"--seed -1", "--seed -1: expected"},
      {"--scene 99", "--scene 99: the build list has scenes 0 to"},
      {"--scene 99999999999999999999", "the build list has scenes 0 to"},
      {"--level 0", "--level 0: expected a mission number from 1"},
      {"--level 3x", "--level 3x: expected a mission number"},
      {"--level 100000", "--level 100000: expected a mission number"},
      {"--window 10x", "--window 10x: expected WIDTHxHEIGHT"},
      {"--screenshot shot.png@soon", "FRAME must be a whole frame number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = run(base + c.args + " --frames 1");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
  }
  // Good values still run.
  EXPECT_EQ(run(base + "--frames 2 --seconds 10 --fixed-dt 0.02 --seed 18446744073709551615 --scene 1").code, 0);
}

TEST(App, AScreenshotThatCannotBeWrittenFailsTheRunWithItsReason) {
  TempDir data;
  std::filesystem::create_directories(data.path / "taken.png");  // a folder in the way
  RunResult r = run("--frames 3 --data-dir " + data.path.string() + " --screenshot " + (data.path / "taken.png").string() + "@2",
                    "SDL_VIDEODRIVER=offscreen");
  EXPECT_NE(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Could not save screenshot " + (data.path / "taken.png").string() + ": "), std::string::npos) << r.output;
}

TEST(App, ALogFileThatCannotBeOpenedIsReportedOnce) {
  TempDir data;
  RunResult r = run("--headless --frames 2 --data-dir " + data.path.string() + " --log " + (data.path / "no" / "such" / "x.log").string());
  EXPECT_EQ(r.code, 0) << r.output;
  size_t first = r.output.find("cannot open the log file");
  ASSERT_NE(first, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("cannot open the log file", first + 1), std::string::npos) << "once";
}

TEST(App, QuittingWhileADownloadIsStalledExitsAtOnce) {
  // The real content, but with the cross-promotion server pointed at a
  // loopback server: one that takes the connection and never answers, and
  // for comparison one that refuses the download at once.
  testing_support::LoopbackServer stalling, refusing;
  stalling.stall("/cp/com.gravelworks.excavatorsim.zip");
  refusing.reply("/cp/com.gravelworks.excavatorsim.zip", testing_support::LoopbackServer::status(404, "gone"));
  const std::filesystem::path real = EXCAVATOR_CONTENT_DIR;
  auto contentFor = [&](const TempDir& content, const testing_support::LoopbackServer& server) {
    for (auto& e : std::filesystem::directory_iterator(real))
      if (e.path().filename() != "streaming") std::filesystem::create_directory_symlink(e.path(), content.path / e.path().filename());
    std::filesystem::create_directories(content.path / "streaming");
    for (auto& e : std::filesystem::directory_iterator(real / "streaming"))
      if (e.path().filename() != "settings.json") std::filesystem::create_symlink(e.path(), content.path / "streaming" / e.path().filename());
    json settings = readJson(real / "streaming" / "settings.json");
    settings["crossPromotion"]["server"] = server.url("/cp/");
    std::ofstream(content.path / "streaming" / "settings.json") << settings.dump(2);
  };
  TempDir stalledContent, refusedContent, stalledData, refusedData;
  contentFor(stalledContent, stalling);
  contentFor(refusedContent, refusing);

  // Both runs at once, so a busy machine slows both alike: start-up and the
  // frames take as long in each, and only a quit that waited for the stalled
  // transfer (its own timeout is 30 s) sets them apart.
  struct Timed {
    RunResult r;
    double seconds = 0;
  };
  auto timedRun = [](const std::string& args) {
    auto begin = std::chrono::steady_clock::now();
    Timed t{run(args)};
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return t;
  };
  const std::string args = "--headless --scene VXMainMenu --frames 600 ";
  auto refusedRun = std::async(std::launch::async, timedRun,
                               args + "--content " + refusedContent.path.string() + " --data-dir " + refusedData.path.string());
  Timed stalled = timedRun(args + "--content " + stalledContent.path.string() + " --data-dir " + stalledData.path.string());
  Timed refused = refusedRun.get();
  for (const Timed* t : {&stalled, &refused}) {
    EXPECT_EQ(t->r.code, 0) << t->r.output;
    EXPECT_NE(t->r.output.find("stopped after 600 frames"), std::string::npos) << t->r.output;
  }
  // A connection waits in the server's queue until it is taken.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((stalling.connections() == 0 || refusing.connections() == 0) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(stalling.connections(), 1) << "the download was out when the run ended";
  EXPECT_GE(refusing.connections(), 1) << "the run to compare with asked for the download too";
  EXPECT_NE(refused.r.output.find("HTTP status 404"), std::string::npos) << refused.r.output;
  // Generous: a quit that waited for the transfer would take some 30 s more.
  EXPECT_LT(stalled.seconds, refused.seconds + 10.0) << stalled.r.output;
  std::printf("[ figure ] a 600-frame run quitting with a stalled download took %.3f s in all, %.3f s with the download refused\n",
              stalled.seconds, refused.seconds);
}
