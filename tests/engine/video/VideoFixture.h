#pragma once
// A headless world over a throwaway content folder holding small clips
// written by the test, plus the generated resources (the tutorial clips).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

namespace video_test {

namespace fs = std::filesystem;

// Frame i of a test clip is one flat colour whose red channel is 20 * (i + 1),
// so a pixel tells which frame it came from.
inline engine::Color frameColour(int i) { return engine::Color(20.f * float(i + 1) / 255.f, 0.5f, 1.f, 1.f); }
inline int frameOfRed(float red) { return int(std::lround(red * 255.f / 20.f)) - 1; }

class VideoWorld {
 public:
  VideoWorld() {
    fs::create_directories(videos());
    engine::EngineConfig c = testing_support::testConfig(data_.path / "data", content_.path);
    world = std::make_unique<engine::World>(c);
  }
  fs::path videos() const { return content_.path / "resources" / "Videos"; }

  void writeText(const std::string& rel, const std::string& text) const {
    fs::path p = videos() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // A sheet of `count` frames of w x h in `columns` columns.
  void writeSheet(const std::string& rel, int count, int columns, int w, int h) const {
    int rows = (count + columns - 1) / columns;
    engine::Image sheet(columns * w, rows * h, engine::Color::black());
    for (int i = 0; i < count; ++i)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sheet.setPixel((i % columns) * w + x, (i / columns) * h + y, frameColour(i));
    fs::path p = videos() / rel;
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(sheet.savePng(p));
  }
  void writeFrame(const std::string& rel, int i, int w, int h) const {
    fs::path p = videos() / rel;
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(engine::Image(w, h, frameColour(i)).savePng(p));
  }
  // "Videos/<name>": 6 frames of 8x4 at 8 fps on a 4-column sheet (0.75 s).
  void writeEight(const std::string& name = "Eight", bool loop = false) const {
    writeSheet(name + ".png", 6, 4, 8, 4);
    writeText(name + ".json", std::string(R"({"fps": 8, "frameCount": 6, "frameSize": [8, 4], "columns": 4, "loop": )") +
                                  (loop ? "true" : "false") + "}");
  }
  // "Videos/Three": 3 frames of 8x4 at 4 fps (0.75 s).
  void writeThree() const {
    writeSheet("Three.png", 3, 3, 8, 4);
    writeText("Three.json", R"({"fps": 4, "frameCount": 3, "frameSize": [8, 4]})");
  }

  bool load(const std::string& json) {
    bool ok = world->loadSceneFromString(json);
    return ok;
  }
  // Frames of 1/16 s: the test clips' frame times fall exactly on steps.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(1.0 / 16.0);
  }

 private:
  testing_support::TempDir content_, data_;

 public:
  std::unique_ptr<engine::World> world;
};

}  // namespace video_test
