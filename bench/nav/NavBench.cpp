// Path queries on a 400 m arena with 300 obstacles: NavMesh::calculatePath
// (what game code calls) against Detour called directly on the same mesh,
// over the same start and end points. Each query is timed on its own; the
// counters give the median and 95th percentile in microseconds.
//
//   bench_nav --benchmark_counters_tabular=true
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/Engine.h"
#include "arenalayout/ArenaLayout.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

using namespace engine;
using namespace arenas;

namespace {

constexpr int kPairs = 2000;
// Caps the polygon corridor that direct() asks findPath for. A longer route comes back cut short
// and is handled there as a partial path.
constexpr int kMaxPolys = 1024;
// Counts corners, not floats: findStraightPath writes three floats for each, so a buffer handed to
// direct() must hold kMaxCorners * 3.
constexpr int kMaxCorners = 256;

// Both the fixture and BM_BakeArena parse this layout. Changing it changes the mesh, and with it
// the random points, so timings from before and after no longer compare.
const char* kArena = R"({
  "navMesh": "Bench/arena400",
  "size": [400, 400],
  "boundary": {"height": 4, "thickness": 1},
  "scatter": {"count": 300, "seed": 42, "minSize": [2, 2, 2], "maxSize": [12, 4, 12], "clearance": 3},
  "agent": {"radius": 1, "height": 2, "maxClimb": 0.5},
  "bake": {"cellSize": 0.4, "cellHeight": 0.2}
})";

// Detour draws random points through a plain function.
std::mt19937& rng() {
  static std::mt19937 r(7);
  return r;
}
float frand() {
  return float(std::uniform_real_distribution<double>(0, 1)(rng()));
}

// Bakes the arena once and holds it twice: registered with the engine for calculatePath, and as a
// bare Detour mesh for direct(). Both sides answer the same pairs, which are stored in baked
// coordinates; callers add lift before asking the engine.
struct Fixture {
  std::shared_ptr<NavMeshData> data;
  std::filesystem::path dataDir;
  std::unique_ptr<World> world;
  // Detour on its own copy of the same tiles.
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<std::pair<Vec3, Vec3>> pairs;  // baked (local) coordinates
  Vec3 lift{0.f};                            // local to world

