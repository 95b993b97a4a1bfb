// Engine overhead: a frame of many behaviours with empty updates, and
// loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.h"

using namespace engine;

namespace {

struct Idle : Behaviour {
  void Update() override {}
};

EngineConfig config() {
  EngineConfig cfg;
  cfg.dataDir = std::filesystem::temp_directory_path() / "excavator-bench";
  cfg.headless = true;
  return cfg;
}

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  World world(config());
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) GameObject::create("B" + std::to_string(i))->addComponent<Idle>();
  world.step(1.0 / 60.0);  // Start them
  for (auto _ : state) world.step(1.0 / 60.0);
  state.counters["behaviours"] = n;
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string bigScene(int n) {
  Json objs = Json::array();
  for (int i = 0; i < n / 10; ++i) {
    Json parent = {{"name", "Group" + std::to_string(i)}, {"transform", {{"position", {i, 0, 0}}}}};
    Json children = Json::array();
    for (int k = 0; k < 9; ++k)
      children.push_back({{"name", "Item" + std::to_string(k)}, {"tag", "sand"}, {"transform", {{"position", {0, k, 0}}, {"rotation", {0, 10 * k, 0}}}},
                          {"components", Json::array({{{"type", "Idle"}}})}});
    parent["children"] = children;
    objs.push_back(parent);
  }
  return Json{{"objects", objs}}.dump();
}

void BM_LoadTenThousandObjectScene(benchmark::State& state) {
  registerType<Idle>("Idle");
  World world(config());
  std::string text = bigScene(10000);
  for (auto _ : state) {
    bool ok = world.loadSceneFromString(text, "Big");
    benchmark::DoNotOptimize(ok);
  }
  state.counters["objects"] = double(world.objects().size());
}
BENCHMARK(BM_LoadTenThousandObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace
