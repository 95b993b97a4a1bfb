// Checks every scene and prefab file under a content folder with the same
// loader the game uses; exits 1 naming each broken file. Run by the build.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "GameTypes.h"
#include "engine/Engine.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: content-check CONTENT_DIR [GENERATED_RESOURCES_DIR] [STAMP_FILE]\n";
    return 2;
  }
  game::registerGameTypes();
  engine::EngineConfig cfg;
  cfg.contentDir = argv[1];
  if (argc > 2) cfg.extraResourceDirs.push_back(argv[2]);
  cfg.dataDir = std::filesystem::temp_directory_path() / "excavator-content-check";
  cfg.headless = true;
  engine::Log::setQuiet(true);
  engine::World world(cfg);
  int bad = 0, checked = 0;
  std::vector<std::filesystem::path> files;
  for (const char* sub : {"scenes", "resources"}) {
    std::error_code ec;
    auto dir = cfg.contentDir / sub;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      // Only object trees: prefabs, models and scenes ("objects", or a root with components/children).
      files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    try {
      engine::Json doc = engine::SceneLoader::parseFile(f);
      bool scene = doc.is_object() && doc.contains("objects");
      bool tree = doc.is_object() && (doc.contains("components") || doc.contains("children")) && !doc.contains("kind");
      if (!scene && !tree) continue;  // another kind of data file (materials, clips, models)
      ++checked;
      engine::SceneLoader::check(f);
    } catch (const std::exception& e) {
      std::cerr << "content error: " << e.what() << "\n";
      ++bad;
    }
  }
  // The build list must name files that exist.
  for (auto& b : world.buildList()) {
    if (!std::filesystem::exists(b.file)) {
      std::cerr << "content error: build.json names a missing scene " << b.file << "\n";
      ++bad;
    }
  }
  if (bad) {
    std::cerr << bad << " content file(s) are broken\n";
    return 1;
  }
  std::cout << "content-check: " << checked << " scene and prefab files are fine\n";
  if (argc > 3) {
    std::ofstream(argv[3]) << checked << "\n";
  }
  return 0;
}
