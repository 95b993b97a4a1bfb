// The content read path both ways: plain files, and SDL_RWops with the
// build's manifests as inside an Android package. Reading every shipped
// file, and finding resources by path the way scenes ask for them (each
// extension in each root).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/ContentFiles.h"
#include "engine/Engine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path& generated() {
  static const fs::path g = fs::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources";
  return g;
}

EngineConfig config() {
  EngineConfig cfg;
  cfg.contentDir = EXCAVATOR_CONTENT_DIR;
  cfg.extraResourceDirs.push_back(generated());
  cfg.dataDir = fs::temp_directory_path() / "excavator-bench";
  cfg.headless = true;
  return cfg;
}

std::vector<fs::path> shippedFiles() {
  std::vector<fs::path> out;
  for (const fs::path& root : {fs::path(EXCAVATOR_CONTENT_DIR), generated()})
    for (auto& e : fs::recursive_directory_iterator(root))
      if (e.is_regular_file()) out.push_back(e.path());
  return out;
}

// Arg: 0 plain files, 1 through SDL.
void BM_ReadEveryShippedFile(benchmark::State& state) {
  ContentFiles::setViaSdl(state.range(0) == 1);
  const auto files = shippedFiles();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const auto& f : files)
      if (auto text = ContentFiles::read(f)) bytes += text->size();
  }
  ContentFiles::setViaSdl(false);
  state.counters["files"] = double(files.size());
  state.counters["MB"] = double(bytes) / 1e6;
  state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
BENCHMARK(BM_ReadEveryShippedFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every texture, sound and prefab path located (not loaded): stat calls on a
// desktop, manifest lookups through SDL.
void BM_LocateEveryResource(benchmark::State& state) {
  World world(config());
  ContentFiles::setViaSdl(state.range(0) == 1);
  std::vector<std::pair<std::type_index, std::string>> wanted;
  for (const char* folder : {"Textures", "Sounds", "Prefabs", "Sprites", "Models"}) {
    for (auto& p : Resources::list(typeid(TextAsset), folder)) wanted.emplace_back(typeid(TextAsset), p);
    for (auto& p : Resources::list(typeid(Prefab), folder)) wanted.emplace_back(typeid(Prefab), p);
  }
  for (auto _ : state)
    for (auto& [type, path] : wanted) benchmark::DoNotOptimize(Resources::locate(type, path));
  ContentFiles::setViaSdl(false);
  state.counters["paths"] = double(wanted.size());
}
BENCHMARK(BM_LocateEveryResource)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
