// CPU cost of drawing a 2,000-object scene, with the draw calls it takes.
//  - BM_Prepare2000Objects: our submission work for a frame (culling, sorting,
//    batching, instance data), without GL; this is the figure to hold at 2 ms.
//  - BM_Render2000Objects: the whole frame through GL. On Mesa's software
//    rasteriser the driver shades vertices on the calling thread, so this
//    mostly measures the driver; GPU work is waited for outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

// Builds a repeatable field of objects and measures drawing it, either up to the prepared
// submission lists or all the way through GL. A Scene owns the optional GL context, the World and
// the data directory, and its build step must succeed before the renderer and camera are fetched.
// Both benchmarks then draw an unchanging scene from a fixed camera and pass the renderer's
// statistics on as counters.
struct Scene {
  std::unique_ptr<gl::Context> context;
  std::unique_ptr<World> world;
  std::filesystem::path data;

  // On failure this returns false and leaves the reason in why, which the caller passes to the
  // benchmark as its skip message. The context is made before the World, and without GL it stays
  // null.
  bool build(int objects, bool withGL, std::string& why) {
    if (withGL) {
      context = gl::Context::createOffscreen(1280, 720, &why);
      if (!context) return false;
    }
    data = std::filesystem::temp_directory_path() / "excavator-bench-render";
    EngineConfig cfg;
    cfg.contentDir = EXCAVATOR_CONTENT_DIR;
    cfg.dataDir = data;
    cfg.extraResourceDirs.push_back(EXCAVATOR_GENERATED_RESOURCES);
    world = std::make_unique<World>(cfg);
    if (!world->loadSceneFromString(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 40, -95], "rotation": [28, 0, 0]},
       "components": [{"type": "Camera", "farClipPlane": 400}]},
      {"name": "Sun", "transform": {"rotation": [45, 30, 0]}, "components": [{"type": "Light"}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true}]}]})")) {
      why = "scene did not load";
      return false;
    }
    const char* meshes[] = {"Box", "Sphere", "Cylinder"};
    std::vector<std::shared_ptr<Material>> mats;
    // Twelve shades, with red rising from 0.2 to 0.86 while blue falls from 0.9 to 0.24.
    for (int m = 0; m < 12; ++m) {
      auto mat = std::make_shared<Material>("Lit");
      mat->setColor({0.2f + 0.06f * m, 0.5f, 0.9f - 0.06f * m});
      mats.push_back(mat);
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    // At 3 units apart, 2,000 objects make 50 columns and 40 rows, about x -75 to 72 and z 0 to
    // 117 before jitter.
    int columns = 50;
    for (int i = 0; i < objects; ++i) {
      GameObject* g = GameObject::create("Object");
      int c = i % columns, r = i / columns;
      g->transform().setPosition({(c - columns / 2) * 3.f + jitter(rng), 0.5f, r * 3.f + jitter(rng)});
      g->transform().setEulerAngles({0, float(i * 37 % 360), 0});
      auto* f = g->addComponent<MeshFilter>();
      auto* mr = g->addComponent<MeshRenderer>();
      // Of every five objects three are primitives, one a stone and one a tree, so 2,000 give
      // 1,200, 400 and 400. The three primitives in a group of five share a material: objects 60
      // to 62 have 60 / 5 = 12, which wraps to material 0.
      int kind = i % 5;
      if (kind < 3) {
        f->meshName = meshes[kind];
        mr->setSharedMaterial(mats[(i / 5) % mats.size()]);
      } else {
        f->modelPath = kind == 3 ? "Models/Stone" : "Models/Tree";
      }
    }
    world->step(1.0 / 60.0);
    if (context) Window::setHandle(context->window());
    return true;
  }

  ~Scene() {
    // The handle is cleared before the context that supplied the window goes. The world follows
    // while the context still exists, so GL objects held by its contents can still be released.
    Window::setHandle(nullptr);
    world.reset();
    context.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
};

void report(benchmark::State& state, const RenderStats& s) {
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
  state.counters["visible"] = s.visibleRenderers;
  state.counters["culled"] = s.culledRenderers;
}

void BM_Prepare2000Objects(benchmark::State& state) {
  Scene scene;
  std::string why;
  if (!scene.build(int(state.range(0)), false, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  Renderer* r = Renderer::current();
  Camera* cam = Camera::main();
  // Declared outside the loop so that the last frame's figures are still there for the report.
  RenderStats s;
  for (auto _ : state) {
    s = r->prepare(*cam, 1280, 720);
    benchmark::DoNotOptimize(s);
  }
  report(state, s);
}
BENCHMARK(BM_Prepare2000Objects)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Render2000Objects(benchmark::State& state) {
  Scene scene;
  std::string why;
  if (!scene.build(int(state.range(0)), true, why)) {
    state.SkipWithError(("no GL context: " + why).c_str());
    return;
  }
  Renderer* r = Renderer::current();
  r->render();  // first frame uploads meshes and compiles shaders
  // Waits for the warm-up frame, so that its GPU work does not run into the first timed one.
  glFinish();
  for (auto _ : state) {
    r->render();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  report(state, r->stats());
}
// Wall time is used, since CPU time would miss any spell in which the thread waits on the driver.
BENCHMARK(BM_Render2000Objects)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
