// The shapes an Image's fill and tile modes produce, checked on the
// triangles themselves: which points of a 100 × 100 rect they cover.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshBuilder.h"

using namespace engine;
using ui::Affine2;
using ui::FillMethod;
using ui::Rect;

namespace {

// The triangles in rect units (y up), undoing the builder's flip.
std::vector<std::array<Vec2, 3>> triangles(ui::Image& image, Rect rect = {0, 0, 100, 100}) {
  // The builder is given the height 100 and stores y pointing down, so `100 - y` below turns each
  // vertex back to y up. The two hundreds must stay equal or every probe point is mirrored about
  // the wrong line.
  ui::MeshBuilder mesh(100.f);
  image.populate(mesh, rect, Affine2(1.f), 1.f);
  std::vector<std::array<Vec2, 3>> out;
  const auto& v = mesh.vertices();
  // Vertices come as plain triples, three to a triangle with none shared, so the index moves in
  // threes.
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    std::array<Vec2, 3> t;
    for (int k = 0; k < 3; ++k) t[size_t(k)] = Vec2(v[i + size_t(k)].position.x, 100.f - v[i + size_t(k)].position.y);
    out.push_back(t);
  }
  return out;
}

// Takes the cross product of p with each edge; p is outside a triangle only when the signs are
// mixed, so either winding works and a point on an edge counts as covered. For (0,0), (100,0),
// (0,100) the point (20,20) gives 2000, 6000, 2000 and is inside, while (80,80) gives 8000, -6000,
// 8000 and is outside.
bool covers(const std::vector<std::array<Vec2, 3>>& tris, Vec2 p) {
  auto side = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
  for (const auto& t : tris) {
    float d0 = side(t[0], t[1], p), d1 = side(t[1], t[2], p), d2 = side(t[2], t[0], p);
    bool neg = d0 < 0 || d1 < 0 || d2 < 0, pos = d0 > 0 || d1 > 0 || d2 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

TEST(ImageFill, RadialFillsTurnOnTheirCornerEdgeOrCentre) {
  struct Case {
    const char* what;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Vec2> inside, outside;
  };
  // Points are y up and lie clear of the fill's edge. In the first case half of a quarter turn is
  // 45 degrees: seen from the bottom-left corner, (20,80) is about 14 degrees clockwise of the
  // left edge and so filled, while (80,20) is about 76 degrees and so empty.
  const std::vector<Case> cases = {
      {"quarter turn on the bottom-left corner, clockwise from the top edge", FillMethod::Radial90, 0, true, 0.5f,
       {{20, 80}, {5, 95}}, {{80, 20}, {95, 5}}},
      {"the same, counter-clockwise from the right edge", FillMethod::Radial90, 0, false, 0.5f, {{80, 20}, {95, 5}},
       {{20, 80}, {5, 95}}},
      {"quarter turn on the top-right corner, clockwise from the bottom edge", FillMethod::Radial90, 2, true, 0.25f,
       {{90, 40}, {97, 3}}, {{40, 90}, {10, 10}}},
      {"full quarter turn covers the whole rect", FillMethod::Radial90, 1, true, 1.f, {{1, 1}, {99, 99}, {99, 1}, {1, 99}}, {}},
      {"half turn on the bottom edge, clockwise from the left", FillMethod::Radial180, 0, true, 0.5f, {{20, 50}, {2, 98}},
       {{80, 50}, {98, 98}}},
      {"the same, counter-clockwise from the right", FillMethod::Radial180, 0, false, 0.5f, {{80, 50}, {98, 98}},
       {{20, 50}, {2, 98}}},
      {"half turn on the top edge, clockwise from the right", FillMethod::Radial180, 2, true, 0.5f, {{80, 50}, {98, 2}},
       {{20, 50}, {2, 2}}},
      {"full half turn on the left edge covers the rect", FillMethod::Radial180, 1, true, 1.f, {{99, 1}, {99, 99}, {50, 50}}, {}},
      {"whole turn from the top, clockwise: the upper-right quarter", FillMethod::Radial360, 2, true, 0.25f, {{75, 75}},
       {{25, 75}, {75, 25}, {25, 25}}},
      {"whole turn from the bottom, counter-clockwise: three quarters", FillMethod::Radial360, 0, false, 0.75f,
       {{75, 25}, {75, 75}, {25, 75}}, {{25, 25}}},
      {"a full whole turn reaches the corners", FillMethod::Radial360, 1, true, 1.f, {{1, 1}, {99, 99}, {99, 1}, {1, 99}}, {}},
  };
  for (const Case& c : cases) {
    ui::Image image;
    image.imageType = ui::ImageType::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    auto tris = triangles(image);
    for (Vec2 p : c.inside) EXPECT_TRUE(covers(tris, p)) << c.what << ": (" << p.x << ", " << p.y << ") should be filled";
    for (Vec2 p : c.outside) EXPECT_FALSE(covers(tris, p)) << c.what << ": (" << p.x << ", " << p.y << ") should be empty";
    // Coverage alone would also pass for triangles that overshoot the rect, so every vertex must
    // stay within it, give or take a rounding error.
    for (const auto& t : tris)
      for (Vec2 v : t) {
        EXPECT_GE(v.x, -1e-3f) << c.what;
        EXPECT_LE(v.x, 100.001f) << c.what;
        EXPECT_GE(v.y, -1e-3f) << c.what;
        EXPECT_LE(v.y, 100.001f) << c.what;
      }
  }
}

// Zero must give no triangles at all, for straight and radial fills alike.
TEST(ImageFill, NothingIsDrawnAtZero) {
  for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360}) {
    ui::Image image;
    image.imageType = ui::ImageType::Filled;
    image.fillMethod = m;
    image.fillAmount = 0;
    EXPECT_TRUE(triangles(image).empty()) << int(m);
  }
}

