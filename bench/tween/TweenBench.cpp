// Cost of one frame of the tween system with many tweens running.
// Goal: 10,000 running tweens in under 1 ms of a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/Engine.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

EngineConfig benchConfig() {
  EngineConfig cfg;
  cfg.contentDir = EXCAVATOR_CONTENT_DIR;
  cfg.dataDir = std::filesystem::temp_directory_path() / "excavator-bench-tween";
  cfg.headless = true;
  return cfg;
}

// Endless yoyo tweens on plain numbers: the system's own overhead per tween.
void BM_ValueTweensPerFrame(benchmark::State& state) {
  World world(benchConfig());
  std::vector<float> values(size_t(state.range(0)), 0.f);
  for (size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    tween::to([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f + float(i % 7) * 0.1f)
        .setLoops(-1, LoopType::Yoyo)
        .setEase(Ease::InOutSine);
  }
  world.step(1.0 / 60);
  for (auto _ : state) world.step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_ValueTweensPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Transform tweens on separate objects (target checks and transform writes included).
void BM_TransformTweensPerFrame(benchmark::State& state) {
  World world(benchConfig());
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = GameObject::create("T");
    tween::localMove(g->transform(), Vec3(float(i % 100), 1, 0), 2.f).setLoops(-1, LoopType::Yoyo);
  }
  world.step(1.0 / 60);
  for (auto _ : state) world.step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformTweensPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
