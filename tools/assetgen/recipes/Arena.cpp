// Light bikes, riders, portraits, weapons, arena previews and arena surfaces.
#include "Common.h"

namespace assetgen {

namespace {

using glm::ivec2;

// The halo adds up to 0.55 on top of the core, so the sum can pass 1. Callers clamp it before
// mixing, and bikeBody also uses the excess. At d = halo the second term has dropped to about 0.2.
float glowLine(float d, float core, float halo) {
  return 1.0f - smooth(core * 0.5f, core, d) + 0.55f * std::exp(-d / halo);
}

// Distance (uv units) to the neon line work of bike v.
float bikePattern(int v, vec2 uv) {
  // With eight vehicles, bikes 5 to 7 use the patterns of bikes 0 to 2 again.
  switch (v % 5) {
    case 0: {  // circuit: rails with square jogs
      float d = 1e9f;
      for (float y : {0.22f, 0.5f, 0.78f}) d = std::min(d, std::abs(uv.y - y));
      float fx = std::fmod(uv.x * 6.0f, 1.0f);
      // Dividing by 6 turns the distance within a cell back into uv units, so the ticks compare
      // directly with the rails. Every scaled pattern here does the same.
      float tick = std::abs(fx - 0.5f) / 6.0f;
      float band = std::fmod(uv.y * 3.0f, 1.0f);
      // Limits the ticks to a slice of each third of the height; the first runs from v = 0.067 to
      // 0.15.
      if (band > 0.2f && band < 0.45f) d = std::min(d, tick);
      return d;
    }
    case 1: {  // chevrons
      // The offset grows away from v = 0.5 and bends straight bars into a V. At the top edge it is
      // 1.0, one full repeat, so the bars there line up with those in the middle.
      float f = std::fmod(uv.x * 4.0f + std::abs(uv.y - 0.5f) * 2.0f, 1.0f);
      return std::abs(f - 0.5f) / 4.0f;
    }
    case 2: {  // twin diagonal stripes
      float f = std::fmod((uv.x + uv.y) * 3.0f, 1.0f);
      return std::min(std::abs(f - 0.3f), std::abs(f - 0.42f)) / 3.0f;
    }
    case 3: {  // hexagon cells
      // Hexagons are 1 wide in p. The texture spans 6 of them across and 5.196 / 1.732 = 3 row
      // pairs down, both whole numbers, so the pattern meets itself at the edges.
      vec2 p = uv * vec2(6.0f, 6.0f * 0.8660254f) * 1.0f;
      vec2 r(1.0f, 1.7320508f);
      vec2 h = r * 0.5f;
      // Hexagon centres form two rectangular grids shifted by half a cell. a and b are the offsets
      // to the nearest centre in each grid, and the shorter one names the cell.
      vec2 a = glm::mod(p, r) - h;
      vec2 b = glm::mod(p - h, r) - h;
      vec2 g = glm::dot(a, a) < glm::dot(b, b) ? a : b;
      vec2 q = glm::abs(g);
      // Taking absolute values folds the cell into one quadrant, where one slanted side and one
      // upright side stand for all six. edge is 0 on the border and 0.5 at the centre.
      float edge = 0.5f - std::max(glm::dot(q, glm::normalize(vec2(1.0f, 1.7320508f))), q.x);
      return std::abs(edge) / 6.0f;
    }
    default: {  // waves
      float d = 1e9f;
      for (int i = 0; i < 3; ++i) {
        // Two whole periods across u, so each wave ends at the height where it began. The distance
        // is taken vertically, not at right angles to the curve.
        float y = 0.25f + 0.25f * float(i) + 0.06f * std::sin(2.0f * kPi * (uv.x * 2.0f + float(i) * 0.3f));
        d = std::min(d, std::abs(uv.y - y));
      }
      return d;
    }
  }
}

vec4 carbon(vec2 uv) {
  // Woven carbon fibre under a dark lacquer.
  vec2 c = uv * 64.0f;
  // Truncation finds the thread cell only because uv is not negative. At 256 pixels each of the 64
  // cells is 4 pixels wide.
  int ix = int(c.x), iy = int(c.y);
  float fx = c.x - float(ix), fy = c.y - float(iy);
  bool warp = ((ix + iy) & 1) != 0;
  float ridge = warp ? std::sin(fx * kPi) : std::sin(fy * kPi);
  // Kept free of noise: the weave repeats exactly, so the texture stays small.
  vec4 base = mixc(rgb(0x0b0e13), rgb(0x1b2029), ridge * 0.8f);
  // Darkens evenly downwards, from a factor of 1.1 at the top to 0.85 at the bottom.
  return shade(base, 1.1f - 0.25f * uv.y);
}

Image bikeBody(int v, int s) {
  vec4 neon = neonColour(s);
  return evaluate(256, 256, [=](vec2 uv) {
    vec4 c = carbon(uv);
    float d = bikePattern(v, uv);
    float g = glowLine(d, 0.008f, 0.02f);
    // Glow up to 1 blends towards neon; anything above is added as extra neon, so the middle of a
    // line is brighter than its flat colour.
    c = vec4(glm::mix(vec3(c), vec3(neon), std::min(g, 1.0f)) + vec3(neon) * std::max(g - 1.0f, 0.0f), 1.0f);
    // A white-hot core on the lines.
    c = mixc(c, vec4(1.0f), (1.0f - smooth(0.0f, 0.0035f, d)) * 0.6f);
    return c;
  });
}

Image bikeTrim(int v, int s) {
  vec4 neon = neonColour(s);
  return evaluate(256, 256, [=](vec2 uv) {
    // The noise seeds depend on v alone, so all skins of a bike share the same metal and differ
    // only in neon.
    vec4 metal = mixc(rgb(0x1c1f24), rgb(0x3a3f47), fbm(uv * 4.0f, ivec2(4), 3, uint32_t(320 + v)) * 0.5f + 0.5f);
    // 48 cells across but only 2 down stretch the noise into fine streaks along v.
    metal = shade(metal, 1.0f + 0.1f * noise(vec2(uv.x * 48.0f, uv.y * 2.0f), ivec2(48, 2), uint32_t(321 + v)));
    vec4 c = metal;
    if (uv.y > 0.55f) {
      // Tyre band with tread blocks.
      float f = std::fmod(uv.x * 16.0f + std::abs(uv.y - 0.775f) * 4.0f, 1.0f);
      float block = smooth(0.1f, 0.15f, f) * (1.0f - smooth(0.55f, 0.6f, f));
      // Replaces the metal completely. The neon line at 0.55 further down lies on the boundary and
      // covers the hard change.
      c = mixc(rgb(0x0c0c0c), rgb(0x222222), block);
    }
    float d = 1e9f;
    for (float y : {0.08f, 0.3f, 0.55f, 0.98f}) d = std::min(d, std::abs(uv.y - y));
    float g = glowLine(d, 0.01f, 0.015f);
    c = vec4(glm::mix(vec3(c), vec3(neon), std::min(g, 1.0f)), 1.0f);
    return c;
  });
}

// Side view of a light bike in unit space of a 2:1 canvas (y in 0..0.5).
void drawBike(Canvas& cv, int v, vec4 neon, float trail) {
  // Each bike its own silhouette: nose height, tail, wheel size, and below
  // the hull as many side stripes as its place in the line-up.
  float noseH = 0.12f + 0.03f * float(v % 4);
  // Nose height repeats every 4 bikes and tail length every 3, so the pair repeats only after 12
  // and the eight vehicles all differ. Bike 5 gets noseH 0.15, tail 0.08 and wheel radius 0.10.
  float tail = 0.04f * float(v % 3);
  vec2 wb(0.24f, 0.36f), wf(0.78f, 0.36f);
  // At most 0.124. With wheel centres at y = 0.36 the lowest point is 0.484, just inside the
  // canvas height of 0.5.
  float wr = 0.10f + 0.012f * float((v + 1) % 3);
  if (trail > 0.0f) {
    // The box runs from x = -0.04 to 0.20 and the ramp covers the same span: 0 at the far end,
    // half at x = 0.08, full beside the bike.
    cv.fill(
        sdf::box(vec2(0.08f, 0.43f), vec2(0.12f, 0.025f)),
        [=](vec2 p, float) { return withAlpha(neon, trail * sat((p.x + 0.04f) / 0.24f)); }, 0.01f);
  }
  std::vector<vec2> body = {{0.08f - tail, 0.30f}, {0.20f, noseH + 0.02f}, {0.46f, 0.15f}, {0.70f, noseH}, {0.93f, 0.27f},
                            {0.88f, 0.33f},        {0.60f, 0.33f},         {0.36f, 0.35f}, {0.14f, 0.34f}};
  Sdf hull = sdf::polygon(body);
  Sdf wheels = sdf::unite(sdf::circle(wb, wr), sdf::circle(wf, wr));
  // Painting order is depth here: the shadow lies under everything, then the wheels, then the hull
  // across their tops.
  cv.shadow(sdf::unite(hull, wheels), vec2(0.0f, 0.015f), 0.02f, vec4(0, 0, 0, 0.5f));
  for (vec2 w : {wb, wf}) {
    cv.fill(sdf::circle(w, wr), rgb(0x08090c));
    cv.fill(sdf::ring(w, wr * 0.78f, 0.012f), neon);
    cv.fill(sdf::ring(w, wr * 0.78f, 0.03f), withAlpha(neon, 0.25f), 0.02f);
    cv.fill(sdf::circle(w, wr * 0.25f), rgb(0x2a2f38));
  }
  cv.fill(hull, [](vec2 p, float) { return mixc(rgb(0x2a3140), rgb(0x0b0d12), (p.y - 0.15f) / 0.2f); });
  // The half-plane keeps what is above y = 0.31, so the neon outline leaves the underside dark.
  cv.fill(sdf::intersect(sdf::onion(hull, 0.006f), sdf::halfPlane(vec2(0.0f, 0.31f), vec2(0, 1))), neon);
  int stripes = 1 + v % 3;
  for (int i = 0; i < stripes; ++i) {
    // Each further stripe is higher and shorter: the third lies at y = 0.22 and runs from x = 0.30
    // to 0.78.
    float y = 0.27f - 0.025f * float(i);
    cv.fill(sdf::segment(vec2(0.22f + 0.04f * float(i), y), vec2(0.86f - 0.04f * float(i), y), 0.006f), neon);
  }
  if (v % 2 == 1)  // a tail fin
    cv.fill(sdf::polygon({{0.10f - tail, 0.30f}, {0.06f - tail, 0.17f}, {0.18f, 0.28f}}), shade(neon, 0.8f));
  // Canopy and rider.
  Sdf canopy = sdf::ellipse(vec2(0.50f, 0.165f), vec2(0.14f, 0.045f));
  // Cutting the ellipse at y = 0.17 leaves only its upper part, from y = 0.12, as a dome on the
  // hull.
  cv.fill(sdf::intersect(canopy, sdf::halfPlane(vec2(0, 0.17f), vec2(0, 1))), [=](vec2 p, float) {
    return mixc(withAlpha(shade(neon, 1.4f), 0.9f), withAlpha(shade(neon, 0.35f), 0.9f), (p.y - 0.12f) / 0.06f);
  });
}

Image bikeThumbnail(int v, int s) {
  // The 2:1 size matters: drawBike places everything within y 0 to 0.5.
  Canvas cv(256, 128);
  drawBike(cv, v, neonColour(s), 0.8f);
  return cv.image;
}

vec4 suitPanel(vec2 uv, int r, uint32_t seed) {
  // Quilted padding, a different stitch per rider.
  float q = float(6 + 2 * r);
  vec2 f = glm::fract(uv * q) - vec2(0.5f);
  // The distance measure sets the stitch: the larger coordinate gives squares for rider 1, the sum
  // gives diamonds, and weighting y by 0.3 stretches rider 2's diamonds upright. q is a whole
  // number, so no cell is cut at the edge.
  float pad = r == 1 ? std::max(std::abs(f.x), std::abs(f.y)) : std::abs(f.x) + std::abs(f.y) * (r == 2 ? 0.3f : 1.0f);
  vec4 c = mixc(rgb(0x1d222b), rgb(0x0e1116), smooth(0.2f, 0.5f, pad));
  return shade(c, 1.0f + 0.1f * fbm(uv * 8.0f, ivec2(8), 3, seed));
}

Image riderSuit(int r, int s) {
  // riderThumbnail uses the same index, so a suit and its portrait share their colour. Change both
  // together.
  vec4 neon = neonColour(s + 2 * r);
  return evaluate(256, 256, [=](vec2 uv) {
    vec4 c = suitPanel(uv, r, uint32_t(400 + r));
    float d = std::min(std::abs(uv.x - 0.5f), std::min(std::abs(uv.y - 0.33f), std::abs(uv.y - 0.66f)));
    // Extra lines at every quarter of u for rider 0. For the others, adding 1.0 makes the distance
    // too large to win the min, which switches the lines off.
    d = std::min(d, std::abs(std::fmod(uv.x + 0.125f, 0.25f) - 0.125f) + (r == 0 ? 0.0f : 1.0f));
    float g = glowLine(d, 0.008f, 0.015f);
    return vec4(glm::mix(vec3(c), vec3(neon), std::min(g, 1.0f)), 1.0f);
  });
}

// A helmeted head-and-shoulders portrait in a round badge.
void portrait(Canvas& cv, uint32_t seed, vec4 colour, vec4 ring, int style) {
  Rng rng(seed);
  vec2 c(0.5f);
  cv.fill(sdf::circle(c, 0.47f),
          [=](vec2 p, float) { return mixc(shade(ring, 0.45f), rgb(0x07080c), glm::length(p - vec2(0.5f, 0.35f)) / 0.5f); });
  Sdf badge = sdf::circle(c, 0.44f);
  // The figure gets its own transparent canvas so it can be cut to the badge as a whole. Drawn
  // directly, the shoulders, which reach below the canvas, would spill past the circle.
  Canvas inner(cv.image.width, cv.image.height);
  // Shoulders.
  Sdf shoulders = sdf::box(vec2(0.5f, 0.98f), vec2(0.34f, 0.22f), 0.16f);
  inner.solid(shoulders, shade(colour, 0.7f), Canvas::Style{0.02f, 0.05f, 0.12f, false, 0.0f});
  inner.fill(sdf::segment(vec2(0.5f, 0.78f), vec2(0.5f, 1.0f), 0.012f), colour);
  // Helmet.
  float hw = 0.2f + 0.02f * float(style % 3);
  Sdf helmet = sdf::unite(sdf::circle(vec2(0.5f, 0.46f), hw), sdf::box(vec2(0.5f, 0.6f), vec2(hw * 0.8f, 0.1f), 0.08f));
  if (style % 4 == 1) helmet = sdf::unite(helmet, sdf::segment(vec2(0.5f, 0.22f), vec2(0.5f, 0.3f), 0.035f));  // crest
  if (style % 4 == 2) {
    helmet = sdf::unite(helmet, sdf::polygon({{0.30f, 0.36f}, {0.22f, 0.18f}, {0.38f, 0.30f}}));  // horns
    helmet = sdf::unite(helmet, sdf::polygon({{0.70f, 0.36f}, {0.78f, 0.18f}, {0.62f, 0.30f}}));
  }
  inner.solid(helmet, colour, Canvas::Style{0.022f, 0.06f, 0.25f, true, 0.4f});
  // Visor.
  Sdf visor;
  switch (style % 3) {
    case 0:
      visor = sdf::box(vec2(0.5f, 0.48f), vec2(hw * 0.82f, 0.055f), 0.05f);
      break;
    case 1:
      visor = sdf::polygon({{0.5f - hw * 0.85f, 0.42f},
                            {0.5f + hw * 0.85f, 0.42f},
                            {0.5f + hw * 0.5f, 0.55f},
                            {0.5f, 0.58f},
                            {0.5f - hw * 0.5f, 0.55f}});
      break;
    default:
      visor = sdf::unite(sdf::ellipse(vec2(0.42f, 0.48f), vec2(0.06f, 0.045f)),
                         sdf::ellipse(vec2(0.58f, 0.48f), vec2(0.06f, 0.045f)));
      break;
  }
  // The only use of the random generator: the seed picks one of two glass tints and nothing else
  // in the portrait.
  vec4 glass = rng.unit() < 0.5f ? rgb(0x0d1b2a) : rgb(0x1a0d1f);
  // Drawn first and slightly larger, so a 0.012 wide dark rim remains around the visor painted
  // over it.
  inner.fill(sdf::grow(visor, 0.012f), shade(colour, 0.35f));
  inner.fill(visor, [=](vec2 p, float) { return mixc(shade(glass, 2.5f), glass, (p.y - 0.42f) / 0.12f); });
  inner.fill(sdf::intersect(visor, sdf::segment(vec2(0.3f, 0.40f), vec2(0.62f, 0.6f), 0.02f)), vec4(1, 1, 1, 0.35f));
  // Intersecting the outline band with the visor keeps its inner half, so the line does not cover
  // the dark rim.
  inner.fill(sdf::intersect(sdf::onion(visor, 0.006f), visor), ring);
  // Clip the figure to the badge.
  for (int y = 0; y < cv.image.height; ++y)
    for (int x = 0; x < cv.image.width; ++x) {
      vec2 p((float(x) + 0.5f) / cv.pxPerUnit, (float(y) + 0.5f) / cv.pxPerUnit);
      // Turns the distance into pixels and then coverage: a pixel centred on the edge gets 0.5,
      // one half a pixel outside gets 0. Only alpha is scaled, as colours are not premultiplied.
      float cov = sat(0.5f - badge(p) * cv.pxPerUnit);
      vec4 s = inner.image.at(x, y);
      s.a *= cov;
      cv.image.at(x, y) = over(cv.image.at(x, y), s);
    }
  // Comes last and spans radii 0.433 to 0.477, so it covers both the clipped edge at 0.44 and the
  // rim of the backdrop at 0.47.
  cv.fill(sdf::ring(c, 0.455f, 0.022f), ring);
}

Image riderThumbnail(int r, int s) {
  Canvas cv(128, 128);
  // Ten seeds are set aside per rider, so seeds stay distinct while there are at most ten skins.
  portrait(cv, uint32_t(500 + r * 10 + s), neonColour(s + 2 * r), neonColour(s + 2 * r), r);
  return cv.image;
}

Image avatar(int k, bool enemyFrame) {
  static const uint32_t helmets[] = {0xe8e8e8, 0xff5a36, 0x3ac4ff, 0xffd23a, 0x9b5cff, 0x4dff88, 0xff3fa4, 0x8a9aa8, 0xff8a1a};
  Canvas cv(128, 128);
  vec4 ring = enemyFrame ? rgb(0xff2a2a) : neonColour(k);
  portrait(cv, uint32_t(600 + k), rgb(helmets[k % 9]), ring, k);
  return cv.image;
}

Sdf weaponShape(int i) {
  // Four shapes serve six weapons: 4 and 5 repeat 0 and 1. weaponThumbnail picks its tint with the
  // same i % 4, so a new shape needs a new tint as well.
  switch (i % 4) {
    case 0:  // laser blaster
      return sdf::unite({sdf::box(vec2(0.46f, 0.42f), vec2(0.3f, 0.08f), 0.04f),
                         sdf::box(vec2(0.82f, 0.42f), vec2(0.08f, 0.035f), 0.02f),
                         sdf::rotate(sdf::box(vec2(0.32f, 0.6f), vec2(0.07f, 0.15f), 0.04f), vec2(0.32f, 0.6f), -0.3f),
                         sdf::box(vec2(0.5f, 0.31f), vec2(0.1f, 0.035f), 0.02f)});
    case 1:  // rocket launcher
      return sdf::unite(
          {sdf::box(vec2(0.5f, 0.45f), vec2(0.36f, 0.11f), 0.05f), sdf::box(vec2(0.9f, 0.45f), vec2(0.04f, 0.13f), 0.02f),
           sdf::box(vec2(0.45f, 0.64f), vec2(0.05f, 0.1f), 0.03f), sdf::box(vec2(0.62f, 0.62f), vec2(0.04f, 0.07f), 0.02f)});
    case 2:  // minigun
      return sdf::unite(
          {sdf::box(vec2(0.35f, 0.47f), vec2(0.17f, 0.13f), 0.05f), sdf::box(vec2(0.68f, 0.39f), vec2(0.22f, 0.025f), 0.02f),
           sdf::box(vec2(0.68f, 0.47f), vec2(0.22f, 0.025f), 0.02f), sdf::box(vec2(0.68f, 0.55f), vec2(0.22f, 0.025f), 0.02f),
           sdf::box(vec2(0.62f, 0.47f), vec2(0.03f, 0.12f), 0.02f), sdf::box(vec2(0.3f, 0.68f), vec2(0.05f, 0.1f), 0.03f)});
    default:  // plasma cannon
      return sdf::unite({sdf::circle(vec2(0.7f, 0.45f), 0.16f), sdf::box(vec2(0.38f, 0.45f), vec2(0.22f, 0.09f), 0.05f),
                         sdf::box(vec2(0.3f, 0.64f), vec2(0.05f, 0.12f), 0.03f)});
  }
}

Image weaponThumbnail(int i) {
  static const uint32_t tint[] = {0x37d6ff, 0xff6a2a, 0xb9c2cc, 0xb45cff};
  Canvas cv(128, 128);
  cv.solid(weaponShape(i), rgb(tint[i % 4]));
  // A bright core at the centre of the plasma cannon's round chamber; the position has to follow
  // the circle in weaponShape.
  if (i % 4 == 3) cv.fill(sdf::circle(vec2(0.7f, 0.45f), 0.07f), vec4(1, 1, 1, 0.85f), 0.02f);
  return cv.image;
}

Image weaponShadow(int i) {
  Canvas cv(128, 128);
  cv.glyph(weaponShape(i), vec4(1.0f), 0.5f);
  return cv.image;
}

Image levelThumbnail(uint32_t seed) {
  // The layout depends on the order of draws from this generator, so adding or removing one
  // changes everything drawn after it in every level picture.
  Rng rng(seed);
  vec4 glow = neonColour(int(seed % 7));
  Canvas cv(256, 144);
  cv.fill(sdf::box(vec2(0.5f, 0.28f), vec2(0.6f, 0.4f)),
          [](vec2 p, float) { return mixc(rgb(0x141a2e), rgb(0x05070d), glm::length(p - vec2(0.5f, 0.28f)) / 0.6f); });
  // Floor grid.
  cv.fill(
      [](vec2 p) {
        vec2 f = glm::abs(glm::fract(p * 20.0f) - vec2(0.5f));
        // Distance to the nearest line of a grid with 20 cells per unit, less a half width of
        // 0.0015, so it is negative on the lines as fill expects.
        return (0.5f - std::max(f.x, f.y)) / 20.0f - 0.0015f;
      },
      withAlpha(glow, 0.25f));
  // Arena wall, obstacles, goals and the flag.
  Sdf wall = sdf::onion(sdf::box(vec2(0.5f, 0.28f), vec2(0.44f, 0.23f), 0.04f + 0.04f * rng.unit()), 0.006f);
  cv.fill(sdf::grow(wall, 0.01f), withAlpha(glow, 0.3f), 0.01f);
  cv.fill(wall, glow);
  int blocks = 3 + rng.below(4);
  for (int b = 0; b < blocks; ++b) {
    vec2 c(rng.range(0.2f, 0.8f), rng.range(0.1f, 0.46f));
    // Leaves the middle free for the flag. A skipped block is not replaced, so a picture can show
    // fewer than the 3 to 6 chosen.
    if (std::abs(c.x - 0.5f) < 0.08f && std::abs(c.y - 0.28f) < 0.08f) continue;
    Sdf blk = sdf::box(c, vec2(rng.range(0.02f, 0.07f), rng.range(0.015f, 0.05f)), 0.01f);
    cv.fill(blk, rgb(0x2a3450));
    cv.fill(sdf::onion(blk, 0.003f), shade(glow, 0.8f));
  }
  cv.fill(sdf::circle(vec2(0.14f, 0.28f), 0.05f), withAlpha(rgb(0x2a7bff), 0.5f), 0.02f);
  cv.fill(sdf::ring(vec2(0.14f, 0.28f), 0.04f, 0.006f), rgb(0x5aa8ff));
  cv.fill(sdf::circle(vec2(0.86f, 0.28f), 0.05f), withAlpha(rgb(0xff2a3a), 0.5f), 0.02f);
  cv.fill(sdf::ring(vec2(0.86f, 0.28f), 0.04f, 0.006f), rgb(0xff5a64));
  cv.fill(sdf::segment(vec2(0.5f, 0.22f), vec2(0.5f, 0.32f), 0.003f), vec4(1.0f));
  cv.fill(sdf::polygon({{0.503f, 0.22f}, {0.55f, 0.24f}, {0.503f, 0.26f}}), rgb(0xffe23a));
  // Light trails curving across.
  for (int t = 0; t < 2; ++t) {
    float y = 0.15f + 0.26f * float(t);
    vec4 tc = t == 0 ? rgb(0x25e6ff) : rgb(0xff7a1a);
    for (int k = 0; k < 12; ++k) {
      float x0 = 0.22f + 0.045f * float(k), x1 = x0 + 0.045f;
      // Each piece ends where the next begins, because y1 uses k + 1. Twelve pieces cover x = 0.22
      // to 0.76, and the seed shifts the phase of the wave.
      float y0 = y + 0.03f * std::sin(float(k) * 0.8f + float(seed)),
            y1 = y + 0.03f * std::sin(float(k + 1) * 0.8f + float(seed));
      cv.fill(sdf::segment(vec2(x0, y0), vec2(x1, y1), 0.004f), tc);
    }
  }
  return cv.image;
}

Image sectionSprite(int k) {
  static const uint32_t colours[] = {0xff3a3a, 0xff9a1a, 0xb45cff, 0x25e6ff};
  Canvas cv(256, 256);
  portrait(cv, uint32_t(700 + k), shade(rgb(colours[k % 4]), 0.8f), rgb(colours[k % 4]), 2 + k);
  return cv.image;
}

Image arenaFloor() {
  return evaluate(256, 256, [](vec2 uv) {
    // The noise period equals the uv scale, 4 and 4, so opposite edges match and the floor repeats
    // without a seam.
    vec4 c = mixc(rgb(0x070a12), rgb(0x111827), fbm(uv * 4.0f, ivec2(4), 4, 801) * 0.5f + 0.5f);
    vec2 f = glm::abs(glm::fract(uv * 4.0f) - vec2(0.5f));
    // Grid lines fall on multiples of 0.25, including the tile's edges, where each neighbouring
    // copy supplies half of the line.
    float d = (0.5f - std::max(f.x, f.y)) / 4.0f;
    float g = glowLine(d, 0.006f, 0.012f);
    vec4 line = rgb(0x1fb6ff);
    c = vec4(glm::mix(vec3(c), vec3(line), std::min(g, 1.0f) * 0.85f), 1.0f);
    vec2 f2 = glm::abs(glm::fract(uv * 16.0f) - vec2(0.5f));
    float minor = 1.0f - smooth(0.0f, 0.003f, (0.5f - std::max(f2.x, f2.y)) / 16.0f);
    return mixc(c, shade(line, 0.5f), minor * 0.35f);
  });
}

Image arenaWall() {
  return evaluate(256, 256, [](vec2 uv) {
    vec4 c = mixc(rgb(0x0d1220), rgb(0x1c2436), fbm(uv * 4.0f, ivec2(4), 3, 811) * 0.5f + 0.5f);
    float fx = std::fmod(uv.x * 2.0f, 1.0f);
    // Distance to the nearer panel edge in uv units. Seams lie at u = 0, 0.5 and 1, so the outer
    // ones join when the wall repeats.
    float seam = std::min(fx, 1.0f - fx) / 2.0f;
    c = shade(c, 1.0f - 0.5f * (1.0f - smooth(0.0f, 0.006f, seam)));
    float d = std::min(std::abs(uv.y - 0.25f), std::abs(uv.y - 0.75f));
    float g = glowLine(d, 0.012f, 0.02f);
    return vec4(glm::mix(vec3(c), vec3(rgb(0xff2bd6)), std::min(g, 1.0f) * 0.9f), 1.0f);
  });
}

Image trail() {
  // White so the rider's colour tints it; tiles along u.
  return evaluate(64, 64, [](vec2 uv) {
    float d = std::abs(uv.y - 0.5f) * 2.0f;
    float core = 1.0f - smooth(0.08f, 0.2f, d);
    // The exponential alone would still be 0.03 at the border; the second factor brings it to zero
    // so the strip has no visible edge.
    float halo = std::exp(-d * 3.5f) * (1.0f - smooth(0.8f, 1.0f, d));
    float a = std::min(1.0f, core + 0.6f * halo);
    return vec4(1.0f, 1.0f, 1.0f, a);
  });
}

Image portal() {
  return evaluate(256, 256, [](vec2 uv) {
    vec2 d = uv - vec2(0.5f);
    float r = glm::length(d) * 2.0f;
    float ang = std::atan2(d.y, d.x);
    // A whole number of arms hides the jump of atan2 from pi to -pi. The r term twists the arms
    // into a spiral.
    float swirl = std::sin(ang * 4.0f + r * 14.0f) * 0.5f + 0.5f;
    float a = (1.0f - smooth(0.85f, 1.0f, r)) * (0.35f + 0.65f * swirl * smooth(0.05f, 0.5f, r));
    vec4 c = mixc(rgb(0xffffff), rgb(0x8a5cff), smooth(0.0f, 0.6f, r));
    c = mixc(c, rgb(0x25e6ff), swirl * 0.5f);
    // max lays the rim over the faded swirl without adding the two. It ends at r = 0.96, inside
    // the texture's border at r = 1.
    a = std::max(a, (1.0f - smooth(0.0f, 0.04f, std::abs(r - 0.92f))));
    return withAlpha(c, sat(a));
  });
}

std::string num(int i) {
  return std::to_string(i);
}

}  // namespace

// The recipes only run later, after this function has returned and possibly on other threads, so
// each lambda captures its loop indices by value. Paths must be unique, since generate throws on a
// repeat.
void addArenaTextures(std::vector<Asset>& out) {
  using namespace counts;
  for (int v = 0; v < kVehicles; ++v)
    for (int s = 0; s < kVehicleSkins; ++s) {
      std::string vs = num(v) + "/" + num(s);
      out.push_back(texture("BikesTex/Textures/" + vs, false, 3, [v, s] { return bikeBody(v, s); }));
      out.push_back(texture("BodyTex/Textures/" + vs, false, 3, [v, s] { return bikeTrim(v, s); }));
      out.push_back(sprite("BikesTex/Thumbnail/" + vs, [v, s] { return bikeThumbnail(v, s); }));
    }
  for (int r = 0; r < kRiders; ++r)
    for (int s = 0; s < kRiderSkins; ++s) {
      std::string rs = num(r) + "/" + num(s);
      out.push_back(texture("PlayersTex/Textures/" + rs, false, 3, [r, s] { return riderSuit(r, s); }));
      out.push_back(sprite("PlayersTex/Thumbnail/" + rs, [r, s] { return riderThumbnail(r, s); }));
    }
  for (int i = 0; i < kWeapons; ++i) {
    out.push_back(sprite("Weapons/Thumbnail/" + num(i), [i] { return weaponThumbnail(i); }));
    out.push_back(sprite("Weapons/Shadows/" + num(i), [i] { return weaponShadow(i); }));
  }
  for (int k = 0; k < kAvatars; ++k) {
    out.push_back(sprite("Avatars/" + num(k), [k] { return avatar(k, false); }));
    out.push_back(sprite("HenchManThumb/" + num(k), [k] { return avatar(k, true); }));
  }
  // The levels' opponents by the catalogue's ids ("henchman_0".., "boss_1"..):
  // the match shows "Avatars/" + the id.
  for (int k = 0; k < 5; ++k)
    out.push_back(sprite("Avatars/henchman_" + num(k), [k] { return avatar(k + 2, true); }));
  // Bosses 1 to 3 take portraits 7, 6 and 5, and the henchmen above take 2 to 6, so portraits 5
  // and 6 appear under both kinds of name.
  for (int k = 1; k <= 3; ++k)
    out.push_back(sprite("Avatars/boss_" + num(k), [k] { return avatar(8 - k, true); }));
  for (int s = 0; s < kSections; ++s) {
    out.push_back(sprite("SectionSprites/criminal_" + num(s), [s] { return sectionSprite(s); }));
    // Sixteen seeds are set aside per section. The highest used is 900 + 3 * 16 + 4 = 952, below
    // the arenas' seeds, which start at 990.
    for (int l = 0; l < kLevelsPerSection; ++l)
      out.push_back(sprite(
          "LevelThumbs/" + num(s) + "_" + num(l), [s, l] { return levelThumbnail(uint32_t(900 + s * 16 + l)); }, 3));
  }
  for (int a = 0; a < kArenas; ++a)
    out.push_back(sprite(
        "LevelThumbs/arena_" + num(a), [a] { return levelThumbnail(uint32_t(990 + a)); }, 3));
  out.push_back(texture("Textures/Arena/Floor", true, 3, arenaFloor));
  out.push_back(texture("Textures/Arena/Wall", true, 3, arenaWall));
  out.push_back(texture("Textures/Arena/Trail", false, 4, trail));
  out.push_back(texture("Textures/Arena/Portal", false, 4, portal));
}

}  // namespace assetgen
