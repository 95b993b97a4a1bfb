// Ground, water, sky and world props.
#include "Common.h"

namespace assetgen {

namespace {

using glm::ivec2;

// Blends through three colours with b exactly at the midpoint: t = 0.25 gives an even mix of a and
// b, and t = 0.5 takes the second branch with weight 0, which is b itself. Expects t in 0..1.
vec4 lerp3(vec4 a, vec4 b, vec4 c, float t) {
  return t < 0.5f ? mixc(a, b, t * 2.0f) : mixc(b, c, t * 2.0f - 1.0f);
}

// Builds the lawn from the largest feature to the smallest: broad green, dry patches, blades, dark
// gaps, then flowers. Each noise call is given a period equal to its uv multiplier, so the pattern
// meets itself at the tile's borders; change both numbers together.
Image grass() {
  return evaluate(512, 512, [](vec2 uv) {
    float broad = fbm(uv * 4.0f, ivec2(4), 4, 11) * 0.5f + 0.5f;
    float patch = fbm(uv * 3.0f, ivec2(3), 3, 12);
    vec4 c = mixc(rgb(0x35601f), rgb(0x5f8f2c), broad);
    c = mixc(c, rgb(0x8c8f3c), smooth(0.25f, 0.6f, patch) * 0.6f);
    // Blades: streaks stretched along v, two layers.
    float b1 = noise(vec2(uv.x * 128.0f, uv.y * 24.0f), ivec2(128, 24), 13);
    float b2 = noise(vec2(uv.x * 80.0f, uv.y * 16.0f), ivec2(80, 16), 14);
    float blades = std::max(b1, b2 * 0.9f);
    // The clamp holds this factor between 0.78 and 1.28, while the next line brightens only the
    // blades above 0.45.
    c = shade(c, 0.78f + 0.5f * sat(blades * 0.5f + 0.5f));
    c = shade(c, 1.0f + 0.35f * sat(blades - 0.45f));
    float gap = noise(uv * 64.0f, ivec2(64), 15);
    c = shade(c, 1.0f - 0.35f * smooth(-0.4f, -0.75f, gap));
    Cell f = worley(uv * 26.0f, ivec2(26), 16);
    // The low byte of the cell's id picks about 10 cells in 256 for a flower, roughly 26 of the
    // 676 cells. Bit 8 then picks the colour, so colour does not depend on the bits that chose the
    // cell.
    if ((f.id & 0xff) < 10) {
      float dot = 1.0f - smooth(0.05f, 0.11f, f.f1);
      c = mixc(c, (f.id & 0x100) ? rgb(0xf2f0d8) : rgb(0xf5d94a), dot);
    }
    return c;
  });
}

Image dirt() {
  return evaluate(512, 512, [](vec2 uv) {
    float broad = fbm(uv * 5.0f, ivec2(5), 5, 21) * 0.5f + 0.5f;
    vec4 c = mixc(rgb(0x4f3520), rgb(0x7d5a38), broad);
    c = shade(c, 1.0f + 0.12f * grain(uv, 128, 22));
    Cell f = worley(uv * 22.0f, ivec2(22), 24, 0.8f);
    // About 43% of the cells (110 of 256) hold a pebble. Size and colour come from the second and
    // third bytes of the id, so neither is tied to the byte tested here.
    if ((f.id & 0xff) < 110) {
      float r = 0.16f + 0.14f * float((f.id >> 8) & 0xff) / 255.0f;
      vec2 d = uv * 22.0f - f.centre;
      // The shadow is the pebble's disc shifted right and down, and it must be applied before the
      // stone colour so that the pebble covers the part beneath it.
      float shadow = 1.0f - smooth(r * 0.9f, r * 1.5f, glm::length(d - vec2(0.05f, 0.07f)));
      c = shade(c, 1.0f - 0.3f * shadow);
      float inside = 1.0f - smooth(r - 0.04f, r, f.f1);
      // Light comes from the upper left: at that rim the dot product is -1 and the factor 1.35, at
      // the opposite rim it is 0.65.
      float lit = 1.0f - glm::dot(d / r, glm::normalize(vec2(1, 1))) * 0.35f;
      vec4 stone = mixc(rgb(0x8a7a66), rgb(0x5e544a), float((f.id >> 16) & 0xff) / 255.0f);
      c = mixc(c, shade(stone, lit), inside);
    }
    return c;
  });
}

Image swampMud() {
  return evaluate(256, 256, [](vec2 uv) {
    float broad = fbm(uv * 4.0f, ivec2(4), 5, 31) * 0.5f + 0.5f;
    vec4 c = mixc(rgb(0x2e2618), rgb(0x4d4528), broad);
    c = shade(c, 1.0f + 0.1f * grain(uv, 128, 32));
    float wet = fbm(uv * 3.0f, ivec2(3), 4, 33);
    // This mask drives the rest of the recipe: it lays in the water, confines the weed to the
    // puddles and keeps the sheen off them.
    float puddle = smooth(0.12f, 0.2f, wet);
    vec4 water = mixc(rgb(0x1e2a1a), rgb(0x2f3d22), fbm(uv * 8.0f, ivec2(8), 3, 34) * 0.5f + 0.5f);
    c = mixc(c, water, puddle);
    // Algae and duckweed in the wet parts.
    Cell f = worley(uv * 48.0f, ivec2(48), 35);
    float weed = (1.0f - smooth(0.12f, 0.2f, f.f1)) * puddle * ((f.id & 3) != 0 ? 1.0f : 0.0f);
    c = mixc(c, mixc(rgb(0x5d7d2a), rgb(0x7e9a35), float(f.id >> 24) / 255.0f), weed);
    // Wet sheen along the mud's edge and ridges.
    float sheen = fbm(uv * 12.0f, ivec2(12), 3, 36);
    c = shade(c, 1.0f + 0.18f * smooth(0.3f, 0.6f, sheen) * (1.0f - puddle));
    float rim = 1.0f - std::abs(wet - 0.12f) / 0.03f;
    // The rim peaks where wet is 0.12, the level at which puddles begin, and reaches zero 0.03 to
    // either side. Without the clamp it would go far below zero elsewhere and brighten the mud
    // instead of leaving it alone.
    c = shade(c, 1.0f - 0.2f * sat(rim));
    return c;
  });
}

Image sand() {
  return evaluate(512, 512, [](vec2 uv) {
    float warp = fbm(uv * 3.0f, ivec2(3), 3, 41);
    // The whole-number factors 14 and 2 make the ripples line up across both borders of the tile;
    // the warp only bends them.
    float ripple = std::sin(2.0f * kPi * (uv.y * 14.0f + uv.x * 2.0f + warp * 1.5f));
    float broad = fbm(uv * 4.0f, ivec2(4), 4, 42) * 0.5f + 0.5f;
    vec4 c = mixc(rgb(0xc9ad76), rgb(0xe3cc98), broad);
    c = shade(c, 1.0f + 0.07f * ripple);
    c = shade(c, 1.0f + 0.09f * grain(uv, 128, 43));
    // One random value per texel, so the 512 here has to follow the image size. The two tests
    // cannot both pass: about 1.5% of grains turn dark and 1% bright.
    float g = hashUnit(uint32_t(uv.x * 512.0f), uint32_t(uv.y * 512.0f), 44);
    if (g > 0.985f) c = shade(c, 0.7f);
    if (g < 0.01f) c = shade(c, 1.25f);
    return c;
  });
}

Image rock() {
  return evaluate(256, 256, [](vec2 uv) {
    float r = ridged(uv * 4.0f, ivec2(4), 5, 51);
    float broad = fbm(uv * 3.0f, ivec2(3), 4, 52) * 0.5f + 0.5f;
    vec4 c = mixc(rgb(0x5f5a55), rgb(0x9a948b), broad);
    c = shade(c, 0.55f + 0.75f * r);
    // Two seeds give separate x and y shifts, which bend the otherwise straight cell borders used
    // for the cracks.
    vec2 warp(fbm(uv * 4.0f, ivec2(4), 3, 56), fbm(uv * 4.0f, ivec2(4), 3, 57));
    Cell f = worley(uv * 5.0f + warp * 0.6f, ivec2(5), 53, 1.0f);
    // f2 - f1 falls to zero on the border between two cells, which gives a thin line. The second
    // factor fades that line out in places, so the cracks don't close into a complete net.
    float crack = (1.0f - smooth(0.0f, 0.035f, f.f2 - f.f1)) * smooth(-0.2f, 0.2f, fbm(uv * 6.0f, ivec2(6), 2, 58));
    c = shade(c, 1.0f - 0.5f * crack);
    c = shade(c, 1.0f + 0.08f * float(f.id & 0xff) / 255.0f - 0.04f);
    float lichen = smooth(0.35f, 0.55f, fbm(uv * 6.0f, ivec2(6), 4, 54));
    c = mixc(c, mixc(rgb(0x6f7a3a), rgb(0x9aa05a), r), lichen * 0.35f);
    c = shade(c, 1.0f + 0.1f * grain(uv, 128, 55));
    return c;
  });
}

Image gravelRoad() {
  return evaluate(512, 512, [](vec2 uv) {
    vec4 soil = mixc(rgb(0x4a3c2c), rgb(0x66553f), fbm(uv * 6.0f, ivec2(6), 3, 61) * 0.5f + 0.5f);
    Cell f = worley(uv * 36.0f, ivec2(36), 62, 0.85f);
    float gap = smooth(0.03f, 0.12f, f.f2 - f.f1);
    float t = float(f.id & 0xff) / 255.0f;
    vec4 stone = lerp3(rgb(0x6f6a63), rgb(0x9d978c), rgb(0x8a7762), t);
    vec2 d = uv * 36.0f - f.centre;
    // Shades each stone as a dome: darker away from its centre, and darker again toward the lower
    // right.
    stone = shade(stone, 1.05f - 0.5f * f.f1 - 0.25f * (d.x + d.y));
    // One stone in eight gets only 0.4 of its colour and looks half buried. Along cell borders gap
    // is 0, so bare soil shows between the stones.
    vec4 c = mixc(soil, stone, gap * (((f.id >> 8) & 7) != 0 ? 1.0f : 0.4f));
    // Two worn wheel ruts along the road (v), periodic across u.
    float rut = std::pow(sat(std::cos(2.0f * kPi * (uv.x * 2.0f - 0.25f))), 6.0f);
    // The ruts are centred at u = 0.125 and 0.625. Clamping the cosine before the even power
    // matters, since its negative half would otherwise come out positive and add two more ruts
    // between them.
    c = shade(c, 1.0f - 0.18f * rut);
    c = mixc(c, soil, rut * 0.25f);
    c = shade(c, 1.0f + 0.08f * grain(uv, 128, 63));
    return c;
  });
}

float waveHeight(vec2 uv) {
  // Integer wave vectors keep the sum periodic on the tile.
  static const int k[][2] = {{1, 2}, {-2, 3}, {3, 1}, {-1, -4}, {5, 2}, {-4, 5}, {6, -3}, {2, 7}};
  float h = 0.0f;
  for (int i = 0; i < 8; ++i) {
    // Later waves are weaker (1, 0.625, 0.45 and so on), and the phase step of 1.7 keeps them from
    // all starting at zero in the tile's corner.
    float a = 1.0f / (1.0f + float(i) * 0.6f);
    h += a * std::sin(2.0f * kPi * (float(k[i][0]) * uv.x + float(k[i][1]) * uv.y) + float(i) * 1.7f);
  }
  return h * 0.5f + 0.6f * fbm(uv * 8.0f, ivec2(8), 3, 71);
}

Image waterColour() {
  return evaluate(256, 256, [](vec2 uv) {
    float deep = fbm(uv * 3.0f, ivec2(3), 4, 72) * 0.5f + 0.5f;
    vec4 c = mixc(rgb(0x17506a), rgb(0x2a7d93), deep);
    Cell a = worley(uv * 6.0f + vec2(0.2f * fbm(uv * 4.0f, ivec2(4), 2, 73)), ivec2(6), 74);
    Cell b = worley(uv * 9.0f, ivec2(9), 75);
    // Bright lines appear where the two nearest cell points are almost equally far, and cubing
    // thins them. The sum of the two nets can reach 1.6, hence the clamp when it is used as a
    // blend weight.
    float caustic = std::pow(1.0f - sat((a.f2 - a.f1) / 0.25f), 3.0f) + 0.6f * std::pow(1.0f - sat((b.f2 - b.f1) / 0.2f), 3.0f);
    c = mixc(c, rgb(0x9fe3ea), sat(caustic) * 0.45f);
    return c;
  });
}

// Works in two passes, because each normal needs the heights of its four neighbours: first the
// whole height field, then the differences across it.
Image waterRipples() {
  const int n = 256;
  Image h(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) h.at(x, y).r = waveHeight(vec2((float(x) + 0.5f) / n, (float(y) + 0.5f) / n));
  Image out(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Neighbours wrap round the tile so the normals have no seam. Adding n - 1 rather than
      // subtracting 1 keeps the index from going negative: x = 0 reads column 255.
      float dx = h.at((x + 1) % n, y).r - h.at((x + n - 1) % n, y).r;
      float dy = h.at(x, (y + 1) % n).r - h.at(x, (y + n - 1) % n).r;
      // Tangent-space normal, +Y up the texture (rows grow downward).
      vec3 nrm = glm::normalize(vec3(-dx * 1.5f, dy * 1.5f, 1.0f));
      // Packs components from -1..1 into 0..1, so flat water is stored as (0.5, 0.5, 1).
      out.at(x, y) = vec4(nrm * 0.5f + 0.5f, 1.0f);
    }
  return out;
}

// Runs from zenith at v = 0 through mid at v = 0.33 to horizon at v = 0.55, then to the colour
// below by v = 0.75. Both branches give the horizon colour at 0.55, so there is no step between
// them.
Image skyGradient(vec4 zenith, vec4 mid, vec4 horizon, vec4 below, uint32_t seed) {
  return evaluate(64, 256, [=](vec2 uv) {
    float v = uv.y;
    vec4 c;
    if (v < 0.55f) {
      float t = v / 0.55f;
      c = t < 0.6f ? mixc(zenith, mid, t / 0.6f) : mixc(mid, horizon, std::pow((t - 0.6f) / 0.4f, 1.5f));
    } else {
      c = mixc(horizon, below, smooth(0.55f, 0.75f, v));
    }
    // A little dither hides banding on 8-bit displays.
    float d = (hashUnit(uint32_t(uv.x * 64.0f), uint32_t(uv.y * 256.0f), seed) - 0.5f) / 255.0f;
    return vec4(vec3(c) + vec3(d), 1.0f);
  });
}

Image clouds() {
  return evaluate(256, 256, [](vec2 uv) {
    float n = fbm(uv * 4.0f, ivec2(4), 6, 81) * 0.5f + 0.5f;
    // Samples the same noise slightly further down the texture; the seed and octaves must match
    // the line above, or the difference would no longer measure slope. Where density drops
    // downward the cloud turns white, elsewhere it greys.
    float under = fbm(uv * 4.0f + vec2(0.0f, 0.08f), ivec2(4), 6, 81) * 0.5f + 0.5f;
    float a = smooth(0.5f, 0.78f, n);
    float body = sat((n - under) * 6.0f + 0.6f);
    return vec4(vec3(mixc(rgb(0xb9c3cf), rgb(0xffffff), body)), a);
  });
}

Image stone() {
  return evaluate(256, 256, [](vec2 uv) {
    Cell f = worley(uv * 5.0f, ivec2(5), 91, 1.0f);
    float facet = float(f.id & 0xff) / 255.0f;
    vec4 c = mixc(rgb(0x6d6760), rgb(0x9c958b), fbm(uv * 4.0f, ivec2(4), 4, 92) * 0.5f + 0.5f);
    c = shade(c, 0.85f + 0.3f * facet);
    c = shade(c, 1.0f - 0.5f * (1.0f - smooth(0.0f, 0.05f, f.f2 - f.f1)));
    float speck = hashUnit(uint32_t(uv.x * 256.0f), uint32_t(uv.y * 256.0f), 93);
    if (speck > 0.97f) c = shade(c, 0.6f);
    if (speck < 0.03f) c = shade(c, 1.3f);
    c = shade(c, 1.0f + 0.1f * grain(uv, 64, 94));
    return c;
  });
}

// Uses seeds from seed to seed + 4, so callers should space theirs at least five apart to get
// unrelated patterns. Ridges have 12 periods across u but one along v, which stretches them into
// long furrows.
Image bark(vec4 dark, vec4 light, uint32_t seed) {
  return evaluate(256, 256, [=](vec2 uv) {
    vec2 warp(0.04f * fbm(uv * 4.0f, ivec2(4), 3, seed), 0.0f);
    float ridge = ridged(vec2((uv.x + warp.x) * 12.0f, uv.y * 1.0f), ivec2(12, 1), 4, seed + 1);
    float plates = noise(vec2(uv.x * 24.0f, uv.y * 4.0f), ivec2(24, 4), seed + 2);
    vec4 c = mixc(dark, light, smooth(0.25f, 0.75f, ridge));
    c = shade(c, 1.0f + 0.15f * plates);
    c = shade(c, 1.0f + 0.1f * grain(uv, 128, seed + 3));
    float moss = smooth(0.35f, 0.6f, fbm(uv * 3.0f, ivec2(3), 3, seed + 4));
    // The last factor puts moss mainly in the furrows, where ridge is low.
    return mixc(c, rgb(0x4f6b2a), moss * 0.35f * (1.0f - ridge));
  });
}

// The fixed seed makes the card repeatable, but every leaf draws from one sequence: adding or
// removing a draw changes all the leaves after it.
Image leaves() {
  Canvas cv(256, 256);
  Rng rng(101);
  // A dark base layer so the card reads as dense foliage, then leaves.
  for (int pass = 0; pass < 2; ++pass) {
    int count = pass == 0 ? 60 : 110;
    for (int i = 0; i < count; ++i) {
      vec2 c(rng.unit(), rng.unit());
      float ang = rng.range(0.0f, 2.0f * kPi);
      float len = rng.range(0.07f, 0.12f);
      vec4 col = mixc(rgb(0x2f5a1c), rgb(0x7fae3a), rng.unit());
      if (pass == 0) col = shade(col, 0.6f);
      // Draws the leaf again shifted by whole tiles, so one that crosses a border continues on the
      // opposite side. All random draws come before this loop, which keeps the copies identical.
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
          vec2 at = c + vec2(float(ox), float(oy));
          // Copies too far out to show are skipped; the 0.15 margin exceeds the longest leaf's
          // reach of 0.12.
          if (at.x < -0.15f || at.x > 1.15f || at.y < -0.15f || at.y > 1.15f) continue;
          vec2 dir(std::cos(ang), std::sin(ang));
          vec2 nrm(-dir.y, dir.x);
          // A pointed leaf: the lens where two circles overlap.
          float w = len * 0.42f;
          // Chosen so both circles pass through the leaf's tips, with len the half-length and w
          // the half-width. For len = 0.1, w is 0.042 and R about 0.14; the centres sit 0.098 off
          // the axis, and 0.098 and 0.1 give a distance of 0.14 to each tip.
          float R = (len * len + w * w) / (2.0f * w);
          Sdf leaf = sdf::intersect(sdf::circle(at + nrm * (R - w), R), sdf::circle(at - nrm * (R - w), R));
          Sdf rib = sdf::segment(at - dir * len * 0.9f, at + dir * len * 0.9f, 0.0035f);
          vec2 lo = at - vec2(len + 0.01f), hi = at + vec2(len + 0.01f);
          cv.fillIn(
              lo, hi, sdf::translate(leaf, vec2(0.006f, 0.01f)), [](vec2, float) { return vec4(0, 0, 0, 0.35f); }, 0.01f);
          cv.fillIn(lo, hi, leaf, [=](vec2 p, float) {
            float side = glm::dot(p - at, nrm);
            return shade(col, side > 0 ? 1.1f : 0.92f);
          });
          // The rib is clipped to the leaf because the lens narrows toward its tips. It comes
          // last, over the shadow and the body.
          cv.fillIn(lo, hi, sdf::intersect(rib, leaf), [=](vec2, float) { return shade(col, 1.35f); });
        }
    }
  }
  return cv.image;
}

Image logEnd() {
  return evaluate(256, 256, [](vec2 uv) {
    vec2 d = uv - vec2(0.5f);
    // r is 1 at the middle of each side and about 1.41 in the corners, so the bark that starts
    // near 0.86 fills everything out to the corners.
    float r = glm::length(d) * 2.0f;
    float ang = std::atan2(d.y, d.x);
    float wobble = 0.035f * fbm(uv * 5.0f, ivec2(5), 2, 111);
    float rings = std::sin((r + wobble) * 2.0f * kPi * 13.0f) * 0.5f + 0.5f;
    vec4 c = mixc(rgb(0xc9a06a), rgb(0xa87a48), rings * 0.8f);
    c = mixc(c, rgb(0xd9b27c), (1.0f - smooth(0.0f, 0.25f, r)) * 0.5f);
    // This reaches zero at six angles per turn, giving six radial cracks. The whole factor 3 also
    // hides the jump of atan2 from pi to -pi.
    float crack = std::abs(std::sin(ang * 3.0f + 0.6f));
    c = shade(c, 1.0f - 0.4f * (1.0f - smooth(0.0f, 0.04f, crack)) * smooth(0.1f, 0.5f, r) * (r < 0.86f ? 1.0f : 0.0f));
    c = shade(c, 1.0f + 0.06f * noise(vec2(uv.x * 90.0f, uv.y * 90.0f), ivec2(90), 112));
    vec4 barkCol = mixc(rgb(0x3b2717), rgb(0x5c4028), noise(uv * 24.0f, ivec2(24), 113) * 0.5f + 0.5f);
    c = mixc(c, barkCol, smooth(0.86f, 0.9f, r));
    return c;
  });
}

Image hazard() {
  return evaluate(128, 128, [](vec2 uv) {
    // Moving one tile in u or v adds exactly 2 before the fmod, so the diagonal stripes continue
    // across the borders.
    float s = std::fmod((uv.x + uv.y) * 2.0f, 1.0f);
    float edge = std::min(std::abs(s - 0.5f), std::min(s, 1.0f - s));
    float aa = 1.0f / 128.0f * 2.0f;
    // Turns edge into a signed distance, positive in the yellow half: s = 0.25 is yellow, s = 0.75
    // is dark, and s = 0.5 gives an even mix from either side. aa equals the change in s over one
    // pixel along u.
    float yellow = smooth(-aa, aa, s < 0.5f ? edge : -edge);
    vec4 c = mixc(rgb(0x1a1a1a), rgb(0xf2b705), yellow);
    float wear = fbm(uv * 6.0f, ivec2(6), 4, 121);
    c = mixc(c, rgb(0x5a5550), smooth(0.3f, 0.55f, wear) * 0.7f);
    return shade(c, 1.0f + 0.08f * grain(uv, 64, 122));
  });
}

Image zoneMarker() {
  Canvas cv(256, 256);
  vec2 c(0.5f);
  // The disc is clear out to 40% of its radius and rises to 0.25 alpha at the rim; the ring,
  // dashes and centre dot are painted over it.
  cv.fill(sdf::circle(c, 0.48f), [](vec2 p, float) {
    float r = glm::length(p - vec2(0.5f)) / 0.48f;
    return vec4(1, 1, 1, 0.25f * smooth(0.4f, 1.0f, r));
  });
  cv.fill(sdf::ring(c, 0.44f, 0.025f), vec4(1.0f));
  for (int i = 0; i < 16; ++i) {
    float a = float(i) * 2.0f * kPi / 16.0f;
    cv.fill(sdf::arc(c, 0.34f, 0.016f, a, 0.11f), vec4(1, 1, 1, 0.85f));
  }
  cv.fill(sdf::circle(c, 0.05f), vec4(1, 1, 1, 0.9f));
  return cv.image;
}

}  // namespace

