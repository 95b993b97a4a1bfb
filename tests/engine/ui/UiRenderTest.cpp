// An offscreen render of a canvas, checked pixel by pixel: panels, sliced
// rounded corners, fills, clipping, canvas groups and text.
#include <gtest/gtest.h>

#include <cstring>

#include "UiFixture.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "support/GLTestSupport.h"

using namespace engine;
using ui_test::UiWorld;

namespace {

// A null return means no GL context could be had; the reason is then in `why`, which the fixture
// prints in its skip message.
gl::Context* context(std::string* why) { return render_test::sharedContext(why); }

// 320x180 canvas units on a 640x360 target: 2 pixels per unit.
const char* kCanvas = R"({"name": "Paint", "objects": [{"name": "Canvas", "components": [
    {"type": "Canvas", "referenceResolution": [320, 180], "matchWidthOrHeight": 0}],
  "children": [
    {"name": "Background", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}, {"type": "Image", "color": "#202840"}]},
    {"name": "Green", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "sizeDelta": [40, 20], "anchoredPosition": [10, 10]}, {"type": "Image", "color": "#00FF00"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
        "pivot": [1, 1], "sizeDelta": [100, 60], "anchoredPosition": [-10, -10]},
        {"type": "Image", "color": "#FFFFFF", "cornerRadius": 20}]},
    {"name": "Gauge", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
        {"type": "Image", "color": "#FF0000", "imageType": "Filled", "fillMethod": "Radial360",
         "fillOrigin": 2, "fillAmount": 0.25}]},
    {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "pivot": [0, 1], "sizeDelta": [100, 10], "anchoredPosition": [10, -10]},
        {"type": "Image", "color": "#FFFF00", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
    {"name": "Window", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
        "pivot": [0, 0.5], "sizeDelta": [40, 40], "anchoredPosition": [10, 0]}, {"type": "RectMask2D"}],
     "children": [{"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [200, 20]},
        {"type": "Image", "color": "#00FFFF"}]}]},
    {"name": "Hidden", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "pivot": [1, 0], "sizeDelta": [40, 40], "anchoredPosition": [-10, 10]}, {"type": "CanvasGroup", "alpha": 0}],
     "children": [{"name": "Box", "components": [{"type": "RectTransform"}, {"type": "Image", "color": "#FF00FF"}]}]},
    {"name": "Caption", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
        "pivot": [0.5, 0], "sizeDelta": [120, 30], "anchoredPosition": [0, 5]},
        {"type": "Text", "text": "MISSION", "fontSize": 24, "fontStyle": "Bold", "alignment": "MiddleCenter",
         "color": "#FFFFFF", "raycastTarget": false}]}
  ]}]})";

// Each test gets its own load and its own render of the canvas. That first picture is what the
// probes read and also the baseline for later renders.
class UiRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // Skipping inside SetUp also keeps the test body from running, so no test reads pixels from an
    // image that was never rendered.
    if (!context(&why)) GTEST_SKIP() << "no GL context: " << why;
    ASSERT_TRUE(ui.load(kCanvas));
    Renderer* r = Renderer::current();
    ASSERT_NE(r, nullptr);
    image = r->renderToImage(640, 360);
    ASSERT_EQ(image.width, 640);
    // Setting this variable to a path saves the picture for viewing. The tests of this fixture all
    // write to the same path, so the last one to run leaves its image there.
    if (const char* out = std::getenv("UI_RENDER_PNG")) image.savePng(out);
  }
  // Canvas units (origin bottom-left) to the image's pixels (origin top-left).
  Color at(float x, float y) const {
    // The extra -1 turns a distance from the bottom into a row index: y = 5 gives 360 - 10 - 1 =
    // row 349, and y = 0 gives 359, the last row. Points must stay below x = 320 and y = 180.
    return image.pixel(static_cast<int>(x * 2), static_cast<int>(360 - y * 2) - 1);
  }
  // The default tolerance is about 15 of 255 levels per channel. Alpha is not compared.
  static bool near(Color a, Color b, float tol = 0.06f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
  }
  // The screen size matches the size passed to renderToImage; at() relies on the 2:1 scale this
  // gives.
  UiWorld ui{{640, 360}};
  engine::Image image;
};

const Color kBg{0x20 / 255.f, 0x28 / 255.f, 0x40 / 255.f};

