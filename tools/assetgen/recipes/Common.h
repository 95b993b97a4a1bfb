#pragma once
// Helpers shared by the recipes.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Image.h"
#include "Noise.h"
#include "Recipes.h"

namespace assetgen {

constexpr float kPi = 3.14159265f;

inline float sat(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float smooth(float a, float b, float x) {
  return glm::smoothstep(a, b, x);
}

// Evaluates f at every pixel centre; uv runs over [0, 1) on both axes.
inline Image evaluate(int w, int h, const std::function<vec4(vec2 uv)>& f) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.at(x, y) = f(vec2((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h)));
  return img;
}

// Fine per-pixel grain, periodic with the tile.
inline float grain(vec2 uv, int cells, uint32_t seed) {
  return noise(uv * float(cells), glm::ivec2(cells), seed);
}

inline Asset texture(std::string path, bool tiles, int channels, std::function<Image()> make) {
  Asset a;
  a.path = std::move(path);
  a.kind = Kind::Texture;
  a.tiles = tiles;
  a.channels = channels;
  a.image = std::move(make);
  return a;
}
inline Asset sprite(std::string path, std::function<Image()> make, int channels = 4) {
  Asset a;
  a.path = std::move(path);
  a.kind = Kind::Sprite;
  a.channels = channels;
  a.image = std::move(make);
  return a;
}

// A 9-slice sprite: the same border on every side.
inline Asset sliced(std::string path, std::function<Image()> make, int border) {
  Asset a = sprite(std::move(path), std::move(make));
  a.border = {border, border, border, border};
  return a;
}

// Skin colours shared by the light-bike and rider recipes (one per skin index).
inline vec4 neonColour(int i) {
  static const uint32_t k[] = {0x25e6ff, 0xff7a1a, 0xff2bd6, 0x4dff6a, 0xffe23a, 0x8a5cff, 0xff3344};
  return rgb(k[i % 7]);
}

}  // namespace assetgen
