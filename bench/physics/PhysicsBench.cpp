// Physics step costs on scenes built through the engine API, one fixed step
// per frame: 200 dynamic boxes, and the arena's trail walls (6 riders each
// laying a static box every 0.1 s until 4,000 stand).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBackend.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

struct BenchWorld {
  std::filesystem::path dir;
  std::unique_ptr<World> world;
  BenchWorld() {
    dir = std::filesystem::temp_directory_path() / ("physics-bench-" + std::to_string(::getpid()));
    EngineConfig cfg;
    cfg.dataDir = dir;
    cfg.headless = true;
    world = std::make_unique<World>(cfg);
  }
  ~BenchWorld() {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void step() { world->step(0.02); }
};

GameObject* makeBox(const char* name, Vec3 pos, Vec3 size, float mass) {
  GameObject* g = GameObject::create(name);
  g->transform().setPosition(pos);
  if (mass > 0) g->addComponent<Rigidbody>()->setMass(mass);
  g->addComponent<BoxCollider>()->setSize(size);
  return g;
}

// 200 crates raining onto the ground in a loose grid; re-dropped every three
// seconds so they never all sleep.
void BM_DynamicBoxes200(benchmark::State& state) {
  Log::setQuiet(true);
  BenchWorld w;
  makeBox("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200), 0);
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 200; ++i) boxes.push_back(makeBox("Crate", Vec3(0), Vec3(1, 1, 1), 5));
  auto drop = [&] {
    for (int i = 0; i < 200; ++i) {
      int x = i % 10, z = (i / 10) % 10, y = i / 100;
      boxes[size_t(i)]->transform().setPosition(
          Vec3(float(x) * 1.5f - 7, 2.f + 1.5f * float(y) + 0.1f * float(x % 3), float(z) * 1.5f - 7));
      boxes[size_t(i)]->getComponent<Rigidbody>()->setVelocity(Vec3(0, -1, 0));
    }
  };
  drop();
  w.step();
  int n = 0;
  for (auto _ : state) {
    w.step();
    if (++n % 150 == 0) {
      state.PauseTiming();
      drop();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_DynamicBoxes200)->Unit(benchmark::kMicrosecond);

// Six riders circle the arena, each laying a 0.1 × 1.4 × L wall block every
// 0.1 s from its pool, the way the trail emitter places them (move, activate,
// turn, scale, drop by half the height). Once 4,000 stand, each new block
// reuses the rider's oldest.
class Trails {
 public:
  static constexpr int kRiders = 6;
  static constexpr int kPerRider = 667;  // 4,002 blocks standing

  explicit Trails(bool bulletDefaults) {
    makeBox("Arena", Vec3(0, -0.5f, 0), Vec3(400, 1, 400), 0);
    GameObject* container = GameObject::create("TrailColliderContainer");
    for (int r = 0; r < kRiders; ++r) {
      Rider rider;
      rider.bike = GameObject::create("Bike");
      rider.bike->addComponent<Rigidbody>()->setIsKinematic(true);
      rider.bike->addComponent<BoxCollider>()->setSize(Vec3(0.6f, 1.2f, 2));
      rider.phase = float(r) * 2 * math::kPi / kRiders;
      rider.radius = 40.f + 18.f * float(r);
      for (int i = 0; i < kPerRider; ++i) {
        GameObject* b = GameObject::create("TrailColliderBlock", container);
        b->addComponent<BoxCollider>();
        b->setActive(false);
        rider.pool.push_back(b);
      }
      riders_.push_back(std::move(rider));
    }
    if (bulletDefaults) physics_backend::dynamicsWorld()->setForceUpdateAllAabbs(true);
  }

  // One frame: riders move 15 m/s; every fifth step each lays a block.
  void frame(BenchWorld& w) {
    ++frame_;
    for (Rider& r : riders_) {
      float a = r.phase + float(frame_) * 0.02f * 15.f / r.radius;
      Vec3 pos(std::cos(a) * r.radius, 0.6f, std::sin(a) * r.radius);
      r.bike->transform().setPosition(pos);
      r.bike->transform().setForward(Vec3(-std::sin(a), 0, std::cos(a)));
      if (frame_ % 5 == 0) lay(r);
    }
    w.step();
  }
  int standing() const {
    int n = 0;
    for (const Rider& r : riders_) n += r.laid < kPerRider ? r.laid : kPerRider;
    return n;
  }

 private:
  struct Rider {
    GameObject* bike;
    std::vector<GameObject*> pool;
    int laid = 0;
    float phase, radius;
    Vec3 last{0};
  };
  void lay(Rider& r) {
    GameObject* b = r.pool[size_t(r.laid % kPerRider)];
    if (b->activeSelf()) b->setActive(false);  // the oldest goes back to the pool
    Vec3 at = r.bike->transform().position() + r.bike->transform().up() / 3.f;
    b->transform().setPosition(at);
    b->setActive(true);
    b->transform().setRotation(r.bike->transform().rotation());
    float len = std::clamp(glm::distance(at, r.last), 0.f, 4.f);
    b->transform().setLocalScale(Vec3(0.1f, 1.4f, len));
    b->transform().translate(Vec3(0, -0.5f, 0), true);
    r.last = at;
    ++r.laid;
  }
  std::vector<Rider> riders_;
  int frame_ = 0;
};

void trailBench(benchmark::State& state, bool bulletDefaults) {
  Log::setQuiet(true);
  BenchWorld w;
  Trails t(bulletDefaults);
  while (t.standing() < 4000) t.frame(w);
  for (auto _ : state) t.frame(w);
  state.counters["standing"] = t.standing();
}

void BM_ArenaTrail4000(benchmark::State& state) {
  trailBench(state, false);
}
// The same with Bullet refreshing every box every step, for comparison.
void BM_ArenaTrail4000_BulletRefreshAll(benchmark::State& state) {
  trailBench(state, true);
}
BENCHMARK(BM_ArenaTrail4000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ArenaTrail4000_BulletRefreshAll)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
