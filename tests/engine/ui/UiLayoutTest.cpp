// Canvas scaling, rectangle layout and hit testing across screen shapes.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// Scenes are laid out at chosen screen sizes, then the resulting pixel rectangles are compared
// with hand-worked numbers and probed with raycasts. This function builds the scene for the
// parameterised test, with the canvas's width/height match filled in: a corner widget, a bar along
// the bottom and a backdrop that takes no touches. The RectLayout tests check layoutRect's
// arithmetic on its own and then scale and rotation in a live scene. The last test stacks two
// canvases to settle which graphic gets a touch. Rectangles have their origin at the bottom left,
// so y grows upwards.
std::string cornerScene(float match) {
  return R"({"name": "Layout", "objects": [{"name": "Canvas", "components": [
      {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": )" +
         std::to_string(match) + R"(}],
    "children": [
      {"name": "TopRight", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "sizeDelta": [200, 100], "anchoredPosition": [-20, -20]},
        {"type": "Image"}]},
      {"name": "Backdrop", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "raycastTarget": false}]},
      {"name": "BottomBar", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "sizeDelta": [-20, 80], "anchoredPosition": [0, 0]},
        {"type": "Image"}]}
    ]}]})";
}

// One screen to try. The scale field is the expected result, worked out by hand, and match is the
// setting that should lead to it.
struct AspectCase {
  const char* name;
  Vec2 screen;
  float match;
  float scale;
};

class CanvasAcrossAspects : public ::testing::TestWithParam<AspectCase> {};

TEST_P(CanvasAcrossAspects, AnchoredWidgetsFollowTheirCornersAndTakeTouches) {
  const AspectCase& c = GetParam();
  UiWorld ui(c.screen);
  ASSERT_TRUE(ui.load(cornerScene(c.match)));
  auto* canvas = ui.find("Canvas")->getComponent<Canvas>();
  EXPECT_NEAR(canvas->scale(), c.scale, 1e-3f);
  // Scene sizes are in canvas units; times s they become pixels. The scale comes from the whole
  // screen, even where the safe area is narrower.
  const float s = c.scale, H = c.screen.y;
  // Anchored widgets sit in the safe area (inset at the short ends of a
  // screen wider than 2:1), a backdrop filling the canvas reaches the edges.
  Rect safe = safeAreaFor(c.screen);
  // Holds both ways: 2340x1080 is wider than 2:1 and must be inset, 1280x720 is not and must start
  // at 0. The next check adds that both ends are inset by the same amount.
  EXPECT_EQ(safe.x > 0, c.screen.x > 2 * c.screen.y);
  EXPECT_NEAR(safe.x * 2 + safe.width, c.screen.x, 0.01f);
  Rect back = ui.rect("Canvas/Backdrop")->screenRect();
  EXPECT_NEAR(back.x, 0, 0.01f);
  EXPECT_NEAR(back.width, c.screen.x, 0.01f);

  Rect tr = ui.rect("Canvas/TopRight")->screenRect();
  // The pivot is the top right corner, 20 in from the safe edge, and the widget is 200 wide, so
  // its left edge lies 220 units from that edge. At 1280x720 with scale 2/3 that is 1280 - 146.67
  // = 1133.33. Downwards it is 20 + 100 = 120 units, giving 640.
  EXPECT_NEAR(tr.x, safe.x + safe.width - 220 * s, 0.01f);
  EXPECT_NEAR(tr.y, H - 120 * s, 0.01f);
  EXPECT_NEAR(tr.width, 200 * s, 0.01f);
  EXPECT_NEAR(tr.height, 100 * s, 0.01f);

  Rect bar = ui.rect("Canvas/BottomBar")->screenRect();
  // A sizeDelta of -20 on a stretched axis takes 20 units off the span, and the centred pivot
  // splits them into 10 at each end. At scale 2/3 the bar starts at 6.67 and is 1266.67 wide.
  EXPECT_NEAR(bar.x, safe.x + 10 * s, 0.01f);
  EXPECT_NEAR(bar.width, safe.width - 20 * s, 0.01f);
  EXPECT_NEAR(bar.y, 0, 0.01f);
  EXPECT_NEAR(bar.height, 80 * s, 0.01f);

  EventSystem& es = ui.events();
  Graphic* hit = es.raycast(tr.center());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject()->name(), "TopRight");
  // The backdrop covers this point as well, but its image is no raycast target, so a miss here has
  // to come back as null. The probes sit one or two pixels outside an edge, less than the smallest
  // gap to the screen's border, so they stay on the screen.
  EXPECT_EQ(es.raycast({tr.x - 2, tr.center().y}), nullptr);
  EXPECT_EQ(es.raycast({tr.center().x, tr.y + tr.height + 2}), nullptr);
  ASSERT_NE(es.raycast({bar.x + 1, bar.y + 1}), nullptr);
  EXPECT_EQ(es.raycast({bar.x - 1, bar.y + 1}), nullptr);
  // A touch in the cut-out finds nothing anchored there.
  if (safe.x > 0) EXPECT_EQ(es.raycast({safe.x / 2, bar.y + 1}), nullptr);
}

