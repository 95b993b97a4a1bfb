// The arena menu's pictures under the names the campaign catalogue gives:
// opponent portraits ("HenchManThumb/" + a level's "henchmanThumb"), arena
// previews ("LevelThumbs/" + a level's "arenaImage") and the level pictures of
// the quick arena list ("LevelThumbs/" + level key) the general arena set
// leaves out. The catalogue test checks that every name it uses is here.
#include "Common.h"

namespace assetgen {

namespace {

std::string num(int i) { return std::to_string(i); }

// A rider's head and shoulders in a round badge; bosses get a crown of spikes
// and a red ring.
Image menuPortrait(int k, bool boss) {
  static const uint32_t helmets[] = {0xd8dde6, 0xff5a36, 0x3ac4ff, 0xffd23a, 0x9b5cff, 0x4dff88, 0xff3fa4};
  Canvas cv(128, 128);
  vec4 ring = boss ? rgb(0xff2a3a) : neonColour(k);
  vec4 colour = rgb(helmets[size_t(k) % 7]);
  vec2 c(0.5f);
  cv.fill(sdf::circle(c, 0.47f),
          [=](vec2 p, float) { return mixc(shade(ring, 0.45f), rgb(0x07080c), glm::length(p - vec2(0.5f, 0.35f)) / 0.5f); });
  cv.fill(sdf::ring(c, 0.455f, 0.025f), ring);
  cv.solid(sdf::box(vec2(0.5f, 0.92f), vec2(0.3f, 0.16f), 0.14f), shade(colour, 0.6f));
  Sdf helmet = sdf::unite(sdf::circle(vec2(0.5f, 0.46f), 0.21f), sdf::box(vec2(0.5f, 0.6f), vec2(0.17f, 0.1f), 0.08f));
  if (boss)
    for (int s = 0; s < 5; ++s) {
      float x = 0.32f + 0.09f * float(s);
      helmet = sdf::unite(helmet, sdf::polygon({{x - 0.035f, 0.3f}, {x, 0.14f + 0.04f * float(s % 2)}, {x + 0.035f, 0.3f}}));
    }
  cv.solid(helmet, colour);
  Rng rng(uint32_t(1300 + k + (boss ? 50 : 0)));
  float tilt = rng.range(-0.02f, 0.02f);
  cv.fill(sdf::box(vec2(0.5f, 0.48f + tilt), vec2(0.17f, 0.05f), 0.04f), rgb(0x0a0d14));
  cv.fill(sdf::box(vec2(0.5f, 0.48f + tilt), vec2(0.15f, 0.018f), 0.015f), boss ? rgb(0xff4050) : neonColour(k + 2));
  return cv.image;
}

// An arena seen from above: neon wall, obstacles, two goals, the flag and a
// light trail, coloured by its section.
Image arenaPreview(int section, int level) {
  Rng rng(uint32_t(1400 + section * 16 + level));
  vec4 glow = neonColour(section * 2 + level);
  Canvas cv(256, 144);
  cv.fill(sdf::box(vec2(0.5f, 0.28f), vec2(0.6f, 0.4f)),
          [](vec2 p, float) { return mixc(rgb(0x141a2e), rgb(0x05070d), glm::length(p - vec2(0.5f, 0.28f)) / 0.6f); });
  cv.fill(
      [](vec2 p) {
        vec2 f = glm::abs(glm::fract(p * 16.0f) - vec2(0.5f));
        return (0.5f - std::max(f.x, f.y)) / 16.0f - 0.0015f;
      },
      withAlpha(glow, 0.22f));
  Sdf wall = sdf::onion(sdf::box(vec2(0.5f, 0.28f), vec2(0.44f, 0.23f), 0.03f + 0.05f * rng.unit()), 0.006f);
  cv.fill(sdf::grow(wall, 0.012f), withAlpha(glow, 0.3f), 0.01f);
  cv.fill(wall, glow);
  for (int b = 0, n = 2 + level; b < n; ++b) {
    vec2 p(rng.range(0.22f, 0.78f), rng.range(0.1f, 0.46f));
    Sdf blk = sdf::box(p, vec2(rng.range(0.02f, 0.06f), rng.range(0.015f, 0.045f)), 0.01f);
    cv.fill(blk, rgb(0x2a3450));
    cv.fill(sdf::onion(blk, 0.003f), shade(glow, 0.8f));
  }
  cv.fill(sdf::ring(vec2(0.14f, 0.28f), 0.045f, 0.007f), rgb(0x5aa8ff));
  cv.fill(sdf::ring(vec2(0.86f, 0.28f), 0.045f, 0.007f), rgb(0xff5a64));
  cv.fill(sdf::segment(vec2(0.5f, 0.22f), vec2(0.5f, 0.32f), 0.003f), vec4(1.0f));
  cv.fill(sdf::polygon({{0.503f, 0.22f}, {0.55f, 0.24f}, {0.503f, 0.26f}}), rgb(0xffe23a));
  for (int k = 0; k < 14; ++k) {
    float x0 = 0.2f + 0.043f * float(k), x1 = x0 + 0.043f;
    float y0 = 0.4f + 0.03f * std::sin(float(k) * 0.9f + float(level)), y1 = 0.4f + 0.03f * std::sin(float(k + 1) * 0.9f + float(level));
    cv.fill(sdf::segment(vec2(x0, y0), vec2(x1, y1), 0.004f), rgb(0x25e6ff));
  }
  return cv.image;
}

}  // namespace

void addArenaMenuSprites(std::vector<Asset>& out) {
  using namespace counts;
  for (int k = 0; k < kMenuHenchmen; ++k)
    out.push_back(sprite("HenchManThumb/henchman_" + num(k), [k] { return menuPortrait(k, false); }));
  for (int s = 1; s <= kMenuSections; ++s) {
    out.push_back(sprite("HenchManThumb/boss_" + num(s), [s] { return menuPortrait(s + 3, true); }));
    for (int l = 0; l < kMenuLevelsPerSection; ++l) {
      out.push_back(sprite("LevelThumbs/arena_" + num(s) + "_" + num(l), [s, l] { return arenaPreview(s, l); }, 3));
      // The general arena set draws level pictures for the first levels of a section.
      if (s >= kSections || l >= kLevelsPerSection)
        out.push_back(sprite("LevelThumbs/" + num(s) + "_" + num(l), [s, l] { return arenaPreview(s, l + 8); }, 3));
    }
  }
}

}  // namespace assetgen
