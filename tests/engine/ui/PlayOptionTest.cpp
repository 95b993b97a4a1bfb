// `--play FILE` through the real program loop: a good script passes and ends
// the run, a script naming a missing widget makes the program exit non-zero.
// (Its own executable: the exit code is process-wide.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;

// One temporary directory serves the whole suite; each run overwrites the script and names the
// same state file in it.
class PlayOption : public ::testing::Test {
 protected:
  // The process id in the directory name keeps two processes running this test apart. The content
  // is the smallest that can show a click: a button whose onClick sets the text of a second
  // widget.
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("ui-play-" + std::to_string(::getpid()));
    fs::create_directories(dir / "content" / "scenes");
    write(dir / "content" / "build.json", R"({"scenes": [{"name": "Menu", "file": "scenes/Menu.json"}]})");
    write(dir / "content" / "scenes" / "Menu.json", R"({"name": "Menu", "objects": [{"name": "Canvas",
      "components": [{"type": "Canvas"}], "children": [{"name": "Play", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 100]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Canvas/Status", "type": "Text", "method": "SetText",
                                        "arg": "clicked"}]}]},
      {"name": "Status", "components": [{"type": "RectTransform"}, {"type": "Text", "raycastTarget": false}]}]}]})");
  }
  // The error_code overload keeps a failed removal from throwing.
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the program under test opens it.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

  int run(const std::string& script) {
    fs::path file = dir / "script.json";
    write(file, script);
    std::vector<std::string> args = {"excavator", "--headless", "--content", (dir / "content").string(),
                                     "--data-dir", (dir / "data").string(), "--frames", "600",
                                     "--play", file.string(), "--dump-state", (dir / "state.json").string()};
    // These pointers lead into the strings held by args, so args must neither change nor go out of
    // scope before run returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return engine::Application::run(static_cast<int>(argv.size()), argv.data());
  }
  static fs::path dir;
};
fs::path PlayOption::dir;

// Runs first: once a run fails, the process keeps its non-zero exit code.
TEST_F(PlayOption, AGoodScriptTapsTheButtonAndQuits) {
  // The capture has to exist before the run, since it is searched for the run's messages
  // afterwards.
  engine::Log::Capture capture;
  int code = run(R"([{"tap": "Canvas/Play"}, {"wait": 2}, {"quit": true}])");
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(capture.contains("finished after"));
  // The state file is named by --dump-state and can be read only once run has returned.
  std::ifstream in(dir / "state.json");
  std::string state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(state.find("clicked"), std::string::npos) << "the click reached the scene";
}

TEST_F(PlayOption, AMissingWidgetFailsTheRun) {
  engine::Log::Capture capture;
  engine::Log::setQuiet(true);
  int code = run(R"([{"tap": "Canvas/Nowhere"}, {"quit": true}])");
  // Quiet mode is switched back off before the checks, so it does not reach beyond this run.
  engine::Log::setQuiet(false);
  EXPECT_NE(code, 0);
  EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "no active object at 'Canvas/Nowhere'"));
}

}  // namespace
