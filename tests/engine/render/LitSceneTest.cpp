// Renders a small lit scene offscreen and checks the picture pixel by pixel:
// the sky where there is no geometry, the red box lit where it stands, its
// shadow darker than the lit ground beside it, and fog taking over far away.
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;
using render_test::distance;
using render_test::luminance;
using render_test::meanAround;

namespace {

constexpr int kW = 320, kH = 180;

const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 4, -9], "rotation": [18, 0, 0]},
   "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 200}]},
  {"name": "Sun", "transform": {"rotation": [45, 30, 0]},
   "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 1.0, "shadows": true, "shadowStrength": 0.8,
                   "ambient": [0.3, 0.3, 0.3]}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "fog": true, "fogMode": 1, "fogColor": [0.9, 0.5, 0.9],
     "fogStartDistance": 15, "fogEndDistance": 70, "skyTopColor": [0.1, 0.2, 0.9], "skyHorizonColor": [0.9, 0.5, 0.9],
     "skyGroundColor": [0.3, 0.3, 0.3], "sun": false}]},
  {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [200, 200]}},
     {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0.6, 0.6, 0.6], "_Glossiness": 0}}]}]},
  {"name": "Red Box", "transform": {"position": [0, 1, 0], "scale": [2, 2, 2]},
   "components": [{"type": "MeshFilter", "mesh": "Box"},
     {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [1, 0, 0], "_Glossiness": 0}}]}]},
  {"name": "Near White", "transform": {"position": [-5, 1, 2]},
   "components": [{"type": "MeshFilter", "mesh": "Box", "params": {"size": [2, 2, 2]}},
     {"type": "MeshRenderer", "castShadows": false, "materials": [{"shader": "Unlit", "properties": {"_Color": [1, 1, 1]}}]}]},
  {"name": "Far White", "transform": {"position": [-20, 4, 60], "scale": [4, 4, 4]},
   "components": [{"type": "MeshFilter", "mesh": "Box", "params": {"size": [2, 2, 2]}},
     {"type": "MeshRenderer", "castShadows": false, "materials": [{"shader": "Unlit", "properties": {"_Color": [1, 1, 1]}}]}]}
]})";

class LitScene : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GL();
    ASSERT_TRUE(world.loadSceneFromString(kScene));
    world.step(1.0 / 60.0);
    renderer = Renderer::current();
    ASSERT_NE(renderer, nullptr);
    image = renderer->renderToImage(kW, kH);
    ASSERT_EQ(image.width, kW);
    if (const char* dump = std::getenv("EXCAVATOR_RENDER_DUMP")) image.savePng(std::string(dump) + "/lit-scene.png");
  }

  // Pixel (image rows from the top) where a world point lands.
  glm::ivec2 pixelOf(const Vec3& world) {
    Camera* cam = Camera::main();
    Vec3 v = cam->worldToViewportPoint(world);
    return {int(v.x * kW), int((1.f - v.y) * kH)};
  }

  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  Renderer* renderer = nullptr;
  Image image;
};

TEST_F(LitScene, SkyFillsTheTopWithTheGradient) {
  Color top = meanAround(image, kW / 2, 1);
  // Between the horizon (pinkish) and the zenith (deep blue): blue leads.
  EXPECT_GT(top.b, top.r);
  EXPECT_GT(top.b, 0.5f);
  EXPECT_GT(top.a, 0.99f);
}

TEST_F(LitScene, RedBoxIsLitRedWhereItStands) {
  // The face towards the camera.
  glm::ivec2 p = pixelOf({0, 1, -1.01f});
  Color c = meanAround(image, p.x, p.y);
  EXPECT_GT(c.r, 0.45f) << "at " << p.x << "," << p.y;
  EXPECT_LT(c.g, 0.15f);
  EXPECT_LT(c.b, 0.15f);
  // The top face faces the light more squarely than the front face.
  glm::ivec2 top = pixelOf({0, 2.0f, 0.f});
  EXPECT_GT(meanAround(image, top.x, top.y - 2, 1).r, 0.5f);
}

TEST_F(LitScene, ShadowIsDarkerThanLitGround) {
  Light* sun = GameObject::find("Sun")->getComponent<Light>();
  Vec3 dir = sun->direction();
  // Follow the light from the box's centre down to the ground.
  Vec3 centre(0, 1, 0);
  Vec3 shadowed = centre + dir * (centre.y / -dir.y);
  Vec3 lit = shadowed + Vec3(5, 0, 0);
  glm::ivec2 ps = pixelOf(shadowed), pl = pixelOf(lit);
  float ls = luminance(meanAround(image, ps.x, ps.y)), ll = luminance(meanAround(image, pl.x, pl.y));
  EXPECT_LT(ls, ll * 0.75f) << "shadow at " << ps.x << "," << ps.y << " lit at " << pl.x << "," << pl.y;
  EXPECT_GT(ls, 0.05f) << "ambient light still reaches shadows";
}

TEST_F(LitScene, FogTakesOverTowardsTheFarPlane) {
  Color fog{0.9f, 0.5f, 0.9f, 1};
  glm::ivec2 pn = pixelOf({-5, 1, 0.99f}), pf = pixelOf({-20, 4, 55.9f});
  Color nearC = meanAround(image, pn.x, pn.y, 1), farC = meanAround(image, pf.x, pf.y, 1);
  EXPECT_GT(nearC.g, 0.9f) << "the near box is inside the fog's start";
  EXPECT_LT(distance(farC, fog), distance(nearC, fog) * 0.5f);
  EXPECT_LT(farC.g, 0.8f);
}

TEST_F(LitScene, CountsDrawCallsAndCullsNothingVisible) {
  const RenderStats& s = renderer->stats();
  EXPECT_EQ(s.cameras, 1);
  EXPECT_EQ(s.visibleRenderers, 4);
  // Sky, four objects with three materials (the white boxes share one), and
  // the shadow casters.
  EXPECT_EQ(s.drawCalls - s.shadowDrawCalls, 1 + 3);
  EXPECT_GE(s.shadowDrawCalls, 1);
}

}  // namespace