// Match 0 takes the width ratio, 1 the height ratio, and 0.5 the geometric mean of the two: at
// 2340x1080 the ratios are 1.21875 and 1, and the square root of their product is 1.10397. The
// plain average would be 1.109 and fail. The case names become test names, so they must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasAcrossAspects,
    ::testing::Values(AspectCase{"Reference16x9", {1920, 1080}, 0.5f, 1.f},
                      AspectCase{"Small16x9", {1280, 720}, 0.5f, 2.f / 3.f},
                      AspectCase{"Phone19_5x9MatchHeight", {2340, 1080}, 1.f, 1.f},
                      AspectCase{"Phone19_5x9MatchWidth", {2340, 1080}, 0.f, 2340.f / 1920.f},
                      AspectCase{"Phone19_5x9Blend", {2340, 1080}, 0.5f, 1.1039701f},
                      AspectCase{"Phone20x9Blend", {2400, 1080}, 0.5f, 1.1180340f},
                      AspectCase{"Tablet4x3MatchWidth", {1440, 1080}, 0.f, 0.75f},
                      AspectCase{"Tablet4x3MatchHeight", {1440, 1080}, 1.f, 1.f}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares field by field, so a failure tells which edge or size is off. The checks are not fatal,
// and the test goes on to its next rectangle.
void expectRect(const Rect& got, const Rect& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST(RectLayout, StretchedAnchorsPivotAndOffsetsCombine) {
  Rect parent{100, 50, 800, 600};
  // Centre anchors: size is sizeDelta, the pivot sits at the anchor point.
  Rect r = layoutRect(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 1.f}, {200, 100}, {10, -10});
  // The anchor point is the parent's centre, (500, 350), and the offset moves it to (510, 340).
  // With pivot (0, 1) that is the top left corner, so the bottom edge is 340 - 100 = 240.
  expectRect(r, {510, 240, 200, 100});
  // Stretched horizontally: sizeDelta shrinks the anchor span.
  r = layoutRect(parent, {0.25f, 0.f}, {0.75f, 0.f}, {0.5f, 0.f}, {-40, 30}, {0, 5});
  // The anchors span x from 300 to 700, and 400 - 40 leaves 360. Centred on 500 this starts at
  // 320. Vertically both anchors are at the parent's bottom, so y is 50 + 5.
  expectRect(r, {320, 55, 360, 30});
  // Full stretch with offsets set through offsetMin / offsetMax.
  RectTransform t;
  t.stretch();
  // Set before the offsets, because sizeDelta and anchoredPosition describe the same edges only
  // together with the pivot they were worked out for. An off-centre pivot also shows that it has
  // no effect on the edges asked for.
  t.pivot = {0.3f, 0.7f};
  t.setOffsetMin({10, 20});
  t.setOffsetMax({-30, -40});
  r = layoutRect(parent, t.anchorMin, t.anchorMax, t.pivot, t.sizeDelta, t.anchoredPosition);
  // The parent runs from (100, 50) to (900, 650). Moving its edges by the offsets gives (110, 70)
  // to (870, 610), which is 760 by 540.
  expectRect(r, {110, 70, 760, 540});
}

TEST(RectLayout, TransformScaleAndRotationMoveRectsAndHitAreas) {
  UiWorld ui({1920, 1080});
  ASSERT_TRUE(ui.load(R"({"name": "T", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Panel", "transform": {"scale": [2, 2, 1]}, "components": [
        {"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"}],
       "children": [{"name": "Corner", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "sizeDelta": [50, 40], "anchoredPosition": [10, 10]}, {"type": "Image"}]}]},
      {"name": "Bar", "transform": {"rotation": [0, 0, 90]}, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [400, 20],
         "anchoredPosition": [300, 300]}, {"type": "Image"}]}
    ]}]})"));
  // The panel doubles about its centre (960, 540): 800x600 on screen.
  Rect panel = ui.rect("Canvas/Panel")->screenRect();
  EXPECT_NEAR(panel.x, 560, 0.01f);
  EXPECT_NEAR(panel.width, 800, 0.01f);
  // Its child scales with it: (10, 10) from the panel's corner becomes 20.
  Rect corner = ui.rect("Canvas/Panel/Corner")->screenRect();
  // The doubled panel's left edge is at 960 - 400 = 560, plus 20 for the scaled offset.
  EXPECT_NEAR(corner.x, 580, 0.01f);
  EXPECT_NEAR(corner.y, 540 - 300 + 20, 0.01f);
  EXPECT_NEAR(corner.width, 100, 0.01f);
  // A 400x20 bar turned a quarter is 20 wide and 400 tall.
  Rect bar = ui.rect("Canvas/Bar")->screenRect();
  EXPECT_NEAR(bar.width, 20, 0.01f);
  EXPECT_NEAR(bar.height, 400, 0.01f);
  EventSystem& es = ui.events();
  auto nameAt = [&](Vec2 p) {
    Graphic* g = es.raycast(p);
    return g ? g->gameObject()->name() : std::string("-");
  };
  // The point is 150 above the bar's centre: inside its half length of 200, but far outside the
  // half height of 10 it would have unturned.
  EXPECT_EQ(nameAt({300, 300 + 150}), "Bar");
  EXPECT_EQ(nameAt({300 + 150, 300}), "-");  // where the bar would be unturned
  // This point lies on the panel too, so it also shows that a child is hit before its parent.
  EXPECT_EQ(nameAt(corner.center()), "Corner");
}

