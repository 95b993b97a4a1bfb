// CPU per frame of each mission of the gameplay scene while its playthrough
// script (tests/scenarios/missions/missionN.json) plays, headless: the whole
// world step (input script, game rules, routines, tweens, physics, animation,
// HUD logic and layout, audio state) and the renderer's CPU share of the frame
// (culling, sorting and batching for every camera there is headless: the
// minimap makes its camera only with GL, so its share is not counted).
// GL submission and UI vertex building are not in it: a headless run has no
// GL context. Scene load and the first frame (the scene's Start pass, the
// render lists built from scratch) are outside the measured frames.
// Counters: median_ms, p99_ms, worst_ms (at worst_frame), over_1ms, mean_ms
// in CPU time, the same in wall time (wall_*), save frames apart, and what a
// frame would draw (triangles, draw_calls); the label names the worst wall
// frame and what it did (FrameRecorder.h). A mission without a script, or
// whose script does not finish it, is an error, not a figure.
// Goal: at most 1 ms per frame for every mission, wall time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "../FrameRecorder.h"

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputScript.h"
#include "missions/LevelsController.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void BM_MissionScenario(benchmark::State& state) {
  Log::setQuiet(true);
  game::registerGameTypes();
  int n = int(state.range(0));
  std::string file = "mission" + std::to_string(n) + ".json";
  auto script = Files::readText(fs::path(EXCAVATOR_SOURCE_DIR) / "tests/scenarios/missions" / file);
  if (!script) {
    state.SkipWithError(("no script: tests/scenarios/missions/" + file).c_str());
    return;
  }
  bench_support::FrameRecorder rec;
  double triangles = 0, drawCalls = 0;  // summed over the measured frames
  bool completed = true;
  int failures = 0;
  for (auto _ : state) {
    auto dir = fs::temp_directory_path() / ("mission-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // As the playthrough test starts it: terms accepted, the same seed.
    Files::writeAtomic(dir / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
    {
      EngineConfig cfg;
      cfg.contentDir = EXCAVATOR_CONTENT_DIR;
      cfg.extraResourceDirs.push_back(fs::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources");
      cfg.dataDir = dir;
      cfg.headless = true;
      cfg.options["level"] = {std::to_string(n)};
      cfg.options["seed"] = {"7"};
      World world(cfg);
      if (!world.loadSceneNow("Gameplay")) {
        state.SkipWithError("Gameplay did not load");
        return;
      }
      auto* player = world.system<ui::ScriptPlayer>();
      player->load(*script, file);
      Renderer* renderer = world.system<Renderer>();
      RenderStats stats;
      auto frame = [&] {
        world.step(1.0 / 60.0);
        stats = {};
        if (renderer)
          for (Camera* cam : renderer->cameras()) {
            int w = cam->targetTexture ? cam->targetTexture->width() : 1280;
            int h = cam->targetTexture ? cam->targetTexture->height() : 720;
            RenderStats s = renderer->prepare(*cam, w, h);
            stats.triangles += s.triangles;
            stats.drawCalls += s.drawCalls;
          }
      };
      // The first frame runs the scene's Start pass and builds the render
      // lists from scratch: part of the scene's load.
      frame();
      rec.begin();
      for (int i = 0; i < 60 * 900 && player->running(); ++i) {
        rec.frame(i + 2, frame);  // counting the Start frame as 1
        triangles += stats.triangles;
        drawCalls += stats.drawCalls;
      }
      auto* levels = game::LevelsController::instance(world);
      completed = completed && levels && levels->m_level.areAllTasksComplete();
      failures += player->failures();
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  if (!completed || failures) {
    state.SkipWithError(failures ? "the script failed a step" : "the script did not finish the mission");
    return;
  }
  rec.report(state);
  double sum = 0;
  for (double v : rec.cpu()) sum += v;
  double frames = double(rec.frames());
  state.counters["mean_ms"] = frames ? sum / frames : 0;
  // What the frames would draw (every camera, shadow map included).
  state.counters["triangles"] = frames ? triangles / frames : 0;
  state.counters["draw_calls"] = frames ? drawCalls / frames : 0;
  state.counters["frames"] = frames / double(state.iterations());
}
BENCHMARK(BM_MissionScenario)->DenseRange(1, 10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
