// The demo scene, made of the generated assets, rendered offscreen to a PNG
// (build/render/RenderDemo.png) that people look at; checked here for what
// makes it a game scene rather than a blank or broken frame.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "support/GLTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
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

// The textures a scene's renderers draw with, read from files.
std::set<Texture*> sceneTextures(World& world) {
  std::set<Texture*> out;
  auto isA = [](const Component* c) { return dynamic_cast<const MeshRenderer*>(c) != nullptr; };
  for (Component* c : world.componentsOfType(typeid(MeshRenderer), isA, true, false))
    for (const auto& m : static_cast<MeshRenderer*>(c)->sharedMaterials())
      if (m)
        for (const auto& prop : m->shader().properties)
          if (auto t = m->getTexture(prop.name); t && !t->path.empty() && t->path != "solid") out.insert(t.get());
  return out;
}

int differingPixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) n += std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0;
  return n;
}

// Once drawn, a scene's file textures live on the GPU only; the same scene
// drawn again, in a new GL context and loaded a second time over the same
// textures, looks the same.
TEST(DemoScene, DrawsTheSameOnceItsTexturesHaveLetGoOfTheirPixels) {
  REQUIRE_GL();
  auto scene = std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "scenes" / "RenderDemo.json";
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  Log::Capture log;
  ASSERT_TRUE(world.loadSceneFile(scene));
  testing_support::stepFrames(world, 10);
  Image first = Renderer::current()->renderToImage(640, 360);
  std::set<Texture*> textures = sceneTextures(world);
  ASSERT_GE(textures.size(), 5u);
  for (Texture* t : textures) EXPECT_FALSE(t->hasPixels()) << t->path;

  {
    auto second = gl::Context::createOffscreen(64, 64);
    ASSERT_TRUE(second);
    EXPECT_EQ(differingPixels(Renderer::current()->renderToImage(640, 360), first), 0) << "uploaded again from the files";
  }
  render_test::sharedContext();

  ASSERT_TRUE(world.loadSceneFile(scene));
  testing_support::stepFrames(world, 10);
  EXPECT_EQ(sceneTextures(world), textures) << "the second load draws the same texture objects";
  // The dust's particles and the random sequence go on from the first load,
  // so a few dozen pixels move; a texture that failed to draw changes
  // thousands.
  int moved = differingPixels(Renderer::current()->renderToImage(640, 360), first);
  EXPECT_GE(moved, 0);
  EXPECT_LT(moved, 640 * 360 / 200);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.count(LogLevel::Error) ? log.entries().back().message : "");
}

}  // namespace
