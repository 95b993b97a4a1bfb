// CPU per frame of mission 1 in the real gameplay scene: the scoop
// excavator driving in a circle with its boom working, physics, HUD and
// the renderer's frame preparation (culling, sorting, submission lists).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "machine/CraneOperator.h"
#include "machine/VehicleInputController.h"
#include "missions/ObjectiveManager.h"

using namespace engine;

namespace {

void BM_Mission1Frame(benchmark::State& state) {
  game::registerGameTypes();
  EngineConfig cfg;
  cfg.headless = true;
  cfg.contentDir = EXCAVATOR_CONTENT_DIR;
  cfg.dataDir = std::filesystem::temp_directory_path() / "excavator-bench-missions";
  cfg.extraResourceDirs.push_back(EXCAVATOR_GENERATED_RESOURCES);
  cfg.options["level"] = {"1"};
  World world(cfg);
  if (!world.loadSceneNow("Gameplay")) {
    state.SkipWithError("Gameplay did not load");
    return;
  }
  for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
  GameObject::findObjectOfType<game::ObjectiveManager>()->ok();
  auto* input = GameObject::findObjectOfType<game::VehicleInputController>();
  auto* crane = GameObject::find("Machines/Scoop Excavator")->getComponent<game::CraneOperator>();
  input->Race(true);
  crane->Elevate_SliderPressed(true);
  Renderer* renderer = Renderer::current();
  int frame = 0, prepared = 0;
  for (auto _ : state) {
    // Circle, and work the boom up and down.
    input->SteerValue = 0.4f;
    crane->RotatingElevateUI->setValue((frame / 90) % 2 ? 1.f : -1.f);
    crane->RotatingBodyUI->setValue(0.5f);
    world.step(1.0 / 60);
    if (renderer && Camera::main()) {
      benchmark::DoNotOptimize(renderer->prepare(*Camera::main(), 1280, 720));
      ++prepared;
    }
    ++frame;
  }
  state.counters["frames"] = frame;
  state.counters["prepared"] = prepared;  // frames whose render lists were built too
}
BENCHMARK(BM_Mission1Frame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
