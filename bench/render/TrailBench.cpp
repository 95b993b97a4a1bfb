// CPU cost of the arena's light trails: 8 bikes, 200 points each, every trail
// gaining a point and rebuilding its ribbon each frame (the worst case, bikes
// at full speed), and of 1024 skid marks rebuilt after a frame's new marks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skidmarks.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Builds a headless world from component JSON, brings its trails or skid marks to a full state
// outside the timed loop, then times adding points or marks together with fetching the meshes. The
// components are driven directly and the world is never stepped, so no other frame work is
// counted. The world must outlive the raw component pointers taken from it.
std::unique_ptr<World> makeWorld(const std::string& objects) {
  EngineConfig cfg;
  cfg.contentDir = EXCAVATOR_CONTENT_DIR;
  cfg.dataDir = std::filesystem::temp_directory_path() / "excavator-bench-trails";
  cfg.headless = true;
  auto world = std::make_unique<World>(cfg);
  world->loadSceneFromString(R"({"objects": [)" + objects + "]}");
  return world;
}

void BM_EightTrailsOf200Points(benchmark::State& state) {
  std::string objects;
  for (int b = 0; b < 8; ++b)
    objects += std::string(b ? "," : "") + R"({"name": "Bike )" + std::to_string(b) +
               R"(", "components": [{"type": "TrailRenderer", "time": 3.33, "minVertexDistance": 0.1, "alignment": 1, "material": "Materials/TrailGlow"}]})";
  auto world = makeWorld(objects);
  std::vector<TrailRenderer*> trails = GameObject::findObjectsOfType<TrailRenderer>();
  double now = 0;
  float angle = 0;
  auto advance = [&] {
    now += 1.0 / 60.0;
    angle += 0.01f;
    for (size_t b = 0; b < trails.size(); ++b) {
      // Radii run from 20 to 41, so a turn of 0.01 rad moves a bike 0.2 to 0.41 units, above the
      // minVertexDistance of 0.1; a much smaller step could lose points.
      float r = 20.f + float(b) * 3.f;
      trails[b]->transform().setPosition({r * std::cos(angle), 0.5f, r * std::sin(angle)});
      trails[b]->record(now);  // a point a frame, 3.33 s of them: 200
    }
  };
  // 600 frames are 10 s of trail time, three lifetimes of 3.33 s, so the trails have their steady
  // length before timing starts.
  for (int i = 0; i < 200 * 3; ++i) advance();  // fill them
  Vec3 eye(0, 30, -40);
  size_t vertices = 0;
  for (auto _ : state) {
    advance();
    vertices = 0;
    for (TrailRenderer* t : trails) vertices += t->meshFor(eye)->vertexCount();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = double(vertices);
  state.counters["points"] = double(trails.front()->positionCount());
}
BENCHMARK(BM_EightTrailsOf200Points)->Unit(benchmark::kMicrosecond);

void BM_SkidmarksRebuild1024(benchmark::State& state) {
  auto world = makeWorld(R"({"name": "Skids", "components": [{"type": "Skidmarks", "capacity": 1024}]})");
  Skidmarks* s = Skidmarks::find();
  // The last mark of each wheel, handed back to the next AddSkidMark so the four strips stay
  // separate; -1 means no mark yet.
  int last[4] = {-1, -1, -1, -1};
  float x = 0;
  auto frame = [&] {
    x += 0.2f;
    for (int w = 0; w < 4; ++w) last[w] = s->AddSkidMark({x, 0, float(w)}, {0, 1, 0}, 1.f, last[w]);
  };
  // 300 frames of 4 marks make 1200, more than the capacity of 1024, so timing starts with the
  // marks full.
  for (int i = 0; i < 300; ++i) frame();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(s->mesh()->vertexCount());
  }
}
BENCHMARK(BM_SkidmarksRebuild1024)->Unit(benchmark::kMicrosecond);

}  // namespace
