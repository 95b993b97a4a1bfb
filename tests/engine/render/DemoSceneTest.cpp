// The demo scene, made of the generated assets, rendered offscreen to a PNG
// (build/render/RenderDemo.png) that people look at; checked here for what
// makes it a game scene rather than a blank or broken frame.
#include <gtest/gtest.h>

#include <set>

#include "support/GLTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Skidmarks.h"
#include "support/TestWorld.h"

using namespace engine;
using render_test::meanAround;

namespace {

TEST(DemoScene, RendersToAPictureOfAWorkSite) {
  REQUIRE_GL();
  auto generated = std::filesystem::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources" / "Textures";
  if (!std::filesystem::exists(generated)) GTEST_SKIP() << "generated textures missing: build generate_assets first";
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  Log::Capture log;
  ASSERT_TRUE(world.loadSceneFile(std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "scenes" / "RenderDemo.json"));
  // The dumper truck's tyres left marks on its way into the parking zone.
  if (Skidmarks* skids = Skidmarks::find()) {
    for (float side : {-0.9f, 0.9f}) {
      int last = -1;
      for (int i = 0; i <= 24; ++i) {
        float t = float(i) / 24.f;
        Vec3 p(2.0f + 4.0f * t + side * (1 - t) * 0.4f, 0.f, -5.5f + 4.5f * t * t + side * 0.9f);
        last = skids->AddSkidMark(p, {0, 1, 0}, 0.35f + 0.65f * t, last);
      }
    }
  }
  testing_support::stepSeconds(world, 1.5);  // let the dust rise
  Image img = Renderer::current()->renderToImage(1280, 720);
  ASSERT_FALSE(img.empty());
  auto out = std::filesystem::path(EXCAVATOR_BINARY_DIR) / "render" / "RenderDemo.png";
  ASSERT_TRUE(img.savePng(out));
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.count(LogLevel::Error) ? log.entries().back().message : "");

  // Many colours, not a flat fill.
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 8)
    for (int x = 0; x < img.width; x += 8) {
      Color c = img.pixel(x, y);
      colours.insert(uint32_t(c.r * 31) << 10 | uint32_t(c.g * 31) << 5 | uint32_t(c.b * 31));
    }
  EXPECT_GT(colours.size(), 300u);
  // Sky above, blue leading.
  Color sky = meanAround(img, 640, 4);
  EXPECT_GT(sky.b, sky.r);
  // The yellow machine where the camera looks.
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Vec3 v = cam->worldToViewportPoint(GameObject::find("Excavator")->transform().transformPoint({0, 1.5f, -0.2f}));
  Color body = meanAround(img, int(v.x * 1280), int((1 - v.y) * 720), 3);
  EXPECT_GT(body.r, 0.45f);
  EXPECT_GT(body.r, body.b * 1.8f) << "the body reads yellow";
  EXPECT_LT(Renderer::current()->stats().drawCalls, 150);
  // The showcase shows the lights, the trail and the marks.
  EXPECT_GE(Renderer::current()->lastPointLights().size(), 2u);
  ASSERT_NE(Skidmarks::find(), nullptr);
  EXPECT_FALSE(Skidmarks::find()->mesh()->indices.empty());
}

}  // namespace
