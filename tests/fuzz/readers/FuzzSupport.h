#pragma once
// Shared by the reader fuzz targets: one headless world with every game type
// registered (readers log and look up types through it), and a scratch file
// for readers that take a path.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "GameTypes.h"
#include "engine/Engine.h"

namespace fuzz {

inline std::filesystem::path scratchDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("excavator-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline engine::World& world() {
  static std::unique_ptr<engine::World> w = [] {
    game::registerGameTypes();
    engine::Log::setQuiet(true);
    engine::EngineConfig cfg;
    cfg.contentDir = EXCAVATOR_CONTENT_DIR;
    cfg.extraResourceDirs.push_back(std::filesystem::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources");
    cfg.dataDir = scratchDir() / "data";
    cfg.headless = true;
    return std::make_unique<engine::World>(cfg);
  }();
  return *w;
}

// Writes the input to a fresh file named `name` in the scratch folder.
inline std::filesystem::path writeInput(const std::string& name, const uint8_t* data, size_t size) {
  auto f = scratchDir() / name;
  std::ofstream(f, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return f;
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
