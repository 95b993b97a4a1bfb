/*
 * The random helpers share one process-wide 64-bit Mersenne Twister, seeded from the system until
 * setSeed replaces the seed. The same seed followed by the same calls in the same order repeats
 * the values. A helper holds the mutex while it draws or calls one that does; the mutex is not
 * recursive, so a helper must not call another while holding it.
 */
#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace engine {

namespace {
struct State {
  // random_device yields 32 bits a call, so two calls fill the seed. It must stay declared before
  // gen, which is initialised from it.
  uint64_t seed = std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32);
  std::mt19937_64 gen{seed};
};
State& state() {
  static State s;
  return s;
}
// Draws happen on the main thread; loads on a worker thread may draw too.
std::mutex& lock() {
  static std::mutex m;
  return m;
}
// 24 bits of the generator as a float in [0, 1].
float unit(std::mt19937_64& g) { return float(g() >> 40) / float((1u << 24) - 1); }
}  // namespace

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  std::lock_guard l(lock());
  // Taken in 64 bits because a range from -2000000000 to 2000000000 overflows int. For range(0, 3)
  // the span is 3 and the draw is 0 to 2.
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(min));
  return int(int64_t(min) + int64_t(std::uniform_int_distribution<uint64_t>(0, span - 1)(state().gen)));
}

float Random::range(float min, float max) {
  std::lock_guard l(lock());
  return min + (max - min) * unit(state().gen);
}

float Random::value() {
  std::lock_guard l(lock());
  return unit(state().gen);
}

// A p of 0 or less answers without drawing, so the sequence does not advance.
bool Random::chance(float p) { return p > 0 && value() < p; }

Vec3 Random::insideUnitSphere() {
  std::lock_guard l(lock());
  for (;;) {
    // Points are drawn in the enclosing cube and thrown away outside the sphere, which keeps the
    // density even; about half pass.
    Vec3 v(unit(state().gen) * 2 - 1, unit(state().gen) * 2 - 1, unit(state().gen) * 2 - 1);
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 v = insideUnitSphere();
    float len = glm::length(v);
    // A point almost at the centre is drawn again, since its direction would be mostly rounding
    // error.
    if (len > 1e-4f) return v / len;
  }
}

Vec2 Random::insideUnitCircle() {
  std::lock_guard l(lock());
  for (;;) {
    Vec2 v(unit(state().gen) * 2 - 1, unit(state().gen) * 2 - 1);
    if (glm::dot(v, v) <= 1.f) return v;
  }
}

Quat Random::rotation() {
  // Uniform over rotations (Shoemake's method).
  float u1, u2, u3;
  {
    std::lock_guard l(lock());
    u1 = unit(state().gen);
    u2 = unit(state().gen) * 2 * math::kPi;
    u3 = unit(state().gen) * 2 * math::kPi;
  }
  float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

// Gives -1 for an empty container. The cap keeps a huge size from turning negative as an int.
int Random::index(size_t size) { return size == 0 ? -1 : range(0, int(std::min<size_t>(size, 0x7fffffff))); }

void Random::setSeed(uint64_t seed) {
  std::lock_guard l(lock());
  state().seed = seed;
  state().gen.seed(seed);
}

uint64_t Random::seed() {
  std::lock_guard l(lock());
  return state().seed;
}

std::mt19937_64& Random::generator() { return state().gen; }

}  // namespace engine
