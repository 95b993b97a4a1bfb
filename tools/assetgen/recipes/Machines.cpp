// Paint, tracks, tyres and steel of the mission machines.
#include "Common.h"

namespace assetgen {

namespace {

using glm::ivec2;

// scheme() fills one of these and paint() reads it: base is the colour each pixel starts from,
// accent is what the pattern blends over it. Pattern 0 matches no branch in paint(), so a solid
// scheme's accent has no effect.
struct PaintScheme {
  vec4 base;
  vec4 accent;
  int pattern;  // 0 solid, 1 two-tone, 2 camouflage, 3 stripes
};

// Machine order: 0 scoop, 1 drill, 2 cutter, 3 claw, 4 dumper truck.
PaintScheme scheme(int machine, int skin) {
  // machine indexes these tables directly and must stay within 0 to 4, while skin wraps at four
  // schemes. Skin 5 therefore gets the two-tone scheme of skin 1, though paint() still seeds its
  // noise differently.
  static const uint32_t factory[] = {0xf2b705, 0xe8690f, 0x3f8f3a, 0xc62f2f, 0xf0c419};
  static const uint32_t second[] = {0x2f6fb5, 0x3a3f47, 0xe0a21a, 0x2a2a2e, 0xd9541e};
  switch (skin % 4) {
    case 0:
      return {rgb(factory[machine]), rgb(0x2a2a2a), 0};
    case 1:
      return {rgb(factory[machine]), rgb(second[machine]), 1};
    case 2:
      // Camouflage goes by the machine's parity, not the factory tables: 0, 2 and 4 are olive, 1
      // and 3 are sand.
      return machine % 2 == 0 ? PaintScheme{rgb(0x6b6f3a), rgb(0x3d4526), 2} : PaintScheme{rgb(0xb59a6a), rgb(0x7a6445), 2};
    default:
      return {rgb(0xeef1f4), rgb(factory[machine]), 3};
  }
}

// Returns the distance in uv units to the nearest panel edge, and sets bevel to 1 just inside a
// row's top edge, -1 just inside its bottom edge and 0 elsewhere. It is meant for uv.y below 0.70,
// where the last row ends; paint() checks that before calling.
float panelSeam(vec2 uv, float& bevel) {
  // Panels: rows of varying height, columns offset per row.
  static const float rows[] = {0.0f, 0.18f, 0.40f, 0.55f, 0.70f};
  // The r < 4 test keeps rows[r + 1] inside the table. For uv.y = 0.45 the search stops at r = 2,
  // a row from 0.40 to 0.55 with 4 columns shifted by 0.34 of a column.
  int r = 0;
  while (r < 4 && uv.y >= rows[r + 1]) ++r;
  float y0 = rows[r], y1 = r < 4 ? rows[r + 1] : 0.70f;
  int cols = 2 + (r % 3);
  float off = 0.17f * float(r);
  float fx = std::fmod(uv.x * float(cols) + off, 1.0f);
  // Dividing by cols turns the fraction of a column back into uv units. Without it, seams would be
  // twice as wide in a two-column row as in a four-column one.
  float dx = std::min(fx, 1.0f - fx) / float(cols);
  float dy = std::min(uv.y - y0, y1 - uv.y);
  float d = std::min(dx, dy);
  bevel = uv.y - y0 < 0.012f ? 1.0f : (y1 - uv.y < 0.012f ? -1.0f : 0.0f);
  return d;
}

Image paint(int machine, int skin) {
  PaintScheme ps = scheme(machine, skin);
  // The layers below add their own offsets to this seed, so that they don't repeat one another's
  // noise. Give a new layer an offset that is not taken yet.
  uint32_t seed = uint32_t(1000 + machine * 37 + skin * 101);
  return evaluate(256, 256, [=](vec2 uv) {
    vec4 c = ps.base;
    // Scheme pattern.
    if (ps.pattern == 1) {
      // The colour boundary slopes from uv.y = 0.33 at the left edge to 0.08 at the right, with
      // the accent above it.
      float split = uv.y + 0.25f * uv.x - 0.33f;
      c = mixc(ps.accent, ps.base, smooth(-0.003f, 0.003f, split));
    } else if (ps.pattern == 2) {
      float a = fbm(uv * 4.0f, ivec2(4), 3, seed);
      float b = fbm(uv * 6.0f, ivec2(6), 3, seed + 1);
      c = mixc(c, ps.accent, smooth(0.05f, 0.09f, a));
      // The last factor masks out the accent blobs, so the lighter patches don't paint over them.
      // The dark patches that follow read -b and need b below -0.3, so they can't meet the lighter
      // ones, which need b above 0.15.
      c = mixc(c, shade(ps.base, 1.25f), smooth(0.15f, 0.19f, b) * (1.0f - smooth(0.05f, 0.09f, a)));
      c = mixc(c, rgb(0x1f2118), smooth(0.3f, 0.34f, -b));
    } else if (ps.pattern == 3) {
      float s = std::fmod(uv.x * 3.0f + uv.y * 1.5f, 1.0f);
      float band = smooth(0.0f, 0.01f, s - 0.55f) * smooth(0.0f, 0.01f, 0.8f - s);
      c = mixc(c, ps.accent, band);
    }
    // Metallic flake and gentle variation.
    c = shade(c, 1.0f + 0.06f * fbm(uv * 6.0f, ivec2(6), 3, seed + 2));
    // The texture is split by height: panels down to 0.70, a warning band to 0.80, then chassis
    // steel. The 0.70 is repeated in panelSeam() and in the band's own formulas, so move them
    // together.
    if (uv.y < 0.70f) {
      float bevel = 0.0f;
      float seam = panelSeam(uv, bevel);
      c = shade(c, 1.0f - 0.6f * (1.0f - smooth(0.002f, 0.006f, seam)));
      // The bevel tint waits until 0.004 from the edge, which keeps it out of the darkest part of
      // the seam line.
      if (bevel > 0.0f && seam > 0.004f) c = shade(c, 1.12f);
      if (bevel < 0.0f && seam > 0.004f) c = shade(c, 0.85f);
      // Dirt collects toward the bottom of the body.
      float grime = smooth(0.35f, 0.7f, uv.y) * (0.5f + 0.5f * fbm(uv * 8.0f, ivec2(8), 4, seed + 4));
      c = mixc(c, rgb(0x5a4630), grime * 0.45f);
      // Chipped paint and a few rust runs.
      // Chipped paint: bare steel inside, a dark lip where the paint broke.
      float chip = fbm(uv * 24.0f, ivec2(24), 3, seed + 5);
      // Lip and steel threshold the same noise, the steel slightly higher (0.42 against 0.38), so
      // the bare metal lies within the dark area and leaves a rim. The lip has to come first, or
      // it would darken the steel too.
      c = mixc(c, shade(c, 0.55f), smooth(0.38f, 0.41f, chip));
      c = mixc(c, mixc(rgb(0x6d6a66), rgb(0x8e8a84), grain(uv, 64, seed + 11) * 0.5f + 0.5f), smooth(0.42f, 0.45f, chip));
      // With 40 cells across and 3 down, the noise is stretched into vertical streaks.
      float run = noise(vec2(uv.x * 40.0f, uv.y * 3.0f), ivec2(40, 3), seed + 6);
      c = mixc(c, rgb(0x7a3d1a), smooth(0.45f, 0.8f, run) * smooth(0.2f, 0.6f, uv.y) * 0.6f);
    } else if (uv.y < 0.80f) {
      // Warning band.
      float s = std::fmod(uv.x * 8.0f + (uv.y - 0.70f) * 8.0f, 1.0f);
      float yellow = smooth(0.48f, 0.52f, s) * (1.0f - smooth(0.96f, 1.0f, s));
      c = mixc(rgb(0x181818), rgb(0xf2b705), 1.0f - yellow);
      c = shade(c, 1.0f - 0.3f * (1.0f - smooth(0.0f, 0.006f, std::min(uv.y - 0.70f, 0.80f - uv.y))));
      c = mixc(c, rgb(0x4a4744), smooth(0.45f, 0.5f, fbm(uv * 16.0f, ivec2(16), 3, seed + 7)));
    } else {
      // Chassis steel.
      c = mixc(rgb(0x2b2d30), rgb(0x45484c), fbm(uv * 8.0f, ivec2(8), 3, seed + 8) * 0.5f + 0.5f);
      c = shade(c, 1.0f + 0.12f * noise(vec2(uv.x * 64.0f, uv.y * 4.0f), ivec2(64, 4), seed + 9));
      // Both axes are scaled by 10 so the bolts stay round: ten across the width, centred at uv.y
      // = 0.9.
      float bolt = glm::length(vec2(std::fmod(uv.x * 10.0f, 1.0f) - 0.5f, (uv.y - 0.9f) * 10.0f));
      c = mixc(c, rgb(0x7a7d80), 1.0f - smooth(0.12f, 0.16f, bolt));
      c = mixc(c, rgb(0x4a3a28), smooth(0.0f, 0.5f, fbm(uv * 10.0f, ivec2(10), 3, seed + 10)) * 0.6f);
    }
    return c;
  });
}

Image track() {
  return evaluate(256, 256, [](vec2 uv) {
    const float shoes = 4.0f;
    // A whole number of shoes makes s start afresh at the tile's edge, so the track repeats
    // without a jump.
    float s = std::fmod(uv.y * shoes, 1.0f);
    vec4 steel = mixc(rgb(0x3a3b3d), rgb(0x5a5b5e), fbm(uv * 8.0f, ivec2(8), 3, 201) * 0.5f + 0.5f);
    vec4 c = steel;
    // Gap between shoes, packed with mud.
    float gap = 1.0f - smooth(0.03f, 0.06f, std::min(s, 1.0f - s));
    vec4 mud = mixc(rgb(0x2a2017), rgb(0x4d3a26), fbm(uv * 16.0f, ivec2(16), 3, 202) * 0.5f + 0.5f);
    c = mixc(c, mud, gap);
    // The grouser: a raised bar across the shoe, lit on its leading face.
    float g = std::abs(s - 0.5f);
    float bar = 1.0f - smooth(0.1f, 0.13f, g);
    vec4 barCol = shade(steel, s < 0.5f ? 1.35f : 0.8f);
    barCol = shade(barCol, 1.0f + 0.5f * (1.0f - smooth(0.0f, 0.03f, g)));  // worn bright crest
    c = mixc(c, barCol, bar);
    // Link holes near the sides.
    for (float hx : {0.12f, 0.88f}) {
      // s covers only a quarter of the height, so x is scaled by 3 to bring the hole near round:
      // about 0.027 by 0.02 in uv at its outer limit.
      float hole = glm::length(vec2((uv.x - hx) * 3.0f, s - 0.25f));
      c = mixc(c, rgb(0x111111), 1.0f - smooth(0.06f, 0.08f, hole));
      float hole2 = glm::length(vec2((uv.x - hx) * 3.0f, s - 0.75f));
      c = mixc(c, rgb(0x111111), 1.0f - smooth(0.06f, 0.08f, hole2));
    }
    float side = std::min(uv.x, 1.0f - uv.x);
    c = shade(c, 0.75f + 0.25f * smooth(0.0f, 0.06f, side));
    c = mixc(c, mud, smooth(0.3f, 0.6f, fbm(uv * 6.0f, ivec2(6), 3, 203)) * 0.35f);
    return c;
  });
}

Image tyre() {
  return evaluate(256, 256, [](vec2 uv) {
    float x = uv.x - 0.5f;
    // The abs(x) term delays the grooves toward the sides, which bends them into a V. It is equal
    // at both side edges, and 8 is a whole number, so the tread tiles both ways.
    float chevron = std::fmod(uv.y * 8.0f + std::abs(x) * 1.6f, 1.0f);
    float block = smooth(0.05f, 0.09f, chevron) * (1.0f - smooth(0.52f, 0.56f, chevron));
    float centre = smooth(0.015f, 0.03f, std::abs(x));
    float shoulder = 1.0f - smooth(0.44f, 0.47f, std::abs(x));
    // As a product, the tread is raised only where block, centre line and shoulder all allow it.
    // The edge highlight and the mud below reuse this mask to stay on the blocks and in the
    // grooves.
    float raised = block * centre * shoulder;
    vec4 rubber = mixc(rgb(0x141414), rgb(0x262626), fbm(uv * 8.0f, ivec2(8), 3, 211) * 0.5f + 0.5f);
    vec4 c = mixc(shade(rubber, 0.55f), shade(rubber, 1.25f), raised);
    c = shade(c, 1.0f + 0.2f * (1.0f - smooth(0.0f, 0.05f, chevron - 0.05f)) * raised);
    c = mixc(c, rgb(0x3d3023), smooth(0.35f, 0.6f, fbm(uv * 5.0f, ivec2(5), 3, 212)) * (1.0f - raised) * 0.6f);
    return c;
  });
}

Image steel() {
  return evaluate(256, 256, [](vec2 uv) {
    vec4 c = mixc(rgb(0x3a3d41), rgb(0x7a7e84), smooth(-0.5f, 0.5f, fbm(uv * 4.0f, ivec2(4), 4, 221)));
    // Few cells along x and many along y draw the noise out into brushed lines; the scratches
    // stretch it further and keep just the peaks above 0.75.
    c = shade(c, 1.0f + 0.18f * noise(vec2(uv.x * 6.0f, uv.y * 128.0f), ivec2(6, 128), 222));
    float scratch = noise(vec2(uv.x * 3.0f, uv.y * 200.0f), ivec2(3, 200), 223);
    c = shade(c, 1.0f + 0.5f * smooth(0.75f, 0.9f, scratch));
    float rust = fbm(uv * 5.0f, ivec2(5), 5, 224);
    c = mixc(c, mixc(rgb(0x6e3416), rgb(0xa35a25), fbm(uv * 20.0f, ivec2(20), 2, 225) * 0.5f + 0.5f), smooth(0.3f, 0.45f, rust));
    return c;
  });
}

}  // namespace

// Nothing is painted here: each entry stores a function that draws the image when it is called.
// The lambda copies m and s because it outlives the loop. kMachines may not exceed the five
// entries of the colour tables in scheme().
void addMachineTextures(std::vector<Asset>& out) {
  // Skin textures of the machine preview and the mission machines:
  // PlayerSkins/<machine>/<skin>.
  for (int m = 0; m < counts::kMachines; ++m)
    for (int s = 0; s < counts::kMachineSkins; ++s)
      out.push_back(
          texture("PlayerSkins/" + std::to_string(m) + "/" + std::to_string(s), false, 3, [m, s] { return paint(m, s); }));
  out.push_back(texture("Textures/Machines/Track", true, 3, track));
  out.push_back(texture("Textures/Machines/Tyre", true, 3, tyre));
  out.push_back(texture("Textures/Machines/Steel", true, 3, steel));
}

}  // namespace assetgen
