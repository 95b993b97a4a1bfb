/*
 * Supplies repeatable random numbers and tiling noise for textures. Integer hashes turn lattice
 * coordinates and a seed into gradients and feature points, so any pixel can be evaluated alone
 * and in any order, while the sequential generator depends on the order of its calls. Coordinates
 * are wrapped to the period before hashing, which makes opposite edges match.
 */
#include "Noise.h"

#include <array>
#include <cmath>

namespace assetgen {

// Each step is reversible, so different inputs never collide here. Zero maps to zero, which is why
// hash mixes in constants first.
uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

uint32_t hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t h = hash32(a ^ 0x9e3779b9u);
  h = hash32(h ^ (b + 0x85ebca6bu));
  h = hash32(h ^ (c + 0xc2b2ae35u));
  return hash32(h ^ (d + 0x27d4eb2fu));
}

float hashUnit(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Keeps 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
  return float(hash(a, b, c, d) >> 8) / 16777216.0f;
}

// A zero state would stay zero forever, so the state must start nonzero.
uint32_t Rng::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}
float Rng::unit() {
  return float(next() >> 8) / 16777216.0f;
}
float Rng::range(float lo, float hi) {
  return lo + (hi - lo) * unit();
}
int Rng::below(int n) {
  return n <= 0 ? 0 : int(next() % uint32_t(n));
}
// Six uniform draws have mean 3 and variance 0.5; centring and scaling by the root of 2 gives
// variance 1. Values stay within about 4.24 of zero.
float Rng::normal() {
  float s = 0.0f;
  for (int i = 0; i < 6; ++i) s += unit();
  return (s - 3.0f) * 1.41421356f;
}

static int wrap(int v, int n) {
  int m = v % n;
  return m < 0 ? m + n : m;
}

// Sixteen evenly spread unit gradients: a table lookup instead of a sine and
// cosine per lattice corner.
static const glm::vec2* gradientTable() {
  static const auto table = [] {
    std::array<glm::vec2, 16> t{};
    for (int i = 0; i < 16; ++i) {
      float a = (float(i) + 0.5f) * 6.28318531f / 16.0f;
      t[size_t(i)] = {std::cos(a), std::sin(a)};
    }
    return t;
  }();
  return table.data();
}

static glm::vec2 gradient(int x, int y, glm::ivec2 period, uint32_t seed) {
  // Wrapping makes x = period.x share the gradient of x = 0. The top four bits select one of 16
  // entries.
  uint32_t h = hash32(uint32_t(wrap(x, period.x)) * 0x8da6b343u ^ uint32_t(wrap(y, period.y)) * 0xd8163841u ^ seed * 0xcb1ab31fu);
  return gradientTable()[h >> 28];
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
static float fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float noise(glm::vec2 p, glm::ivec2 period, uint32_t seed) {
  int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y));
  glm::vec2 f = p - glm::vec2(float(x0), float(y0));
  float n00 = glm::dot(gradient(x0, y0, period, seed), f);
  float n10 = glm::dot(gradient(x0 + 1, y0, period, seed), f - glm::vec2(1, 0));
  float n01 = glm::dot(gradient(x0, y0 + 1, period, seed), f - glm::vec2(0, 1));
  float n11 = glm::dot(gradient(x0 + 1, y0 + 1, period, seed), f - glm::vec2(1, 1));
  float u = fade(f.x), v = fade(f.y);
  return 1.41421356f * glm::mix(glm::mix(n00, n10, u), glm::mix(n01, n11, u), v);
}

// Position and period double together, so each octave still tiles. Dividing by the summed weights
// keeps the range independent of octaves, which must be at least 1.
float fbm(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed, float gain) {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * noise(p, period, seed + uint32_t(i) * 7919u);
    norm += amp;
    amp *= gain;
    p *= 2.0f;
    period *= 2;
  }
  return sum / norm;
}

float ridged(glm::vec2 p, glm::ivec2 period, int octaves, uint32_t seed) {
  float sum = 0.0f, amp = 1.0f, norm = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    // Zero crossings of the noise become peaks of 1, and squaring narrows them into ridges.
    float n = 1.0f - std::abs(noise(p, period, seed + uint32_t(i) * 104729u));
    sum += amp * n * n;
    norm += amp;
    amp *= 0.5f;
    p *= 2.0f;
    period *= 2;
  }
  return sum / norm;
}

Cell worley(glm::vec2 p, glm::ivec2 period, uint32_t seed, float jitter) {
  int cx = int(std::floor(p.x)), cy = int(std::floor(p.y));
  Cell best{1e9f, 1e9f, 0, {}};
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int x = cx + dx, y = cy + dy;
      uint32_t wx = uint32_t(wrap(x, period.x)), wy = uint32_t(wrap(y, period.y));
      // The hash uses wrapped cells but the position uses unwrapped ones, so distances stay right
      // across the seam. Jitter 0 puts the point at the cell centre; 1 lets it reach the whole
      // cell.
      glm::vec2 fp(float(x) + 0.5f + jitter * (hashUnit(wx, wy, seed, 1) - 0.5f),
                   float(y) + 0.5f + jitter * (hashUnit(wx, wy, seed, 2) - 0.5f));
      float d = glm::length(p - fp);
      if (d < best.f1) {
        // The former nearest distance becomes the second nearest, so this must run before f1 is
        // replaced.
        best.f2 = best.f1;
        best.f1 = d;
        best.id = hash(wx, wy, seed, 3);
        best.centre = fp;
      } else if (d < best.f2) {
        best.f2 = d;
      }
    }
  }
  return best;
}

}  // namespace assetgen
