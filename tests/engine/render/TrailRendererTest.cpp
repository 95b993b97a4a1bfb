// Trails behind moving objects, stepped headless frame by frame: the points
// they record, the ribbon built from them, expiry, rebuilding only on change,
// and an offscreen picture of a glowing trail along its path.
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using render_test::meanAround;

namespace {

class Trail : public ::testing::Test {
 protected:
  TrailRenderer* load(const std::string& fields, const std::string& extraObjects = "") {
    EXPECT_TRUE(world.loadSceneFromString(R"({"objects": [)" + extraObjects +
                                          R"({"name": "Bike", "components": [{"type": "TrailRenderer", )" + fields + "}]}]}"));
    bike = GameObject::find("Bike");
    return bike->getComponent<TrailRenderer>();
  }
  // Moves the bike `step` along +X each frame, for `frames` frames.
  void drive(int frames, float step, float dt = 1.f / 60.f) {
    for (int i = 0; i < frames; ++i) {
      bike->transform().setPosition(Vec3(x, 0.5f, 0));
      world.step(dt);
      x += step;
    }
  }
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  GameObject* bike = nullptr;
  float x = 0;
};

// The ribbon's centre, width and colour at pair k (tail first).
struct Pair {
  Vec3 centre;
  float width;
  Color color;
};
Pair pairAt(const Mesh& m, size_t k) {
  Vec3 a = m.positions[2 * k], b = m.positions[2 * k + 1];
  return {(a + b) * 0.5f, glm::length(b - a), m.colors[2 * k]};
}

TEST_F(Trail, RecordsPointsAlongTheLineWithWidthAndFadeFromHeadToTail) {
  struct Case {
    float step, minDistance;
    int frames;
    int recorded;  // points kept
    bool head;     // the object sits past the newest point
  } cases[] = {
      {0.25f, 0.2f, 20, 20, false},  // every frame moves far enough
      {0.15f, 0.2f, 20, 10, true},   // every other frame; the bike is ahead of the last one
      {0.05f, 1.0f, 30, 2, true},    // at 0 and 1.05
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " min " << c.minDistance);
    x = 0;
    auto* t = load(R"("time": 100, "alignment": 1, "startWidth": 1.0, "endWidth": 0.2,
                      "startColor": [1, 0.2, 0, 1], "endColor": [1, 0.2, 0, 0], "minVertexDistance": )" +
                   std::to_string(c.minDistance));
    drive(c.frames, c.step);
    ASSERT_EQ(t->positionCount(), c.recorded);
    for (size_t i = 1; i < t->points().size(); ++i)
      EXPECT_GT(t->points()[i].position.x - t->points()[i - 1].position.x, c.minDistance);
    const Mesh& m = *t->meshFor(Vec3(0, 10, -10));
    size_t pairs = size_t(c.recorded + (c.head ? 1 : 0));
    ASSERT_EQ(m.vertexCount(), pairs * 2);
    EXPECT_EQ(m.triangleCount(), (pairs - 1) * 2);
    float headX = x - c.step;  // where the bike stood in the last frame
    Pair tail = pairAt(m, 0), head = pairAt(m, pairs - 1);
    EXPECT_NEAR(tail.centre.x, 0.f, 1e-4f);
    EXPECT_NEAR(head.centre.x, headX, 1e-4f);
    EXPECT_NEAR(head.width, 1.0f, 1e-4f);
    EXPECT_NEAR(tail.width, 0.2f, 1e-4f);
    EXPECT_NEAR(head.color.a, 1.f, 1e-4f);
    EXPECT_NEAR(tail.color.a, 0.f, 1e-4f);
    for (size_t k = 0; k < pairs; ++k) {
      Pair p = pairAt(m, k);
      float u = (headX - p.centre.x) / headX;  // share of the length from the head
      EXPECT_NEAR(p.width, 1.0f + (0.2f - 1.0f) * u, 1e-3f) << "pair " << k;
      EXPECT_NEAR(p.color.a, 1.f - u, 1e-3f) << "pair " << k;
      EXPECT_NEAR(p.centre.y, 0.5f, 1e-4f);
      // Local alignment: the width stands along the bike's up, like a wall.
      Vec3 across = m.positions[2 * k + 1] - m.positions[2 * k];
      EXPECT_NEAR(std::abs(across.y), p.width, 1e-3f);
    }
  }
}

TEST_F(Trail, PointsExpireAfterTheirTimeAndEmittingOffStopsRecording) {
  auto* t = load(R"("time": 0.5, "minVertexDistance": 0.05)");
  drive(90, 0.1f);  // 1.5 s
  double now = Time::time();
  ASSERT_FALSE(t->points().empty());
  for (const auto& p : t->points()) EXPECT_LE(now - p.time, 0.5 + 1e-6);
  EXPECT_NEAR(t->positionCount(), 30, 1) << "half a second of points at 60 a second";
  EXPECT_NEAR(t->points().front().position.x, x - 0.1f - 3.0f, 0.11f) << "the tail is half a second behind";

  t->emitting = false;
  drive(15, 0.1f);  // a quarter second: the newest points are still young
  EXPECT_NEAR(t->positionCount(), 15, 1);
  EXPECT_LT(t->points().back().position.x, x - 1.4f) << "nothing recorded while not emitting";
  drive(20, 0.1f);
  EXPECT_EQ(t->positionCount(), 0);
  EXPECT_TRUE(t->meshFor(Vec3(0, 5, -5))->indices.empty());

  t->emitting = true;
  drive(10, 0.1f);
  EXPECT_EQ(t->positionCount(), 10);
  t->Clear();
  EXPECT_EQ(t->positionCount(), 0);
  EXPECT_TRUE(t->meshFor(Vec3(0, 5, -5))->indices.empty());
}

