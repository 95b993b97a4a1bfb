// Shape coverage, noise tiling and determinism of the drawing routines.
#include <gtest/gtest.h>

#include <cmath>

#include "Image.h"
#include "Noise.h"

namespace assetgen {
namespace {

// Checks each shape at one point just inside and one just outside, negative meaning inside. The
// points sit where a cruder formula would go wrong, such as the cut-off corner of the rounded box
// or the hole of the subtracted circle.
TEST(AssetDrawing, SdfSignsMatchInsideAndOutside) {
  struct Case {
    const char* name;
    Sdf shape;
    vec2 inside, outside;
  };
  // The star's outside point is about 0.23 from the centre and its inside point 0.3, so a test on
  // radius alone would get both wrong. The box's outside point (0.79, 0.69) still lies within the
  // square corner at (0.8, 0.7) and is outside only because of the rounding.
  const Case cases[] = {
      {"circle", sdf::circle(vec2(0.5f), 0.3f), vec2(0.6f, 0.5f), vec2(0.9f, 0.5f)},
      {"rounded box", sdf::box(vec2(0.5f), vec2(0.3f, 0.2f), 0.1f), vec2(0.75f, 0.65f), vec2(0.79f, 0.69f)},
      {"concave star", sdf::star(vec2(0.5f), 0.4f, 0.15f, 5), vec2(0.5f, 0.2f), vec2(0.62f, 0.3f)},
      {"ellipse", sdf::ellipse(vec2(0.5f), vec2(0.4f, 0.1f)), vec2(0.85f, 0.5f), vec2(0.5f, 0.65f)},
      {"subtract", sdf::subtract(sdf::circle(vec2(0.5f), 0.4f), sdf::circle(vec2(0.5f), 0.2f)), vec2(0.8f, 0.5f),
       vec2(0.5f, 0.5f)},
      {"arc", sdf::arc(vec2(0.5f), 0.3f, 0.02f, 0.0f, 0.5f), vec2(0.8f, 0.5f), vec2(0.2f, 0.5f)},
  };
  for (const Case& c : cases) {
    EXPECT_LT(c.shape(c.inside), 0.0f) << c.name;
    EXPECT_GT(c.shape(c.outside), 0.0f) << c.name;
  }
  // Distances, not just signs: coverage depends on them.
  EXPECT_NEAR(sdf::circle(vec2(0.5f), 0.3f)(vec2(0.5f, 0.0f)), 0.2f, 1e-5f);
  EXPECT_NEAR(sdf::box(vec2(0.5f), vec2(0.2f), 0.0f)(vec2(0.9f, 0.5f)), 0.2f, 1e-5f);
  // The nearest side of the unit square is 0.25 away, and the sign is negative because the point
  // is inside.
  EXPECT_NEAR(sdf::polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}})(vec2(0.5f, 0.25f)), -0.25f, 1e-5f);
}

TEST(AssetDrawing, CanvasEdgesAreAntiAliasedAndAreaIsRight) {
  Canvas cv(128, 128);
  // Shapes use unit coordinates, so radius 0.3 becomes 38.4 pixels on this canvas.
  cv.fill(sdf::circle(vec2(0.5f), 0.3f), vec4(1.0f));
  int partial = 0;
  float area = 0.0f;
  for (const vec4& p : cv.image.pixels) {
    // Summed alpha measures the covered area in pixels: about 4632 here, with 0.5% or some 23
    // pixels of slack.
    area += p.a;
    if (p.a > 0.02f && p.a < 0.98f) ++partial;
  }
  const float expected = 3.14159265f * (0.3f * 128.0f) * (0.3f * 128.0f);
  EXPECT_NEAR(area, expected, expected * 0.005f);
  // Roughly one partly covered pixel per pixel of circumference.
  EXPECT_GT(partial, int(2.0f * 3.14159f * 0.3f * 128.0f * 0.6f));
}

TEST(AssetDrawing, CanvasStraightAlphaOverKeepsColourOfTranslucentPaint) {
  // Straight alpha keeps red at 1.0 over an empty background; premultiplied colour would give 0.5.
  vec4 out = over(vec4(0.0f), vec4(1.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_FLOAT_EQ(out.r, 1.0f);
  EXPECT_FLOAT_EQ(out.a, 0.5f);
  vec4 both = over(vec4(0.0f, 0.0f, 1.0f, 1.0f), vec4(1.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_NEAR(both.r, 0.5f, 1e-6f);
  EXPECT_NEAR(both.b, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(both.a, 1.0f);
}

TEST(AssetDrawing, NoiseRepeatsWithItsPeriodAndVaries) {
  const glm::ivec2 period(5, 3);
  float lo = 1e9f, hi = -1e9f;
  // The points run to about (27.3, 14.1), which crosses several periods on both axes.
  for (int i = 0; i < 200; ++i) {
    vec2 p(float(i) * 0.137f, float(i) * 0.071f);
    float n = fbm(p, period, 4, 9);
    EXPECT_NEAR(n, fbm(p + vec2(5.0f, 0.0f), period, 4, 9), 1e-5f);
    EXPECT_NEAR(n, fbm(p + vec2(0.0f, 3.0f), period, 4, 9), 1e-5f);
    Cell a = worley(p, period, 4), b = worley(p + vec2(5.0f, 3.0f), period, 4);
    EXPECT_NEAR(a.f1, b.f1, 1e-5f);
    EXPECT_EQ(a.id, b.id);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  // A constant function would pass the repeat checks, so the noise must also show a real spread.
  EXPECT_GT(hi - lo, 0.5f);
  EXPECT_NE(fbm(vec2(0.3f, 0.3f), period, 4, 9), fbm(vec2(0.3f, 0.3f), period, 4, 10)) << "seeds must matter";
}

}  // namespace
}  // namespace assetgen
