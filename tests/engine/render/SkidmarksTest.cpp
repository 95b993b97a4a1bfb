// The scene's skid marks: strips that continue and break as asked, the ring
// buffer overwriting the oldest marks, and what an offscreen render shows of
// marks of full and of zero intensity.
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Skidmarks.h"
#include "support/TestWorld.h"

using namespace engine;
using render_test::luminance;
using render_test::meanAround;

namespace {

// Tests add marks one at a time, passing back the index of the mark to continue from, and then
// inspect the mesh built from them. A strip exists only through these links: a mark with a live
// predecessor yields a quad, provided the intensity is not zero, and one with -1 starts afresh.
// Indices keep rising while the ring buffer reuses its space, so an old index can stop being
// valid. The last test renders strips from above and compares brightness at world positions.
class Skids : public ::testing::Test {
 protected:
  // The two arguments join the JSON differently: fields must start with a comma, since they follow
  // the type, while extraObjects must end with one, since they precede the Skidmarks object.
  Skidmarks* load(const std::string& fields = "", const std::string& extraObjects = "") {
    EXPECT_TRUE(world.loadSceneFromString(R"({"objects": [)" + extraObjects +
                                          R"({"name": "Skidmarks", "components": [{"type": "Skidmarks")" + fields + "}]}]}"));
    return Skidmarks::find();
  }
  // Quads in the mesh, each as (start centre, end centre).
  static std::vector<std::pair<Vec3, Vec3>> quads(const Mesh& m) {
    std::vector<std::pair<Vec3, Vec3>> out;
    // Vertices come in fours, the start edge first and then the end edge. Adding 3 on the left
    // avoids the unsigned wrap that size() - 3 would give for an empty mesh.
    for (size_t q = 0; q + 3 < m.positions.size(); q += 4)
      out.emplace_back((m.positions[q] + m.positions[q + 1]) * 0.5f, (m.positions[q + 2] + m.positions[q + 3]) * 0.5f);
    return out;
  }
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
};

TEST_F(Skids, FindReturnsTheScenesOneAndNothingWithoutIt) {
  Skidmarks* s = load();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s, GameObject::find("Skidmarks")->getComponent<Skidmarks>());
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "Empty"}]})"));
  // A frame runs before the check, so the test does not settle what find() returns straight after
  // the load.
  world.step(1.0 / 60.0);
  EXPECT_EQ(Skidmarks::find(), nullptr);
}

TEST_F(Skids, StripsContinueFromTheLastMarkAndBreakOnMinusOne) {
  Skidmarks* s = load(R"(, "width": 0.4, "lift": 0.05)");
  Vec3 up(0, 1, 0);
  // The returned index is what the next call passes as its last argument. A caller with several
  // wheels must therefore keep one index for each, as a to c and f to g do here.
  int a = s->AddSkidMark({0, 0, 0}, up, 1, -1);
  int b = s->AddSkidMark({1, 0, 0}, up, 1, a);
  int c = s->AddSkidMark({2, 0, 0}, up, 1, b);
  // The wheel lifts off and lands further on: a new strip.
  int d = s->AddSkidMark({4, 0, 0}, up, 1, -1);
  int e = s->AddSkidMark({5, 0, 0}, up, 1, d);
  // A second wheel alongside, interleaved with the first.
  int f = s->AddSkidMark({0, 0, 2}, up, 1, -1);
  int g = s->AddSkidMark({1, 0, 2}, up, 1, f);
  EXPECT_EQ((std::vector<int>{a, b, c, d, e, f, g}), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s->mark(c).previous, b);
  EXPECT_EQ(s->mark(d).previous, -1);
  const Mesh& m = *s->mesh();
  auto q = quads(m);
  // The first mark of a strip makes no quad: 7 marks in 3 strips give 7 - 3 = 4.
  ASSERT_EQ(q.size(), 4u) << "a-b, b-c, d-e, f-g; nothing from c to d";
  std::vector<std::pair<Vec3, Vec3>> expected = {{{0, 0.05f, 0}, {1, 0.05f, 0}}, {{1, 0.05f, 0}, {2, 0.05f, 0}},
                                                 {{4, 0.05f, 0}, {5, 0.05f, 0}}, {{0, 0.05f, 2}, {1, 0.05f, 2}}};
  for (size_t i = 0; i < q.size(); ++i) {
    EXPECT_LT(glm::length(q[i].first - expected[i].first), 1e-4f) << "quad " << i;
    EXPECT_LT(glm::length(q[i].second - expected[i].second), 1e-4f) << "quad " << i;
  }
  // Width across the direction of travel, lifted along the surface normal.
  EXPECT_NEAR(glm::length(m.positions[1] - m.positions[0]), 0.4f, 1e-4f);
  // Travel is along X, so the whole 0.4 of width must lie along Z.
  EXPECT_NEAR(std::abs(m.positions[1].z - m.positions[0].z), 0.4f, 1e-4f);
  // On a slope, lifted along its normal.
  Vec3 slope = glm::normalize(Vec3(0, 1, 1));
  // This mark starts a strip and adds no quad; the one after it does, which puts that quad last in
  // the mesh.
  int h = s->AddSkidMark({10, 0, 0}, slope, 1, -1);
  s->AddSkidMark({11, 0, 0}, slope, 1, h);
  const Mesh& m2 = *s->mesh();
  // The last two vertices are the end edge of the newest quad. Their middle should be (11, 0, 0)
  // moved 0.05 along the slope normal, about (11, 0.035, 0.035).
  Vec3 mid = (m2.positions.back() + m2.positions[m2.positions.size() - 2]) * 0.5f;
  EXPECT_LT(glm::length(mid - (Vec3(11, 0, 0) + slope * 0.05f)), 1e-4f);
}