TEST_F(Trail, MeshIsRebuiltOnlyWhenItChanges) {
  auto* t = load(R"("time": 100, "minVertexDistance": 0.1, "alignment": 1)");
  Vec3 eye(0, 5, -5);
  drive(10, 0.2f);
  t->meshFor(eye);
  int builds = t->meshBuilds();
  // Standing still, seen from anywhere: the same ribbon.
  for (int i = 0; i < 10; ++i) {
    world.step(1.0 / 60.0);
    t->meshFor(eye + Vec3(float(i), 0, 0));
  }
  EXPECT_EQ(t->meshBuilds(), builds);
  t->endColor = Color{0, 0, 1, 0};
  t->meshFor(eye);
  EXPECT_EQ(t->meshBuilds(), builds + 1) << "a look field changed";
  drive(1, 0.2f);
  t->meshFor(eye);
  EXPECT_EQ(t->meshBuilds(), builds + 2) << "a point was added";
  // Facing the camera, the ribbon follows the eye.
  t->alignment = TrailAlignment::View;
  t->meshFor(eye);
  int viewBuilds = t->meshBuilds();
  t->meshFor(eye);
  EXPECT_EQ(t->meshBuilds(), viewBuilds);
  t->meshFor(eye + Vec3(1, 0, 0));
  EXPECT_EQ(t->meshBuilds(), viewBuilds + 1);
}

TEST_F(Trail, ViewAlignmentTurnsTheRibbonToTheCamera) {
  auto* t = load(R"("time": 100, "minVertexDistance": 0.1, "startWidth": 0.6, "endWidth": 0.6)");
  drive(12, 0.25f);
  struct {
    Vec3 eye;
  } eyes[] = {{{1.5f, 10, 0}}, {{1.5f, 0.5f, -10}}, {{1.5f, 7, -7}}};
  for (auto& e : eyes) {
    const Mesh& m = *t->meshFor(e.eye);
    ASSERT_GE(m.vertexCount(), 4u);
    for (size_t k = 0; k < m.vertexCount() / 2; ++k) {
      Pair p = pairAt(m, k);
      Vec3 across = glm::normalize(m.positions[2 * k + 1] - m.positions[2 * k]);
      Vec3 toEye = glm::normalize(e.eye - p.centre);
      EXPECT_NEAR(glm::dot(across, toEye), 0.f, 1e-3f) << "seen edge-on from " << e.eye.y;
      EXPECT_NEAR(std::abs(across.x), 0.f, 1e-3f) << "across the line of travel";
      EXPECT_GT(glm::dot(m.normals[2 * k], toEye), 0.99f);
    }
  }
}

TEST_F(Trail, GlowingTrailShowsItsColourAlongThePathOffscreen) {
  REQUIRE_GL();
  auto* t = load(R"("time": 100, "minVertexDistance": 0.1, "startWidth": 1.0, "endWidth": 1.0, "alignment": 1,
                    "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 1], "material": "Materials/TrailGlow")",
                 R"({"name": "Cam", "tag": "MainCamera", "transform": {"position": [3, 0.5, -6]},
                     "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 0, 1], "fieldOfView": 60}]},)");
  drive(25, 0.25f);  // from x = 0 to 6
  Image img = Renderer::current()->renderToImage(160, 90);
  ASSERT_FALSE(img.empty());
  if (const char* dump = std::getenv("EXCAVATOR_RENDER_DUMP")) img.savePng(std::string(dump) + "/trail.png");
  auto glow = t->materialForDrawing()->color();
  Camera* cam = Camera::main();
  for (float px : {0.5f, 2.0f, 3.5f, 5.5f}) {
    Vec3 v = cam->worldToViewportPoint({px, 0.5f, 0});
    Color c = meanAround(img, int(v.x * 160), int((1 - v.y) * 90), 1);
    EXPECT_NEAR(c.r, glow.r, 0.08f) << "at x " << px;
    EXPECT_NEAR(c.g, glow.g, 0.08f) << "at x " << px;
    EXPECT_NEAR(c.b, glow.b, 0.08f) << "at x " << px;
  }
  // Beyond the head, above and below the ribbon: the black background.
  for (Vec3 off : {Vec3(7.0f, 0.5f, 0), Vec3(3, 1.6f, 0), Vec3(3, -0.6f, 0)}) {
    Vec3 v = cam->worldToViewportPoint(off);
    EXPECT_LT(render_test::luminance(meanAround(img, int(v.x * 160), int((1 - v.y) * 90), 1)), 0.03f);
  }
}

}  // namespace
