// Images, textures and sprites loaded from resource folders.
#include <gtest/gtest.h>

#include <fstream>

#include "support/GLTestSupport.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Tests load textures and sprites from two small PNGs written to a temporary resource folder, one
// of which has a JSON sidecar that cuts its sprite from the other. The later tests follow where a
// texture's pixels live: in memory at first, in GL once glId() uploads them, and read again from
// the file on demand. Pixels that were edited or made in code have no matching file, so they must
// stay in memory.
class Textures : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the world already exists when the files are
  // written; tests load them afterwards.
  void SetUp() override {
    std::filesystem::create_directories(content.path / "resources" / "UI");
    // A 4x2 image: left half red, right half blue, top row opaque, bottom half-transparent.
    Image img(4, 2);
    for (int x = 0; x < 4; ++x) {
      img.setPixel(x, 0, x < 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1});
      img.setPixel(x, 1, x < 2 ? Color{1, 0, 0, 0.5f} : Color{0, 0, 1, 0.5f});
    }
    ASSERT_TRUE(img.savePng(content.path / "resources" / "UI" / "Strip.png"));
    // The same pixels as Strip. As a texture, UI/Panel is this PNG; as a sprite, the sidecar
    // points it to the right half of Strip.
    ASSERT_TRUE(img.savePng(content.path / "resources" / "UI" / "Panel.png"));
    // The temporary stream closes at the end of the statement, so the JSON is on disk before a
    // test loads it.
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
  // Eight bits cannot hold 0.5 exactly: the nearest values are 127/255 and 128/255.
  EXPECT_NEAR(t->pixel(3, 1).a, 0.5f, 0.01f);
  EXPECT_EQ(t, Resources::load<Texture>("UI/Strip")) << "cached";
  // The failed load is expected, so logging is silenced around it and then restored, as the
  // setting is static and would carry over to later tests.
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
  // The uv holds two corners, not an offset and a size: x runs from 2/4 = 0.5 to 4/4 = 1.
  EXPECT_EQ(panel->uv(), Vec4(0.5f, 0, 1, 1));
  EXPECT_EQ(panel->border, Vec4(1, 0, 0, 1));
  EXPECT_EQ(panel->pivot, Vec2(0, 1));
}

// The first texel of a GL texture, read back through a framebuffer.
Color firstTexel(unsigned id) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  // glReadPixels reads from the bound framebuffer, so the texture is attached to a temporary one.
  // This needs a current context and leaves framebuffer 0 bound, whatever was bound before.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
  uint8_t px[4] = {0, 0, 0, 0};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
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
  // The edit changes memory; the glId() call below sends it to GL. Green was already 1, so red and
  // blue are what prove the new contents arrived.
  t->editPixels().setPixel(0, 0, Color{1, 1, 1, 1});
  EXPECT_EQ(t->glId(), id) << "same texture name, new contents";
  // Read the texture back to see the edit arrived.
  Color c = firstTexel(id);
  EXPECT_EQ(c.r, 1.f);
  EXPECT_EQ(c.b, 1.f);
}

TEST_F(Textures, AFileTextureLetsGoOfItsPixelsOnceUploadedAndReadsTheFileWhenAsked) {
  REQUIRE_GL();
  auto t = Resources::load<Texture>("UI/Strip");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->hasPixels());
  unsigned id = t->glId();
  ASSERT_NE(id, 0u);
  EXPECT_FALSE(t->hasPixels()) << "the GL texture holds them now";
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(Resources::load<Sprite>("UI/Panel")->uv(), Vec4(0.5f, 0, 1, 1)) << "sizes stay for sprites";
  // Opaque red tells the rows apart, since the bottom row has the same red at half alpha.
  EXPECT_EQ(firstTexel(id), (Color{1, 0, 0, 1})) << "top row first";

  // A reader after the upload gets the file's pixels; the next use drops them again.
  EXPECT_EQ(t->pixel(3, 0), (Color{0, 0, 1, 1}));
  EXPECT_NEAR(t->image().pixel(0, 1).a, 0.5f, 0.01f);
  EXPECT_EQ(t->glId(), id);
  EXPECT_FALSE(t->hasPixels());

  // A new context uploads again, from the file.
  {
    // The new name is checked for being non-zero but not compared with the old one, because
    // separate contexts may hand out equal names.
    auto second = gl::Context::createOffscreen(16, 16);
    ASSERT_TRUE(second);
    unsigned again = t->glId();
    ASSERT_NE(again, 0u);
    EXPECT_EQ(firstTexel(again), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(t->hasPixels());
  }
  // The second context was destroyed at the end of its block, so the shared one is requested
  // before more GL work.
  render_test::sharedContext();

  // Pixels edited in memory are not the file's: they stay, edit and all.
  t->editPixels().setPixel(0, 0, Color{0, 1, 0, 1});
  id = t->glId();
  EXPECT_TRUE(t->hasPixels());
  EXPECT_EQ(t->pixel(0, 0), (Color{0, 1, 0, 1}));
  EXPECT_EQ(firstTexel(id), (Color{0, 1, 0, 1}));

  // Textures made in code keep theirs.
  auto made = std::make_shared<Texture>(Image(2, 2, Color{1, 1, 0, 1}));
  ASSERT_NE(made->glId(), 0u);
  EXPECT_TRUE(made->hasPixels());
}

TEST_F(Textures, AFileGoneBeforeItsPixelsAreReadAgainReadsBlankWithAnError) {
  REQUIRE_GL();
  auto t = Resources::load<Texture>("UI/Panel");  // the PNG (the sidecar is a sprite's)
  ASSERT_TRUE(t);
  ASSERT_NE(t->glId(), 0u);
  ASSERT_FALSE(t->hasPixels());
  // Removed only after the upload has dropped the pixels, so the next read has to go to the
  // missing file.
  std::filesystem::remove(content.path / "resources" / "UI" / "Panel.png");
  // The capture still counts errors while quiet mode is on.
  Log::Capture log;
  Log::setQuiet(true);
  EXPECT_EQ(t->pixel(1, 1), Color::clear());
  Log::setQuiet(false);
  EXPECT_GE(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(t->width(), 4) << "the size the game has seen stays";
  // The blank image keeps the full size, 4 * 2 pixels of 4 bytes = 32, so indexing by width and
  // height stays in range.
  EXPECT_EQ(t->image().rgba.size(), size_t(4 * 2 * 4));
}

}  // namespace
