// Per-frame cost of an arena match with eight AI riders after five simulated
// minutes: physics (bikes, trail blocks, triggers), navigation, trails, HUD
// and messages, headless at 60 frames a second. BM_ArenaMatchFrames times
// every frame of the match from its first after the scene load (the gift
// popup, the objective, the riders' spawns, five minutes of play), wall clock
// and CPU, and names the worst frame and why (FrameRecorder.h).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "../FrameRecorder.h"
#include "GameTypes.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/TrailAndColliderScript.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/physics/Rigidbody.h"
#include "state/GlobalGiftManager.h"
#include "support/ArenaAutopilot.h"
#include "ui_kit/QelMessagingSystem.h"

using namespace engine;
using namespace game;

namespace {

struct Match {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "excavator-bench-arena";
  std::unique_ptr<World> world;
  testing_support::ArenaAutopilot pilot;

  // Every frame after the scene load's first goes through `timed` when given.
  std::function<void(int, const std::function<void()>&)> timed;

  explicit Match(std::function<void(int, const std::function<void()>&)> timeFrames = {}) : timed(std::move(timeFrames)) {
    registerGameTypes();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    EngineConfig cfg;
    cfg.contentDir = EXCAVATOR_CONTENT_DIR;
    cfg.extraResourceDirs.push_back(std::filesystem::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources");
    cfg.dataDir = data;
    cfg.headless = true;
    world = std::make_unique<World>(cfg);
    Random::setSeed(11);
    world->loadSceneNow("Arena");
    // Close the gift popup and the objective the way their buttons do.
    for (int i = 0; i < 600; ++i) {
      step();
      if (auto* gift = GlobalGiftManager::Instance(); gift && gift->closeButton && gift->closeButton->activeInHierarchy())
        gift->closeButtonPressed();
      if (auto* ms = QelMessagingSystem::instance())
        if (auto* p = ms->panel("EdgeMessageCenter"); p && p->messageState == QELMessageState::showing) p->okButtonPressed();
      if (TrovikGameManager::instance() && TrovikGameManager::instance()->matchRunning()) break;
    }
    TrovikGameManager::instance()->maxScore = 1000000;
    auto* ai = TrovikAiManager::instance();
    for (int i = int(ai->allSpawnedVehicles.size()); i < 8; ++i) ai->spawnAi(true);
    rider()->setPlayerInvulnerable(1e9f);
    for (int i = 0; i < 60 * 300; ++i) frame();
  }
  ~Match() {
    testing_support::ArenaAutopilot::release();
    world.reset();
    std::filesystem::remove_all(data);
  }
  TrovikPlayerScript* rider() { return PlayerSpawnManager::instance()->player.get(); }
  void step() {
    // The first frame runs the scene's Start pass: part of the load.
    if (timed && world->time().frameCount > 0)
      timed(world->time().frameCount + 1, [this] { world->step(1.0 / 60.0); });
    else
      world->step(1.0 / 60.0);
  }
  int frames = 0;
  void frame() {
    // Riders killed by trails come back at every goal; keep all eight riding
    // as a busy match does (a reset every ten seconds).
    if (++frames % 600 == 0) TrovikAiManager::instance()->WaitForReset();
    TrovikPlayerScript* p = rider();
    GameObject* target = p->isFlagCarrier ? TrovikGoalManager::instance()->currentGoal.get()
                                          : TrovikFlagManager::instance()->currentFlag.get();
    auto* rb = p->getComponent<Rigidbody>();
    if (target && target->activeInHierarchy())
      pilot.drive(p->transform(), target->transform().position(), 1.f / 60.f, rb ? glm::length(rb->velocity()) : 0.f);
    step();
  }
};

void BM_ArenaFrameEightRiders(benchmark::State& state) {
  // Built outside the timed loop. The library may call this function several times with growing
  // iteration counts, and each call plays the whole warm-up again.
  Match m;
  for (auto _ : state) m.frame();
  int blocks = 0;
  for (auto* t : GameObject::findObjectsOfType<TrailAndColliderScript>(true)) blocks += t->activeBlocks();
  state.counters["liveTrailBlocks"] = blocks;
  int active = 0;
  for (auto& r : TrovikAiManager::instance()->allSpawnedVehicles)
    if (r && r->gameObject()->activeSelf() && r->currentState != AIState::Dead) ++active;
  state.counters["ridersAlive"] = active;
  state.counters["goals"] = TrovikGameManager::instance()->aiScore + TrovikGameManager::instance()->playerScore;
  state.counters["objects"] = double(m.world->objects().size());
}
BENCHMARK(BM_ArenaFrameEightRiders)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ArenaMatchFrames(benchmark::State& state) {
  bench_support::FrameRecorder rec;
  for (auto _ : state) {
    bool begun = false;
    Match m([&](int number, const std::function<void()>& run) {
      if (!begun) rec.begin(), begun = true;
      rec.frame(number, run);
    });
  }
  rec.report(state);
  state.counters["frames"] = double(rec.frames());
}
BENCHMARK(BM_ArenaMatchFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
