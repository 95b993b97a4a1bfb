#pragma once
// A headless world for tests: its own temporary data folder, the real
// content folder unless told otherwise, and helpers to step frames.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"

namespace testing_support {

inline std::filesystem::path makeTempDir(const std::string& prefix = "excavator-test") {
  static std::mt19937_64 rng(std::random_device{}());
  auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(rng()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Data folders made for worlds that were given none; removed when the test
// program ends, so a run leaves nothing behind in the temporary folder.
struct ScratchFolders {
  std::vector<std::filesystem::path> made;
  ~ScratchFolders() {
    std::error_code ec;
    for (auto& d : made) std::filesystem::remove_all(d, ec);
  }
  static std::filesystem::path make() {
    static ScratchFolders folders;
    folders.made.push_back(makeTempDir());
    return folders.made.back();
  }
};

inline engine::EngineConfig testConfig(std::filesystem::path dataDir = {}, std::filesystem::path content = EXCAVATOR_CONTENT_DIR) {
  engine::EngineConfig cfg;
  cfg.contentDir = std::move(content);
  cfg.extraResourceDirs.push_back(std::filesystem::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources");
  cfg.dataDir = dataDir.empty() ? ScratchFolders::make() : dataDir;
  cfg.headless = true;
  return cfg;
}

// Owns a temporary data folder and removes it afterwards.
struct TempDir {
  std::filesystem::path path = makeTempDir();
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

inline void stepFrames(engine::World& w, int frames, double dt = 1.0 / 60.0) {
  for (int i = 0; i < frames; ++i) w.step(dt);
}

inline void stepSeconds(engine::World& w, double seconds, double dt = 1.0 / 60.0) {
  double t = 0;
  while (t + 1e-9 < seconds) {
    w.step(dt);
    t += dt;
  }
}

// Steps frames until `done()` holds, for waits on work that finishes on
// another thread (background scene loads, downloads). The limit is wall-clock
// time, not a frame count: a machine busy with parallel sanitizer builds can
// take far longer per frame than a quiet one. Returns whether `done()` held.
template <class Pred>
bool stepUntil(engine::World& w, Pred done, double wallSeconds = 30.0, double dt = 1.0 / 60.0) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    w.step(dt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace testing_support
