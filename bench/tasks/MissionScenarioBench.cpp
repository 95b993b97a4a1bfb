// CPU per frame of each mission of the gameplay scene while its scenario
// script (tests/scenarios/missions/missionN.json) plays, headless: every
// game rule, the physics, the HUD and the frame loop, without a GPU.
// Goal: at most 1 ms per frame for every mission.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/ui/InputScript.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_MissionScenario(benchmark::State& state) {
  Log::setQuiet(true);
  game::registerGameTypes();
  int n = int(state.range(0));
  auto script = Files::readText(fs::path(EXCAVATOR_SOURCE_DIR) / "tests/scenarios/missions" / ("mission" + std::to_string(n) + ".json"));
  if (!script) {
    state.SkipWithError("no script for this mission");
    return;
  }
  double cpu = 0;
  long frames = 0;
  for (auto _ : state) {
    auto dir = fs::temp_directory_path() / ("mission-bench-" + std::to_string(::getpid()));
    {
      EngineConfig cfg;
      cfg.contentDir = EXCAVATOR_CONTENT_DIR;
      cfg.extraResourceDirs.push_back(fs::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources");
      cfg.dataDir = dir;
      cfg.headless = true;
      cfg.options["level"] = {std::to_string(n)};
      World world(cfg);
      world.loadSceneNow("Gameplay");
      auto* player = world.system<ui::ScriptPlayer>();
      player->load(*script, "mission");
      for (int i = 0; i < 60 * 900 && player->running(); ++i) {
        double t0 = threadCpuSeconds();
        world.step(1.0 / 60.0);
        cpu += threadCpuSeconds() - t0;
        ++frames;
      }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  state.counters["cpu_ms_per_frame"] = frames ? 1000.0 * cpu / double(frames) : 0;
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_MissionScenario)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
