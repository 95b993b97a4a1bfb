// Images, textures and sprites loaded from resource folders.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GLTestSupport.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class Textures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(content.path / "resources" / "UI");
    // A 4x2 image: left half red, right half blue, top row opaque, bottom half-transparent.
    Image img(4, 2);
    for (int x = 0; x < 4; ++x) {
      img.setPixel(x, 0, x < 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
      img.setPixel(x, 1, x < 2 ? Color{1, 0, 0, 0.5f} : Color{0, 0, 1, 0.5f});
    }
    ASSERT_TRUE(img.savePng(content.path / "resources" / "UI" / "Strip.png"));
    ASSERT_TRUE(img.savePng(content.path / "resources" / "UI" / "Panel.png"));
    std::ofstream(content.path / "resources" / "UI" / "Panel.json")
        << R"({"texture": "UI/Strip", "rect": [2, 0, 2, 2], "border": [1, 0, 0, 1], "pivot": [0, 1]})";
  }
  testing_support::TempDir content;
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path, content.path)};
};

TEST_F(Textures, PngKeepsItsPixelsOnTheCpuTopRowFirst) {
  auto t = Resources::load<Texture>("UI/Strip");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->pixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t->pixel(3, 0), (Color{0, 0, 1, 1}));
  EXPECT_NEAR(t->pixel(3, 1).a, 0.5f, 0.01f);
  EXPECT_EQ(t, Resources::load<Texture>("UI/Strip")) << "cached";
  Log::setQuiet(true);
  EXPECT_FALSE(Resources::load<Texture>("UI/Missing"));
  Log::setQuiet(false);
}

TEST_F(Textures, SpriteIsTheWholeImageUnlessASidecarCutsItOut) {
  auto whole = Resources::load<Sprite>("UI/Strip");
  ASSERT_TRUE(whole && whole->texture);
  EXPECT_EQ(whole->rect, Vec4(0, 0, 4, 2));
  EXPECT_EQ(whole->uv(), Vec4(0, 0, 1, 1));
  EXPECT_FALSE(whole->hasBorder());

  auto panel = Resources::load<Sprite>("UI/Panel");
  ASSERT_TRUE(panel && panel->texture);
  EXPECT_EQ(panel->texture, Resources::load<Texture>("UI/Strip"));
  EXPECT_EQ(panel->rect, Vec4(2, 0, 2, 2));
  EXPECT_EQ(panel->uv(), Vec4(0.5f, 0, 1, 1));
  EXPECT_EQ(panel->border, Vec4(1, 0, 0, 1));
  EXPECT_EQ(panel->pivot, Vec2(0, 1));
}

TEST_F(Textures, UploadsLazilyAndAgainAfterAnEdit) {
  auto t = std::make_shared<Texture>(Image(2, 2, Color{0, 1, 0, 1}));
  std::string why;
  if (!render_test::sharedContext(&why)) {
    EXPECT_EQ(t->glId(), 0u) << "no GL: pixels only";
    GTEST_SKIP() << "no GL context: " << why;
  }
  unsigned id = t->glId();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(t->glId(), id);
  t->editPixels().setPixel(0, 0, Color{1, 1, 1, 1});
  EXPECT_EQ(t->glId(), id) << "same texture name, new contents";
  // Read the texture back through a framebuffer to see the edit arrived.
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
  uint8_t px[4] = {0, 0, 0, 0};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[2], 255);
}

}  // namespace