// Recipes that write transparency (clouds, leaves, zone) ask for 4 channels, the others for 3. Sky
// and bark are wrapped in lambdas because they take parameters, while a recipe is passed as a
// function without arguments.
void addTerrainTextures(std::vector<Asset>& out) {
  out.push_back(texture("Textures/Terrain/Grass", true, 3, grass));
  out.push_back(texture("Textures/Terrain/Dirt", true, 3, dirt));
  out.push_back(texture("Textures/Terrain/SwampMud", true, 3, swampMud));
  out.push_back(texture("Textures/Terrain/Sand", true, 3, sand));
  out.push_back(texture("Textures/Terrain/Rock", true, 3, rock));
  out.push_back(texture("Textures/Terrain/GravelRoad", true, 3, gravelRoad));
  out.push_back(texture("Textures/Water/Water", true, 3, waterColour));
  out.push_back(texture("Textures/Water/Ripples", true, 3, waterRipples));
  out.push_back(texture("Textures/Sky/Day", false, 3,
                        [] { return skyGradient(rgb(0x1f5fb8), rgb(0x5a9be0), rgb(0xd4e8f5), rgb(0xb8c4b0), 82); }));
  out.push_back(texture("Textures/Sky/Night", false, 3,
                        [] { return skyGradient(rgb(0x05030f), rgb(0x1a0f3d), rgb(0x6a2a7a), rgb(0x1a1030), 83); }));
  out.push_back(texture("Textures/Sky/Clouds", true, 4, clouds));
  out.push_back(texture("Textures/Props/Stone", true, 3, stone));
  out.push_back(texture("Textures/Props/Bark", true, 3, [] { return bark(rgb(0x2e2016), rgb(0x6e5038), 131); }));
  out.push_back(texture("Textures/Props/Leaves", true, 4, leaves));
  // Logs reuse the bark recipe with lighter colours and a seed ten higher, so they share none of
  // the trunk's noise seeds.
  out.push_back(texture("Textures/Props/Log", true, 3, [] { return bark(rgb(0x4a3522), rgb(0x8e6c4a), 141); }));
  out.push_back(texture("Textures/Props/LogEnd", false, 3, logEnd));
  out.push_back(texture("Textures/Props/Hazard", true, 3, hazard));
  out.push_back(texture("Textures/Props/Zone", false, 4, zoneMarker));
}

}  // namespace assetgen