TEST(HitTesting, TopmostTargetWinsUnlessGroupsOrMasksLetTouchesThrough) {
  // Screen and reference are the same size, so the probe points below can be read straight from
  // the scene: an anchoredPosition of (-300, 0) from the centre is (200, 500).
  UiWorld ui({1000, 1000});
  ASSERT_TRUE(ui.load(R"({"name": "H", "objects": [
    {"name": "Front", "components": [{"type": "Canvas", "sortOrder": 5,
        "referenceResolution": [1000, 1000]}],
     "children": [
      {"name": "Popup", "components": [{"type": "RectTransform", "sizeDelta": [200, 200],
          "anchoredPosition": [-300, 0]}, {"type": "Image"}]},
      {"name": "Ghost", "components": [{"type": "RectTransform", "sizeDelta": [200, 200],
          "anchoredPosition": [0, 0]}, {"type": "Image", "raycastTarget": false}]},
      {"name": "Faded", "components": [{"type": "RectTransform", "sizeDelta": [200, 200],
          "anchoredPosition": [300, 0]}, {"type": "CanvasGroup", "blocksRaycasts": false}],
       "children": [{"name": "Inner", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
     ]},
    {"name": "Back", "components": [{"type": "Canvas", "sortOrder": 0, "referenceResolution": [1000, 1000]}],
     "children": [
      {"name": "Full", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
          "sizeDelta": [0, 0]}, {"type": "Image"}]},
      {"name": "Above", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.2],
          "sizeDelta": [0, 0]}, {"type": "Image"}]},
      {"name": "Window", "components": [{"type": "RectTransform", "sizeDelta": [100, 100],
          "anchoredPosition": [0, 300]}, {"type": "RectMask2D"}],
       "children": [{"name": "Clipped", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
          {"type": "Image"}]}]}
     ]}
  ]})"));
  EventSystem& es = ui.events();
  auto nameAt = [&](Vec2 p) {
    Graphic* g = es.raycast(p);
    return g ? g->gameObject()->name() : std::string("-");
  };
  // Full lies behind every point, so a touch let through lands there and not on nothing. In the
  // last two cases Clipped spans x 350 to 650 but its mask only 450 to 550: 500 is inside both,
  // 620 only inside the clipped image.
  struct Case {
    Vec2 point;
    const char* expected;
    const char* why;
  } cases[] = {
      {{200, 500}, "Popup", "a higher sort order is on top though it was created first"},
      {{500, 500}, "Full", "a graphic that is no raycast target lets touches through"},
      {{800, 500}, "Full", "a group that does not block raycasts lets touches through"},
      {{500, 100}, "Above", "a later sibling is on top of an earlier one"},
      {{500, 800}, "Clipped", "inside the mask"},
      {{620, 800}, "Full", "outside the mask the clipped child takes no touches"},
  };
  for (const Case& c : cases) EXPECT_EQ(nameAt(c.point), c.expected) << c.why;

  // Hiding the front canvas hands its area to the back one.
  ui.find("Front")->setActive(false);
  ui.step();
  // The same point that Popup took in the first case.
  EXPECT_EQ(nameAt({200, 500}), "Full");
}

}  // namespace
