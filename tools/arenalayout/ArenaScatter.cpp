// The seeded scatter of cover boxes: random sizes, turns and places from a
// generator of our own, so every platform bakes the same arena.
#include <cmath>
#include <cstdint>

#include "arenalayout/ArenaLayout.h"

namespace arenas {

using namespace engine;

namespace {

// splitmix64: the same numbers on every compiler and standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() >> 40) * (1.f / 16777216.f); }

 private:
  uint64_t s_;
};

}  // namespace

bool scatterBoxes(ArenaLayout& layout, std::string& error) {
  const ArenaLayout::Scatter& s = layout.scatter;
  const int count = s.count;
  if (count <= 0) return true;
  const float hx = layout.size.x * 0.5f, hz = layout.size.y * 0.5f;
  const float clearance = s.clearance;
  const Vec3 lo = s.minSize, hi = s.maxSize;
  Rng rng(s.seed);
  struct Disc {
    Vec2 c;
    float r;
  };
  // Scattered boxes keep apart from each other and from the waypoints; the
  // walls and hand-placed obstacles are the author's to keep clear of.
  std::vector<Disc> taken;
  std::vector<Vec2> keepClear;
  for (auto& p : layout.paths)
    for (auto& pt : p.points) keepClear.emplace_back(pt.x, pt.z);
  int placed = 0;
  for (int attempt = 0; placed < count && attempt < count * 100; ++attempt) {
    Vec3 size(rng.uniform(lo.x, hi.x), rng.uniform(lo.y, hi.y), rng.uniform(lo.z, hi.z));
    float yaw = rng.uniform(0, 90);
    float r = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
    float mx = hx - r - clearance, mz = hz - r - clearance;
    if (mx <= 0 || mz <= 0) continue;
    Vec2 at(rng.uniform(-mx, mx), rng.uniform(-mz, mz));
    bool ok = true;
    for (auto& d : taken) {
      Vec2 e = at - d.c;
      float m = d.r + r + clearance;
      if (e.x * e.x + e.y * e.y < m * m) {
        ok = false;
        break;
      }
    }
    for (size_t i = 0; ok && i < keepClear.size(); ++i) {
      Vec2 e = at - keepClear[i];
      float m = r + clearance;
      if (e.x * e.x + e.y * e.y < m * m) ok = false;
    }
    if (!ok) continue;
    taken.push_back({at, r});
    ArenaLayout::Box box;
    box.kind = ArenaLayout::Kind::Scatter;
    box.center = Vec3(at.x, size.y * 0.5f, at.y);
    box.size = size;
    box.yaw = yaw;
    layout.boxes.push_back(box);
    ++placed;
  }
  if (placed < count) {
    error = "scatter: room for only " + std::to_string(placed) + " of " + std::to_string(count) +
            " boxes; lower the count, the sizes or the clearance";
    return false;
  }
  return true;
}

}  // namespace arenas