// A 10 × 10 pixel sprite tiled over 25 × 15: three columns and two rows, the
// last ones cut, showing the matching part of the sprite rather than a squashed whole.
TEST(ImageFill, TiledRepeatsTheSpriteAtItsSizeAndCutsTheLastTiles) {
  auto tex = std::make_shared<Texture>(engine::Image(10, 10, Color::white()));
  ui::Image image;
  image.imageType = ui::ImageType::Tiled;
  image.setSprite(Sprite::fromTexture(tex));
  ui::MeshBuilder mesh(100.f);
  image.populate(mesh, {0, 0, 25, 15}, Affine2(1.f), 1.f);
  const auto& v = mesh.vertices();
  ASSERT_EQ(v.size(), 6u * 6u) << "six tiles of two triangles";
  float maxX = 0, minScreenY = 100;
  // Starts at 0, so the check on the cut tile fails if no vertex lies exactly on x = 25.
  Vec2 cutUv(0);
  for (const auto& vert : v) {
    maxX = std::max(maxX, vert.position.x);
    // Screen y points down, so the smallest value is the top edge: 100 - 15 = 85.
    minScreenY = std::min(minScreenY, vert.position.y);
    // The right edge of the third column, which is 5 of 10 pixels wide, so u should end at 5 / 10
    // = 0.5. A squashed whole sprite would end at 1.
    if (vert.position.x == 25.f) cutUv.x = std::max(cutUv.x, vert.uv.x);
  }
  EXPECT_FLOAT_EQ(maxX, 25.f);
  EXPECT_FLOAT_EQ(100.f - minScreenY, 15.f);
  EXPECT_NEAR(cutUv.x, 0.5f, 1e-5f) << "the half tile shows the sprite's left half";

  // A huge rect does not explode into millions of triangles.
  ui::MeshBuilder big(100.f);
  // At 10 units a tile this would be 10,000 × 10,000 tiles; the mesh must stay within the vertices
  // of 64 × 64.
  image.populate(big, {0, 0, 100000, 100000}, Affine2(1.f), 1.f);
  EXPECT_LE(big.vertices().size(), 64u * 64u * 6u);
}

}  // namespace
