// The game loop with the real window platform (offscreen video driver in
// tests): --screenshot FILE@FRAME saves that frame of the window, and a FILE
// without a frame ends up holding the last one.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GLTestSupport.h"
#include "engine/Application.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Writes a one-scene content folder into a temporary directory, runs the whole application on it
// in-process through its command line, then loads the two saved images and checks a corner pixel
// and the centre pixel. The folder has to be complete before the run, since the application gets
// nothing but its path.
TEST(WindowRun, ScreenshotOptionSavesRenderedFrames) {
  REQUIRE_GL();
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path / "content" / "scenes");
  std::ofstream(dir.path / "content" / "build.json") << R"({"scenes": [{"name": "Shot", "file": "scenes/Shot.json"}]})";
  std::ofstream(dir.path / "content" / "scenes" / "Shot.json") << R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -5]},
     "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [1, 0, 0]}]},
    {"name": "Box", "components": [{"type": "MeshFilter", "mesh": "Box"},
      {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [0, 1, 0]}}]}]}]})";
  std::string content = (dir.path / "content").string(), data = (dir.path / "data").string();
  std::string second = (dir.path / "second.png").string() + "@2", last = (dir.path / "last.png").string();
  // With four frames asked for, "@2" picks a frame before the last, while the path without a
  // suffix is written for the final one.
  std::vector<std::string> args = {"excavator", "--content", content,  "--data-dir",   data,   "--frames",     "4", "--fixed-dt",
                                   "0.02",      "--window",  "160x90", "--screenshot", second, "--screenshot", last};
  // The pointers lead into the strings held by args, so args must stay alive and unresized until
  // run returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  int code = Application::run(int(argv.size()), argv.data());
  // Exit code 3 is treated as a machine without a usable display and skips the test; other nonzero
  // codes fail it.
  if (code == 3) GTEST_SKIP() << "no window could be opened";
  ASSERT_EQ(code, 0);

  for (const char* name : {"second.png", "last.png"}) {
    Image img = Image::load(dir.path / name);
    ASSERT_EQ(img.width, 160) << name;
    ASSERT_EQ(img.height, 90) << name;
    EXPECT_EQ(img.pixel(2, 2), (Color{1, 0, 0, 1})) << name << ": the camera's background";
    EXPECT_EQ(img.pixel(80, 45), (Color{0, 1, 0, 1})) << name << ": the box in the middle";
  }
}

}  // namespace
