// Placing and moving widgets in screen pixels on phones of different sizes,
// under scaled and turned parents, directly and with a tween.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/Graphic.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// A 1920x1080 reference canvas; the button sits in a frame that may be
// scaled and turned, with a pivot off its centre, and may be turned itself.
std::string scene(Vec2 frameScale, float frameTurn, float buttonTurn = 0) {
  // The raw string is closed and reopened around each number. The button's pivot of 0.25 on a
  // width of 120 lies 30 units from its left edge and 90 from its right, so code that mistook the
  // centre for the pivot would be 30 units out before scaling.
  return R"({"name": "P", "objects": [
    {"name": "Log", "components": [{"type": "EventLog"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}],
     "children": [{"name": "Frame", "transform": {"scale": [)" +
         std::to_string(frameScale.x) + ", " + std::to_string(frameScale.y) + R"(, 1], "rotation": [0, 0, )" +
         std::to_string(frameTurn) + R"(]},
       "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [600, 400],
        "anchoredPosition": [500, 400]}],
       "children": [{"name": "Button", "transform": {"scale": [1.5, 1.5, 1], "rotation": [0, 0, )" +
         std::to_string(buttonTurn) + R"(]}, "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.25, 0.5], "sizeDelta": [120, 60],
         "anchoredPosition": [-100, -50]},
        {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}]}]}]}]}]})";
}

// The pixel a button's pivot is at, found from its drawn corners.
Vec2 pivotPixel(const RectTransform& r) {
  // The pivot is first found in the widget's own space, as the rectangle's lower corner plus a
  // fraction of its size, then mapped to the screen. The third component of 1 makes the matrix
  // apply its translation. This route does not call screenPosition(), so it can serve as a check
  // on it.
  const Rect& rect = r.rect();
  Vec3 p = r.toScreen() * Vec3(rect.min() + r.pivot * rect.size(), 1.f);
  return {p.x, p.y};
}

TEST(ScreenPosition, SetThenGetRoundTripsAndTouchesFindTheMovedWidget) {
  struct Case {
    Vec2 screen;
    Vec2 frameScale;
    float frameTurn;
    float buttonTurn = 0;
  };
  // The cases grow harder: plain canvases at two shapes, uneven scale, even scale with a turn, a
  // portrait screen with a quarter turn, and last uneven scale with both frame and button turned.
  const Case cases[] = {
      {{1280, 720}, {1, 1}, 0},   {{2340, 1080}, {1, 1}, 0},   {{1280, 720}, {2, 0.5f}, 0},
      {{2340, 1080}, {1.5f, 1.5f}, 30}, {{1080, 2340}, {1, 1}, -90}, {{2340, 1080}, {0.8f, 1.2f}, 15, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " scale " << c.frameScale.x << ","
                                    << c.frameScale.y << " turn " << c.frameTurn << " button turn " << c.buttonTurn);
    UiWorld ui(c.screen);
    ASSERT_TRUE(ui.load(scene(c.frameScale, c.frameTurn, c.buttonTurn)));
    auto* button = ui.rect("Canvas/Frame/Button");
    // The getter is compared with the drawn pivot before anything is moved, so a later mismatch
    // points at the setter.
    EXPECT_NEAR(glm::length(button->screenPosition() - pivotPixel(*button)), 0.f, 0.01f) << "read where it is drawn";

    // On a 1280x720 screen the targets are (1024, 216) and (200.5, 570). The half pixel shows that
    // a plain set does not round.
    for (Vec2 target : {Vec2(c.screen.x * 0.8f, c.screen.y * 0.3f), Vec2(200.5f, c.screen.y - 150)}) {
      button->setScreenPosition(target);
      // No step has run since the set, so the new position must be readable at once.
      EXPECT_NEAR(glm::length(button->screenPosition() - target), 0.f, 0.01f) << "read back before the next layout";
      ui.step();
      EXPECT_NEAR(glm::length(button->screenPosition() - target), 0.f, 0.02f) << "and after it";
      EXPECT_NEAR(glm::length(pivotPixel(*button) - target), 0.f, 0.02f) << "drawn there";
      // Just right of the pivot (a quarter of the way along) is on the button.
      EXPECT_EQ(ui.events().raycast(target), ui.find("Canvas/Frame/Button")->getComponent<ui::Image>());
    }
    // The count is taken just before the tap and compared as a difference. The button is then at
    // the second target, so the tap tests touches at a moved place.
    int before = ui.log()->count("click");
    ui.tap(button->screenPosition());
    EXPECT_EQ(ui.log()->count("click"), before + 1);
  }
}

TEST(ScreenPosition, TweenMovesToThePixelOnWholePixelsWhenSnapping) {
  UiWorld ui({2340, 1080});
  ASSERT_TRUE(ui.load(scene({1.25f, 1.25f}, 0)));
  auto* button = ui.rect("Canvas/Frame/Button");
  Vec2 start = button->screenPosition();
  Vec2 target{1700, 250};
  // At the fixture's 60 steps a second, 0.5 s is 30 frames; the 40 steps below leave ten for the
  // tween to settle.
  tween::screenPos(*button, target, 0.5f, true).setEase(Ease::Linear);
  bool sawMiddle = false;
  for (int i = 0; i < 40; ++i) {
    ui.step();
    Vec2 p = button->screenPosition();
    // Each frame on the way is checked, not just the last, because snapping applies to the whole
    // movement.
    EXPECT_NEAR(p.x, std::round(p.x), 0.01f) << "frame " << i;
    EXPECT_NEAR(p.y, std::round(p.y), 0.01f) << "frame " << i;
    // A frame more than 100 pixels from both ends proves a gradual move; a jump straight to the
    // target would leave this false.
    if (glm::length(p - start) > 100 && glm::length(p - target) > 100) sawMiddle = true;
  }
  EXPECT_TRUE(sawMiddle) << "moves over time";
  EXPECT_NEAR(glm::length(button->screenPosition() - target), 0.f, 0.02f);
  EXPECT_EQ(ui.events().raycast(target), ui.find("Canvas/Frame/Button")->getComponent<ui::Image>());
}

}  // namespace
