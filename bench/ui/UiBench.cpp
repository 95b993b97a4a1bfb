// Layout and hit testing of a 500-widget canvas (goal: both within 0.2 ms a
// frame): 25 panels of 20 buttons, each button an image with a label.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

namespace {

// Generates a canvas as scene JSON, loads it into a fresh world for each benchmark, and times the
// event system's layout and press lookup, apart and together. Building the JSON, loading it and
// the first world step happen in the fixture, outside the timed loops. Press lookups follow a
// layout at 1920 by 1080, and the probed points are kept inside that same size.
std::string scene() {
  Json canvas = {{"name", "Canvas"}, {"components", Json::array({{{"type", "Canvas"}}})}};
  Json panels = Json::array();
  for (int p = 0; p < 25; ++p) {
    Json buttons = Json::array();
    for (int b = 0; b < 20; ++b) {
      // Buttons stack from the top down, each a twentieth of the panel's height: b = 0 spans 0.95
      // to 1, b = 19 spans 0 to 0.05. The label is a bare RectTransform stretched over its button,
      // so it adds a rectangle to lay out but no image.
      buttons.push_back({{"name", "B" + std::to_string(b)},
                         {"components", Json::array({{{"type", "RectTransform"},
                                                      {"anchorMin", {0, 1.f - (b + 1) / 20.f}},
                                                      {"anchorMax", {1, 1.f - b / 20.f}},
                                                      {"sizeDelta", {-8, -4}}},
                                                     {{"type", "Image"}, {"cornerRadius", 8}},
                                                     {{"type", "Button"}}})},
                         {"children", Json::array({{{"name", "Label"},
                                                    {"components", Json::array({{{"type", "RectTransform"},
                                                                                 {"anchorMin", {0, 0}},
                                                                                 {"anchorMax", {1, 1}},
                                                                                 {"sizeDelta", {0, 0}}}})}}})}});
    }
    // Integer division gives the row: p = 7 is column 2, row 1, anchored from (0.4, 0.2) to (0.6,
    // 0.4), so the 25 panels tile the canvas five by five.
    int col = p % 5, row = p / 5;
    panels.push_back({{"name", "P" + std::to_string(p)},
                      {"components", Json::array({{{"type", "RectTransform"},
                                                   {"anchorMin", {col / 5.f, row / 5.f}},
                                                   {"anchorMax", {(col + 1) / 5.f, (row + 1) / 5.f}},
                                                   {"sizeDelta", {-10, -10}}},
                                                  {{"type", "Image"}},
                                                  {{"type", "CanvasGroup"}}})},
                      {"children", buttons}});
  }
  canvas["children"] = panels;
  return Json{{"name", "Bench"}, {"objects", Json::array({canvas})}}.dump();
}

struct Fixture {
  Fixture() {
    EngineConfig c;
    c.contentDir = EXCAVATOR_CONTENT_DIR;
    c.dataDir = std::filesystem::temp_directory_path() / "ui-bench";
    world = std::make_unique<World>(c);
    world->loadSceneFromString(scene());
    // One frame lets the loaded components run their Start pass before anything is timed.
    world->step(1.0 / 60.0);
    events = world->system<ui::EventSystem>();
  }
  std::unique_ptr<World> world;
  // Belongs to the world above, so it must not be used after the fixture is gone.
  ui::EventSystem* events;
};

void BM_Layout500Widgets(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.events->layout({1920, 1080});
  state.SetLabel("500 buttons + 500 labels + 25 panels");
}
BENCHMARK(BM_Layout500Widgets)->Unit(benchmark::kMicrosecond);

void BM_HitTest500Widgets(benchmark::State& state) {
  Fixture f;
  f.events->layout({1920, 1080});
  int i = 0;
  for (auto _ : state) {
    // The strides 37 and 53 share no factor with 1920 and 1080, so the points spread over the
    // whole screen and the sequence repeats only after 17280 lookups; i = 60 gives (300, 1020).
    Vec2 p(static_cast<float>((i * 37) % 1920), static_cast<float>((i * 53) % 1080));
    benchmark::DoNotOptimize(f.events->pressTargetAt(p));
    ++i;
  }
}
BENCHMARK(BM_HitTest500Widgets)->Unit(benchmark::kMicrosecond);

// What one frame with a few fingers costs the UI: a layout and ten touches.
void BM_LayoutAndTenTouches(benchmark::State& state) {
  Fixture f;
  int i = 0;
  for (auto _ : state) {
    f.events->layout({1920, 1080});
    // i runs on across iterations while k counts the touches, so successive frames probe different
    // points: i = 0 to 9, then 10 to 19.
    for (int k = 0; k < 10; ++k, ++i) {
      Vec2 p(static_cast<float>((i * 37) % 1920), static_cast<float>((i * 53) % 1080));
      benchmark::DoNotOptimize(f.events->pressTargetAt(p));
    }
  }
}
BENCHMARK(BM_LayoutAndTenTouches)->Unit(benchmark::kMicrosecond);

}  // namespace
