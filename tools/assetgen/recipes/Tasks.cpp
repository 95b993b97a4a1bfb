// Mission task props: the checkpoint gate's chevrons, the drop and unloading
// zones' floor marks, the hi-vis cloth of the bystanders, the fresh wood of a
// sawn stump and the minimap pin of a task target.
#include "Common.h"

namespace assetgen {
namespace {

// Chevrons pointing up the texture (the way to drive), white on clear, for
// a tinted transparent banner.
Image checkpointChevrons() {
  return evaluate(128, 128, [](vec2 uv) {
    float v = std::fmod(uv.y * 2.0f + std::abs(uv.x - 0.5f) * 1.2f, 1.0f);
    float band = smooth(0.0f, 0.04f, v) * (1.0f - smooth(0.42f, 0.46f, v));
    float edge = smooth(0.0f, 0.04f, uv.x) * smooth(0.0f, 0.04f, 1.0f - uv.x);
    return vec4(1, 1, 1, sat(0.15f + 0.8f * band) * edge);
  });
}

// A square unloading bay: a thick dashed border and a cross in the middle.
Image bayMark() {
  Canvas cv(256, 256);
  cv.fill(sdf::box(vec2(0.5f), vec2(0.48f), 0.02f), vec4(1, 1, 1, 0.18f));
  for (int side = 0; side < 4; ++side) {
    for (int i = 0; i < 6; ++i) {
      float t = 0.1f + float(i) * 0.16f;
      vec2 a = side < 2 ? vec2(t, side == 0 ? 0.05f : 0.95f) : vec2(side == 2 ? 0.05f : 0.95f, t);
      vec2 b = side < 2 ? vec2(t + 0.09f, a.y) : vec2(a.x, t + 0.09f);
      cv.fill(sdf::segment(a, b, 0.022f), vec4(1.0f));
    }
  }
  cv.fill(sdf::segment(vec2(0.38f), vec2(0.62f), 0.018f), vec4(1, 1, 1, 0.9f));
  cv.fill(sdf::segment(vec2(0.38f, 0.62f), vec2(0.62f, 0.38f), 0.018f), vec4(1, 1, 1, 0.9f));
  return cv.image;
}

// Orange cloth with two reflective bands, tiling.
Image hiVis() {
  return evaluate(64, 64, [](vec2 uv) {
    vec4 c = rgb(0xf26b1d);
    float band = std::abs(std::fmod(uv.y * 2.0f, 1.0f) - 0.5f);
    if (band < 0.08f) c = rgb(0xd8dcd6);
    return shade(c, 1.0f + 0.08f * grain(uv, 32, 1201));
  });
}

// The cut face of a trunk: pale wood with growth rings.
Image sawnWood() {
  return evaluate(128, 128, [](vec2 uv) {
    float r = glm::length(uv - vec2(0.5f)) * 2.0f;
    float rings = 0.5f + 0.5f * std::sin(r * 38.0f + 2.0f * noise(uv * 6.0f, glm::ivec2(6), 1202));
    vec4 c = mixc(rgb(0xc89a62), rgb(0xe8c892), rings);
    if (r > 0.9f) c = rgb(0x5a3f2a);
    return c;
  });
}

// A map pin: a white drop with a hole, tinted per target.
Image mapPin() {
  Canvas cv(64, 64);
  cv.fill(sdf::subtract(sdf::unite(sdf::circle(vec2(0.5f, 0.38f), 0.3f),
                                   sdf::polygon({vec2(0.24f, 0.5f), vec2(0.76f, 0.5f), vec2(0.5f, 0.95f)})),
                        sdf::circle(vec2(0.5f, 0.38f), 0.12f)),
          vec4(1.0f));
  return cv.image;
}

}  // namespace

void addTaskTextures(std::vector<Asset>& out) {
  out.push_back(texture("Textures/Props/Checkpoint", false, 4, checkpointChevrons));
  out.push_back(texture("Textures/Props/Bay", false, 4, bayMark));
  out.push_back(texture("Textures/Props/HiVis", true, 3, hiVis));
  out.push_back(texture("Textures/Props/SawnWood", false, 3, sawnWood));
  out.push_back(sprite("UI/Icons/MapPin", mapPin));
}

}  // namespace assetgen
