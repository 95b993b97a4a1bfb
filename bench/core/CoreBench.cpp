// Engine overhead: a frame of many behaviours with empty updates, and
// loading a large scene file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Times the engine's own bookkeeping in worlds filled with trivial components: stepping them,
// loading them from scene text and searching for them by type. Each benchmark makes a headless
// World first, since the objects are then created through GameObject without naming a world. Setup
// stays outside the timed loops, and the scene text is built in memory, so no file reading is
// measured.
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

// Builds n / 10 groups of one parent and nine children, so 10,000 gives 1,000 groups and exactly
// 10,000 objects. An n that is no multiple of ten rounds down: 25 gives 20.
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
  // The scene text names its component by the string "Idle", so the type has to be registered
  // under that name before loading.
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

struct Wanted : Behaviour {};
struct Other : Behaviour {};

// findObjectsOfType among many objects of other types: 16 wanted components
// and range(0) objects carrying something else (the question a manager asks
// each frame, "every flag in the arena", in a scene full of props).
void BM_FindObjectsOfTypeAmongOthers(benchmark::State& state) {
  World world(config());
  const int others = int(state.range(0));
  for (int i = 0; i < others; ++i) GameObject::create("O" + std::to_string(i))->addComponent<Other>();
  for (int i = 0; i < 16; ++i) GameObject::create("W" + std::to_string(i))->addComponent<Wanted>();
  // One step before timing keeps the new objects' first frame out of the measurement.
  world.step(1.0 / 60.0);
  size_t found = 0;
  for (auto _ : state) {
    auto all = GameObject::findObjectsOfType<Wanted>();
    found = all.size();
    benchmark::DoNotOptimize(all.data());
  }
  state.counters["found"] = double(found);
  state.counters["others"] = others;
}
// The 16 wanted components stay fixed while the others grow a hundredfold, so a rise in time shows
// what unrelated objects cost.
BENCHMARK(BM_FindObjectsOfTypeAmongOthers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FindObjectOfTypeAmongOthers(benchmark::State& state) {
  World world(config());
  const int others = int(state.range(0));
  for (int i = 0; i < others; ++i) GameObject::create("O" + std::to_string(i))->addComponent<Other>();
  // Created last, so 10,000 objects of the other type come before it.
  GameObject::create("W")->addComponent<Wanted>();
  world.step(1.0 / 60.0);
  for (auto _ : state) benchmark::DoNotOptimize(GameObject::findObjectOfType<Wanted>());
  state.counters["others"] = others;
}
BENCHMARK(BM_FindObjectOfTypeAmongOthers)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
