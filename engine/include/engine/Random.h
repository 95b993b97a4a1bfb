#pragma once
// The game's one source of chance. Every random draw in game code goes
// through here, so a run started with a fixed seed (tests, `--seed N`, replays
// of a bug report) plays out the same way every time.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Random {
 public:
  // A whole number in [min, maxExclusive); min when the range is empty.
  static int range(int min, int maxExclusive);
  // A real number in [min, max] (either order).
  static float range(float min, float max);
  // A real number in [0, 1].
  static float value();
  // True with probability p.
  static bool chance(float p);
  // Uniform points: inside the unit sphere, on it, inside the unit circle.
  static Vec3 insideUnitSphere();
  static Vec3 onUnitSphere();
  static Vec2 insideUnitCircle();
  // A uniformly random rotation.
  static Quat rotation();
  // An index into a list of that size, or -1 when it is empty.
  static int index(size_t size);
  template <class T>
  static void shuffle(std::vector<T>& v) {
    std::shuffle(v.begin(), v.end(), generator());
  }

  // Restarts the sequence; the same seed gives the same draws.
  static void setSeed(uint64_t seed);
  // The seed of the current sequence (chosen at start unless set).
  static uint64_t seed();
  // The generator itself, for standard distributions.
  static std::mt19937_64& generator();
};

}  // namespace engine