// The probes follow from anchors and offsets. The panel sits 10 units in from the top-right of
// 320x180, so it spans x 210..310, y 110..170. Its top-left corner arc is centred on (230, 150)
// with radius 20: (211, 169) is about 26.9 units away and cut off, while (235, 168) is past the
// arc and white.
TEST_F(UiRender, PanelsFillsMasksAndGroupsLandOnTheRightPixels) {
  struct Probe {
    Vec2 p;
    Color expected;
    const char* what;
  } probes[] = {
      {{5, 5}, kBg, "background outside every widget"},
      {{30, 20}, {0, 1, 0}, "inside the green box"},
      {{51, 20}, kBg, "just right of the green box"},
      {{260, 140}, {1, 1, 1}, "middle of the rounded panel"},
      {{211, 169}, kBg, "the panel's rounded top-left corner is cut away"},
      {{235, 168}, {1, 1, 1}, "the panel's straight top edge is filled"},
      {{15, 165}, {1, 1, 0}, "filled half of the bar"},
      {{100, 165}, kBg, "empty half of the bar"},
      {{175, 105}, {1, 0, 0}, "radial fill from the top, clockwise: upper-right quarter"},
      {{145, 105}, kBg, "radial fill: upper-left quarter still empty"},
      {{175, 75}, kBg, "radial fill: lower-right quarter still empty"},
      {{30, 90}, {0, 1, 1}, "the wide bar inside its mask"},
      {{60, 90}, kBg, "the wide bar clipped outside its mask"},
      {{290, 30}, kBg, "a canvas group at alpha 0 hides its children"},
  };
  for (const Probe& pr : probes) {
    Color c = at(pr.p.x, pr.p.y);
    EXPECT_TRUE(near(c, pr.expected)) << pr.what << ": got (" << c.r << ", " << c.g << ", " << c.b << ")";
  }
}

TEST_F(UiRender, TextDrawsGlyphsInsideItsBox) {
  int bright = 0, outside = 0;
  // Caption box: x 100..220, y 5..35 canvas units.
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      Color c = image.pixel(x, y);
      // All three channels must be high, so the yellow, cyan, green and red widgets never count;
      // only white text and the white panel pass.
      if (c.r < 0.8f || c.g < 0.8f || c.b < 0.8f) continue;
      float ux = x / 2.f, uy = (360 - y) / 2.f;
      bool inCaption = ux >= 100 && ux <= 220 && uy >= 5 && uy <= 35;
      bool inPanel = ux >= 210 && ux <= 310 && uy >= 110 && uy <= 170;
      if (inCaption) ++bright;
      else if (!inPanel) ++outside;
    }
  EXPECT_GT(bright, 300) << "the word's strokes are drawn";
  // The box covers 120 x 30 units at 4 pixels per square unit, 14400 pixels. The limit is half of
  // that, 7200.
  EXPECT_LT(bright, 120 * 30 * 4 / 2) << "but not as a filled box";
  EXPECT_EQ(outside, 0);
}

// A size mismatch gives -1, which fails both the "equals 0" and the "more than 100" checks, and
// keeps the loop from indexing past the smaller image.
int differingPixels(const engine::Image& a, const engine::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) n += std::memcmp(&a.rgba[i], &b.rgba[i], 4) != 0;
  return n;
}

TEST_F(UiRender, TextDrawsTheSameAfterNewGlyphsAndInANewContext) {
  // The glyph atlas sends new glyphs up as the rows they touched, and keeps
  // its coverage to build the atlas again for a new context.
  auto* caption = ui.find("Canvas/Caption")->getComponent<ui::Text>();
  ASSERT_NE(caption, nullptr);
  caption->setText("ZQJ 42 wavy glyphs");
  ui.step();
  // Kept apart from `image`, which must stay the untouched first render for the comparisons
  // further down.
  engine::Image other = Renderer::current()->renderToImage(640, 360);
  EXPECT_GT(differingPixels(other, image), 100) << "other words, other pixels";
  int strokes = 0;  // bright pixels in the caption's box (canvas x 100..220, y 5..35)
  // Rows count from the top: y = 35 is row 360 - 70 = 290 and y = 5 is row 350. Columns are 100 x
  // 2 to 220 x 2.
  for (int y = 290; y < 350; ++y)
    for (int x = 200; x < 440; ++x) {
      Color c = other.pixel(x, y);
      strokes += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
    }
  EXPECT_GT(strokes, 300) << "the new glyphs reached the GL texture (no letter of them was in the atlas before)";
  caption->setText("MISSION");
  ui.step();
  // The comparison is exact, with no tolerance, so even a slight shift of a glyph would show.
  EXPECT_EQ(differingPixels(Renderer::current()->renderToImage(640, 360), image), 0) << "the first glyphs are intact";
  {
    // The block limits the second context's lifetime: it goes out of scope before the shared
    // context is asked for again.
    auto second = gl::Context::createOffscreen(64, 64);
    ASSERT_TRUE(second);
    EXPECT_EQ(differingPixels(Renderer::current()->renderToImage(640, 360), image), 0) << "in a new context";
  }
  render_test::sharedContext();
}

}  // namespace
