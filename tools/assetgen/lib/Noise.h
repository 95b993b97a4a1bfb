#pragma once
// Deterministic random numbers and tileable noise. Every function is pure:
// the same seed and inputs give the same bits on every run.
#include <cstdint>
#include <glm/glm.hpp>

namespace assetgen {

uint32_t hash32(uint32_t x);
uint32_t hash(uint32_t a, uint32_t b, uint32_t c = 0, uint32_t d = 0);
float hashUnit(uint32_t a, uint32_t b, uint32_t c = 0, uint32_t d = 0);  // [0, 1)

// Small sequential generator for recipes (xorshift-based, seeded).
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(hash32(seed) | 1u) {}
  uint32_t next();
  float unit();                     // [0, 1)
  float range(float lo, float hi);  // [lo, hi)
  int below(int n);                 // [0, n)
  float normal();                   // mean 0, deviation 1 (sum of uniforms)

 private:
  uint32_t state_;
};

// Gradient noise in lattice units, periodic with `period` cells on each axis
// (so a tile of period cells repeats seamlessly). Range about [-1, 1].
float noise(glm::vec2 p, glm::ivec2 period, uint32_t seed);
// Fractal sum: octave i runs at 2^i times the frequency and period.
float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain = 0.5f);
// Ridged fractal (sharp crests), range [0, 1].
float ridged(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed);

// Cellular noise, periodic with `period` cells: distances to the nearest
// and second-nearest feature points and an id of the nearest cell.
struct Cell {
  float f1;
  float f2;
  uint32_t id;
  glm::vec2 centre;  // nearest feature point, in lattice units (may lie outside the tile)
};
Cell worley(glm::vec2 p, glm::ivec2 period, uint32_t seed, float jitter = 0.9f);

}  // namespace assetgen