TEST_F(Skids, RingBufferOverwritesTheOldestMarks) {
  Skidmarks* s = load(R"(, "capacity": 8)");
  int last = -1;
  for (int i = 0; i < 20; ++i) last = s->AddSkidMark({float(i), 0, 0}, {0, 1, 0}, 1, last);
  // Twenty marks went into eight places, yet the index is the running number and not a slot, and
  // markCount() includes the overwritten marks. The live ones are 20 - 8 = 12 up to 19.
  EXPECT_EQ(last, 19);
  EXPECT_EQ(s->markCount(), 20);
  EXPECT_FALSE(s->isLive(11));
  EXPECT_TRUE(s->isLive(12));
  EXPECT_TRUE(s->isLive(19));
  auto q = quads(*s->mesh());
  ASSERT_EQ(q.size(), 7u) << "eight marks left, the oldest one's predecessor overwritten";
  EXPECT_NEAR(q.front().first.x, 12.f, 1e-4f);
  EXPECT_NEAR(q.back().second.x, 19.f, 1e-4f);
  // Continuing from a mark that is gone starts a new strip.
  int again = s->AddSkidMark({30, 0, 0}, {0, 1, 0}, 1, 3);
  EXPECT_EQ(s->mark(again).previous, -1);
  q = quads(*s->mesh());
  EXPECT_EQ(q.size(), 6u) << "mark 12 overwritten; nothing drawn to the new mark";
  for (auto& [from, to] : q) EXPECT_LT(to.x, 20.f);
  // Continuing from the oldest live mark, the very one the next mark replaces,
  // cannot join them either.
  int oldest = s->markCount() - 8;
  int next = s->AddSkidMark({31, 0, 0}, {0, 1, 0}, 1, oldest);
  EXPECT_EQ(s->mark(next).previous, -1);
}

TEST_F(Skids, IntensitySetsAlphaAndZeroDrawsNothingVisible) {
  REQUIRE_GL();
  // A white unlit ground seen from above, so darkening shows.
  Skidmarks* s = load(", \"width\": 1.0", R"(
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 6, "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [20, 20]}},
       {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [1, 1, 1]}}]}]},)");
  Vec3 up(0, 1, 0);
  int last = -1;
  // Nine marks make 8 quads in each strip, so the full and half strips together give the 16
  // expected below.
  for (int i = -4; i <= 4; ++i) last = s->AddSkidMark({float(i), 0, -2}, up, 1, last);
  last = -1;
  for (int i = -4; i <= 4; ++i) last = s->AddSkidMark({float(i), 0, 2}, up, 0, last);
  last = -1;
  // Laid last so that the alpha check below reads a half-intensity mark; alpha is the intensity
  // times the colour's own alpha.
  for (int i = -4; i <= 4; ++i) last = s->AddSkidMark({float(i), 0, 0}, up, 0.5f, last);
  EXPECT_NEAR(s->mark(last).alpha, 0.5f * s->color.a, 1e-5f);
  EXPECT_EQ(quads(*s->mesh()).size(), 16u) << "the zero-intensity strip makes no quads";
  world.step(1.0 / 60.0);
  Image img = Renderer::current()->renderToImage(160, 90);
  ASSERT_FALSE(img.empty());
  // When the variable is set, its value is the directory the picture is saved in for viewing.
  if (const char* dump = std::getenv("EXCAVATOR_RENDER_DUMP")) img.savePng(std::string(dump) + "/skidmarks.png");
  auto at = [&](Vec3 p) {
    // Viewport coordinates run from 0 to 1 with y upwards, while image rows count downwards, hence
    // 1 - v.y.
    Vec3 v = Camera::main()->worldToViewportPoint(p);
    return luminance(meanAround(img, int(v.x * 160), int((1 - v.y) * 90), 1));
  };
  // Bare ground for reference: the nearest strip, centred on z = 2 and 1 wide, ends at 2.5.
  float ground = at({0, 0, 4.5f});
  EXPECT_GT(ground, 0.95f);
  EXPECT_LT(at({0, 0, -2}), 0.4f) << "full intensity: dark";
  float half = at({0, 0, 0});
  EXPECT_LT(half, ground - 0.2f);
  EXPECT_GT(half, at({0, 0, -2}) + 0.15f) << "half intensity: lighter than full";
  EXPECT_NEAR(at({0, 0, 2}), ground, 0.01f) << "zero intensity: invisible";
  EXPECT_NEAR(at({0, 0, -3.5f}), ground, 0.01f) << "beside the strip";
}

}  // namespace
