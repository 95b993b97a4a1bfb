// Start-up loading of the shipped documents and one save of the player state.
// Goals: loadAllGameData() at most 5 ms (up to isReady; the sequence's
// deliberate 5-second wait is not work), one state save at most 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/Engine.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"

namespace fs = std::filesystem;
using namespace game;

namespace {

fs::path tempDir() {
  static std::mt19937_64 rng(std::random_device{}());
  fs::path dir = fs::temp_directory_path() / ("bench-state-" + std::to_string(rng()));
  fs::create_directories(dir);
  return dir;
}

engine::EngineConfig config(const fs::path& data) {
  engine::EngineConfig cfg;
  cfg.contentDir = EXCAVATOR_CONTENT_DIR;
  cfg.dataDir = data;
  cfg.headless = true;
  return cfg;
}

struct Managers {
  GlobalGameManager* gm;
  GlobalDataHandler* store;
  engine::GameObject* a;
  engine::GameObject* b;
};

Managers makeManagers() {
  Managers m;
  m.a = engine::GameObject::create("Managers");
  m.gm = m.a->addComponent<GlobalGameManager>();
  m.b = engine::GameObject::create("Store");
  m.store = m.b->addComponent<GlobalDataHandler>();
  return m;
}

// A normal start: the live state exists, the catalogue is the shipped one.
void BM_LoadAllGameData(benchmark::State& state) {
  fs::path data = tempDir();
  engine::World world(config(data));
  bool firstRun = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (firstRun) fs::remove(data / "GameStateData.plist");
    Managers m = makeManagers();
    state.ResumeTiming();
    engine::RoutineHandle h = m.gm->startCoroutine(m.gm->loadAllGameData());
    while (!m.store->isReady && !m.store->loadFailed) world.step(0.02);
    state.PauseTiming();
    if (m.store->loadFailed) state.SkipWithError(m.store->loadError.c_str());
    m.gm->stopAllCoroutines();
    engine::destroy(m.a);
    engine::destroy(m.b);
    world.step(0.02);
    state.ResumeTiming();
  }
  fs::remove_all(data);
}
BENCHMARK(BM_LoadAllGameData)->Arg(0)->ArgName("firstRun")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllGameData)->Arg(1)->ArgName("firstRun")->Unit(benchmark::kMillisecond);

// Loads the game data as the splash does, for the save benchmarks; on a
// failure the benchmark is skipped with its reason.
bool loadGameData(engine::World& world, Managers& m, engine::RoutineHandle& h, benchmark::State& state) {
  h = m.gm->startCoroutine(m.gm->loadAllGameData());
  while (!m.store->isReady && !m.store->loadFailed) world.step(0.02);
  if (m.store->loadFailed) state.SkipWithError(m.store->loadError.c_str());
  return !m.store->loadFailed;
}

void BM_SaveGameState(benchmark::State& state) {
  fs::path data = tempDir();
  engine::World world(config(data));
  Managers m = makeManagers();
  engine::RoutineHandle h;
  if (!loadGameData(world, m, h, state)) return;
  GameStateController& gs = *m.gm->gameStateController;
  for (auto _ : state) {
    // A change through the player state, written to disk at once (what the
    // background writer does for each frame that changed the state).
    gs.addToCoins(1);
    gs.saveGameState();
  }
  fs::remove_all(data);
}
BENCHMARK(BM_SaveGameState)->Unit(benchmark::kMillisecond);

// What saving costs the frame: the change, then the end of the frame handing
// a snapshot of the state and the preferences to the background writer.
// Wall time of the main thread; the disk write itself is not counted.
void BM_SaveInAFrame(benchmark::State& state) {
  fs::path data = tempDir();
  engine::World world(config(data));
  Managers m = makeManagers();
  engine::RoutineHandle h;
  if (!loadGameData(world, m, h, state)) return;
  GameStateController& gs = *m.gm->gameStateController;
  int n = 0;
  for (auto _ : state) {
    gs.addToCoins(1);
    engine::Prefs::setInt("StarLevel1", ++n);
    world.flushSaves();
    state.PauseTiming();
    engine::SaveWriter::waitIdle();
    state.ResumeTiming();
  }
  fs::remove_all(data);
}
BENCHMARK(BM_SaveInAFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