  Fixture() {
    ArenaLayout layout;
    std::string error;
    parseArenaLayout(nlohmann::json::parse(kArena), layout, error);
    data = buildNavMesh(layout.geometry(), layout.settings, error);
    if (!data) {
      fprintf(stderr, "bake failed: %s\n", error.c_str());
      std::abort();
    }
    dataDir = std::filesystem::temp_directory_path() / "excavator-bench-nav";
    EngineConfig cfg;
    cfg.contentDir = EXCAVATOR_CONTENT_DIR;
    cfg.dataDir = dataDir;
    cfg.headless = true;
    world = std::make_unique<World>(cfg);
    NavMesh::addNavMeshData(*data);
    lift = Vec3(0, data->heightOffset, 0);

    mesh = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // Origin and tile size must match the bake, because Detour uses them to work out which tile a
    // position falls in.
    params.orig[0] = data->origin.x;
    params.orig[1] = data->origin.y;
    params.orig[2] = data->origin.z;
    params.tileWidth = data->tileWidth;
    params.tileHeight = data->tileDepth;
    params.maxTiles = data->maxTiles;
    params.maxPolys = data->maxPolysPerTile;
    mesh->init(&params);
    for (auto& t : data->tiles) {
      // DT_TILE_FREE_DATA hands the buffer to the mesh, which releases it with dtFree, so it has
      // to come from dtAlloc. Copying also matters because addTile writes links into the tile's
      // memory, and the baked data stays untouched.
      auto* copy = static_cast<unsigned char*>(dtAlloc(t.bytes.size(), DT_ALLOC_PERM));
      std::memcpy(copy, t.bytes.data(), t.bytes.size());
      mesh->addTile(copy, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr);
    }
    query = dtAllocNavMeshQuery();
    query->init(mesh, 8192);  // the engine's node budget

    // Random points spread over the walkable area, the same every run.
    auto pick = [&] {
      dtPolyRef ref;
      float p[3];
      query->findRandomPoint(&filter, frand, &ref, p);
      return Vec3(p[0], p[1], p[2]);
    };
    for (int i = 0; i < kPairs; ++i) pairs.emplace_back(pick(), pick());
  }
  ~Fixture() {
    // The query points into the mesh, so it goes first. The world is closed before its data
    // directory is removed, and the error_code overload keeps a failed removal from throwing out
    // of the destructor.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // The same work calculatePath does, minus the engine around it.
  int direct(const Vec3& a, const Vec3& b, float* straight) {
    // Half extents: the nearest polygon is sought up to 2 to each side and 4 up or down from the
    // point.
    const float ext[3] = {2, 4, 2};
    float s[3] = {a.x, a.y, a.z}, e[3] = {b.x, b.y, b.z}, sp[3], ep[3];
    dtPolyRef sr = 0, er = 0;
    query->findNearestPoly(s, ext, &filter, &sr, sp);
    query->findNearestPoly(e, ext, &filter, &er, ep);
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    query->findPath(sr, er, sp, ep, &filter, polys, &n, kMaxPolys);
    // If either end found no polygon its reference is still 0, findPath yields nothing, and the
    // result is zero corners.
    if (n == 0) return 0;
    // The corridor stops short of the goal when the goal can't be reached or the buffer filled up.
    // The end point then moves onto the last polygon reached, so the straight path ends inside the
    // corridor.
    if (polys[n - 1] != er) query->closestPointOnPoly(polys[n - 1], e, ep, nullptr);
    int count = 0;
    query->findStraightPath(sp, ep, polys, n, straight, nullptr, nullptr, &count, kMaxCorners);
    return count;
  }
};

Fixture& fixture() {
  // Built on first use, before the caller's timed loop starts, and shared by the benchmarks after
  // that.
  static Fixture f;
  return f;
}

struct Samples {
  std::vector<double> us;
  void report(benchmark::State& state, const char* prefix = "") {
    if (us.empty()) return;
    // Sorts in place, then picks by index: with 10,000 samples the median is element 5,000 and the
    // 95th percentile element 9,500.
    std::sort(us.begin(), us.end());
    double sum = 0;
    for (double v : us) sum += v;
    state.counters[std::string(prefix) + "median_us"] = us[us.size() / 2];
    state.counters[std::string(prefix) + "p95_us"] = us[size_t(double(us.size()) * 0.95)];
    state.counters[std::string(prefix) + "mean_us"] = sum / double(us.size());
  }
};

template <class F>
double timed(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count();
}

void BM_DetourDirect(benchmark::State& state) {
  Fixture& fx = fixture();
  Samples samples;
  float straight[kMaxCorners * 3];
  for (auto _ : state) {
    for (auto& [a, b] : fx.pairs) {
      // Only the query sits between the two clock reads; storing the sample counts towards the
      // benchmark's own time but not the counters.
      samples.us.push_back(timed([&] { benchmark::DoNotOptimize(fx.direct(a, b, straight)); }));
    }
  }
  samples.report(state);
  state.SetItemsProcessed(int64_t(samples.us.size()));
}

void BM_NavMeshCalculatePath(benchmark::State& state) {
  Fixture& fx = fixture();
  Samples samples;
  NavMeshPath path;
  for (auto _ : state) {
    for (auto& [a, b] : fx.pairs) {
      // Lifted outside the timed call, so the conversion isn't charged to the engine.
      Vec3 wa = a + fx.lift, wb = b + fx.lift;
      samples.us.push_back(timed([&] { benchmark::DoNotOptimize(NavMesh::calculatePath(wa, wb, path)); }));
    }
  }
  samples.report(state);
  state.SetItemsProcessed(int64_t(samples.us.size()));
}

// Both on each pair in turn, so drift in the machine hits them alike; the
// ratios are the figure to watch (goal: both within 1.2).
void BM_Interleaved(benchmark::State& state) {
  Fixture& fx = fixture();
  Samples direct, engine;
  NavMeshPath path;
  float straight[kMaxCorners * 3];
  // Whichever runs second may find caches warmed by the first, so the order alternates from pair
  // to pair.
  bool flip = false;
  for (auto _ : state) {
    for (auto& [a, b] : fx.pairs) {
      Vec3 wa = a + fx.lift, wb = b + fx.lift;
      auto runDirect = [&] { direct.us.push_back(timed([&] { benchmark::DoNotOptimize(fx.direct(a, b, straight)); })); };
      auto runEngine = [&] {
        engine.us.push_back(timed([&] { benchmark::DoNotOptimize(NavMesh::calculatePath(wa, wb, path)); }));
      };
      if (flip) {
        runEngine();
        runDirect();
      } else {
        runDirect();
        runEngine();
      }
      flip = !flip;
    }
  }
  direct.report(state, "detour_");
  engine.report(state, "engine_");
  // Reads counters the two reports have just set, so it must follow them. Engine 24 against Detour
  // 20 gives 1.2.
  state.counters["ratio_median"] = state.counters["engine_median_us"] / state.counters["detour_median_us"];
  state.counters["ratio_p95"] = state.counters["engine_p95_us"] / state.counters["detour_p95_us"];
}

// One frame of 30 riders chasing points across the arena.
void BM_AgentsFrame(benchmark::State& state) {
  Fixture& fx = fixture();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 30; ++i) {
    GameObject* g = GameObject::create("Rider");
    g->transform().setPosition(fx.pairs[size_t(i)].first + fx.lift);
    auto* a = g->addComponent<NavMeshAgent>();
    a->speed = 20;
    a->acceleration = 30;
    a->radius = 1;
    agents.push_back(a);
  }
  // Shared by all riders: whoever lacks a path or is within 5 of its end takes the next pair's end
  // point, wrapping after the last.
  size_t next = 0;
  for (auto _ : state) {
    for (auto* a : agents)
      if (!a->hasPath() || a->remainingDistance() < 5) a->setDestination(fx.pairs[next++ % fx.pairs.size()].second + fx.lift);
    fx.world->step(1.0 / 60.0);
  }
  // The world outlives this benchmark, and the framework may call the function several times to
  // settle its iteration count; riders left behind would add to later frames.
  for (auto* a : agents) destroy(a->gameObject());
  fx.world->step(1.0 / 60.0);
}

void BM_BakeArena(benchmark::State& state) {
  ArenaLayout layout;
  std::string error;
  parseArenaLayout(nlohmann::json::parse(kArena), layout, error);
  auto geometry = layout.geometry();
  int polys = 0;
  for (auto _ : state) {
    auto d = buildNavMesh(geometry, layout.settings, error);
    // A failed bake shows up as 0 polygons here, where the fixture aborts.
    polys = d ? d->polygonCount() : 0;
  }
  state.counters["polygons"] = polys;
}

}  // namespace

// One iteration is a pass over all 2,000 pairs, so the reported milliseconds are per pass while
// the counters are per query.
BENCHMARK(BM_DetourDirect)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshCalculatePath)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Interleaved)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BakeArena)->Iterations(1)->Unit(benchmark::kMillisecond);
