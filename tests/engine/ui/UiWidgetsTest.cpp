// Buttons, toggles, sliders, the steering wheel, scroll views and text links
// driven by injected fingers, with their scene events wired as in game scenes.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// 1280x720 canvas at scale 1 on a 1280x720 screen.
const char* kControls = R"({"name": "Controls", "objects": [
  {"name": "Log", "components": [{"type": "EventLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [0, 200]},
      {"type": "Image", "cornerRadius": 20},
      {"type": "Button",
       "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}],
       "onPress": [{"target": "Log", "type": "EventLog", "method": "Pressed", "dynamic": true}],
       "onRelease": [{"target": "Log", "type": "EventLog", "method": "Pressed", "dynamic": true}]}],
     "children": [{"name": "Label", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Text", "text": "PLAY", "alignment": "MiddleCenter"}]}]},
    {"name": "Accelerator", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [160, 160],
       "anchoredPosition": [-150, 150]},
      {"type": "Image"}, {"type": "Button"}]},
    {"name": "Wheel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [300, 300],
       "anchoredPosition": [200, 200]},
      {"type": "Image"}, {"type": "SteeringWheel", "maxAngle": 180, "returnSpeed": 360}]},
    {"name": "Boom", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 40], "anchoredPosition": [0, -250]},
      {"type": "Image"},
      {"type": "Slider", "minValue": -1, "maxValue": 1, "value": 0, "handleRect": "Canvas/Boom/Area/Handle",
       "onValueChanged": [{"target": "Log", "type": "EventLog", "method": "Value", "dynamic": true}],
       "onPress": [{"target": "Log", "type": "EventLog", "method": "Pressed", "dynamic": true}],
       "onRelease": [{"target": "Log", "type": "EventLog", "method": "Pressed", "dynamic": true}]}],
     "children": [{"name": "Area", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"name": "Handle", "components": [
        {"type": "RectTransform", "sizeDelta": [40, 0]}, {"type": "Image"}]}]}]}
  ]}]})";

// Googletest builds a new fixture object for each test, so each one loads its own copy of the
// scene and starts with an empty log, an untouched slider at 0 and a centred wheel.
class Controls : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a scene that fails to load shows
  // up here and not as null widgets later on.
  void SetUp() override { ASSERT_TRUE(ui.load(kControls)); }
  UiWorld ui;
};

TEST_F(Controls, ButtonPressesReleasesAndClicksOnceWhenLiftedOverIt) {
  auto* button = ui.find("Canvas/Play")->getComponent<Button>();
  int f = ui.down(ui.centre("Canvas/Play/Label"));  // the label's touch goes to its button
  ui.step();
  EXPECT_TRUE(button->isPressed());
  // onPress and onRelease are both wired to the same Pressed method as dynamic events, so only the
  // passed bool, logged as true or false, tells them apart.
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"press:true"}));
  ui.step(10);
  EXPECT_EQ(ui.log()->calls.size(), 1u) << "holding raises nothing more";
  ui.up(f);
  ui.step();
  EXPECT_FALSE(button->isPressed());
  // The order matters as well as the contents: the release is reported before the click.
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"press:true", "press:false", "click"}));
}

TEST_F(Controls, ButtonLetGoElsewhereOrDisabledDoesNotClick) {
  Vec2 p = ui.centre("Canvas/Play");
  int f = ui.down(p);
  ui.step();
  // Play's centre is 200 units above the middle of the screen, at y = 560, so the finger ends at y
  // = 860. That is past the 720 high screen and over no widget at all.
  ui.drag(f, p, p + Vec2(0, 300), 5);
  ui.up(f);
  ui.step();
  EXPECT_EQ(ui.log()->count("click"), 0);
  EXPECT_EQ(ui.log()->count("press:false"), 1) << "the release still reaches the button";

  ui.log()->calls.clear();
  // The group goes on the button's own object at run time. The log was cleared just before, so the
  // empty check below covers press and release as well as the click.
  ui.find("Canvas/Play")->addComponent<CanvasGroup>()->interactable = false;
  ui.step();
  ui.tap(p);
  EXPECT_TRUE(ui.log()->calls.empty());
}

// A desktop mouse resting on a button lightens and lifts it a little; a
// press shows the pressed face instead; touch screens never hover.
TEST_F(Controls, ButtonUnderARestingMouseIsHighlighted) {
  auto* button = ui.find("Canvas/Play")->getComponent<Button>();
  Graphic* face = ui.find("Canvas/Play")->getComponent<Graphic>();
  Vec2 p = ui.centre("Canvas/Play");
  // A few frames without any pointer give the resting face as a baseline. The later checks only
  // compare against 1, so the exact highlight and press amounts can be retuned without touching
  // this test.
  ui.step(10);
  EXPECT_FLOAT_EQ(face->pressScale, 1.f);
  Input::injectHover(p);
  ui.step(10);
  EXPECT_TRUE(button->isHovered());
  EXPECT_GT(face->tint.r, 1.f);
  EXPECT_GT(face->pressScale, 1.f);
  int f = ui.down(p);
  ui.step(10);
  // The mouse position injected above is still on the button here, so it is the press that ends
  // the hover state, not the mouse leaving.
  EXPECT_FALSE(button->isHovered()) << "a held button shows pressed, not hovered";
  EXPECT_LT(face->tint.r, 1.f);
  EXPECT_LT(face->pressScale, 1.f);
  ui.up(f);
  // The mouse has to move off too. Lifting the finger alone would leave it resting on the button,
  // and the face would go back to highlighted instead of to 1.
  Input::injectHover(p + Vec2(0, 300));
  ui.step(10);
  EXPECT_FALSE(button->isHovered());
  EXPECT_FLOAT_EQ(face->tint.r, 1.f);
  EXPECT_FLOAT_EQ(face->pressScale, 1.f);
  // An empty position stands for no mouse at all, which must leave nothing hovered.
  Input::injectHover(std::nullopt);
  ui.step();
  EXPECT_EQ(ui.events().hovered(), nullptr);
}

TEST_F(Controls, TapWithinOneFrameStillPressesAndClicks) {
  Vec2 p = ui.centre("Canvas/Play");
  int f = ui.down(p);
  // Both events are queued before a single step, so the frame has to work through them in order.
  // Looking only at whether a finger is down at the end of the frame would lose the whole tap.
  ui.up(f);
  ui.step();
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"press:true", "press:false", "click"}));
}

TEST_F(Controls, SliderFollowsTheFingerAndReportsPressAndRelease) {
  auto* slider = ui.find("Canvas/Boom")->getComponent<Slider>();
  // Area is stretched over the whole 400 wide slider centred at x = 640, so the track runs from
  // 440 to 840. A fraction t along it stands for the value -1 + 2t: 0.75 gives 0.5 and 0.1 gives
  // -0.8.
  Rect track = ui.rect("Canvas/Boom/Area")->screenRect();
  auto at = [&](float t) { return Vec2(track.x + track.width * t, track.center().y); };
  // The finger lands at x = 740, while the 40 wide handle at value 0 only covers 620 to 660.
  int f = ui.down(at(0.75f));  // away from the handle: jumps there
  ui.step();
  EXPECT_NEAR(slider->value(), 0.5f, 1e-3f);
  ui.drag(f, at(0.75f), at(0.1f), 4);
  EXPECT_NEAR(slider->value(), -0.8f, 1e-3f);
  // The handle follows the value.
  EXPECT_NEAR(ui.rect("Canvas/Boom/Area/Handle")->screenCenter().x, at(0.1f).x, 0.5f);
  ui.drag(f, at(0.1f), at(-0.5f), 2);
  EXPECT_FLOAT_EQ(slider->value(), -1.f) << "clamped at the end of the track";
  ui.up(f);
  ui.step();
  const auto& calls = ui.log()->calls;
  // Stops the test before front() and calls[1] could read past the end of a short log.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "press:true");
  // The log writes the value in hundredths, so 0.5 appears as 50 and the lower end, -1, as -100.
  EXPECT_EQ(calls[1], "value:50");
  EXPECT_EQ(calls.back(), "press:false");
  // Every finger position before the start of the track clamps to the same -1, so only the first
  // one that gets there may raise an event.
  EXPECT_EQ(ui.log()->count("value:-100"), 1) << "no change, no event";
}

TEST_F(Controls, SliderGrabbedByItsHandleKeepsTheOffset) {
  auto* slider = ui.find("Canvas/Boom")->getComponent<Slider>();
  Vec2 handle = ui.centre("Canvas/Boom/Area/Handle");
  Rect track = ui.rect("Canvas/Boom/Area")->screenRect();
  // The handle reaches 20 units to each side of its centre, so 12 is still on it. Jumping to the
  // finger would move the value by 12 / 400 of a range of 2, which is 0.06, and the exact check
  // for 0 below would catch it.
  int f = ui.down(handle + Vec2(12, 0));  // right part of the handle
  ui.step();
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
  // A quarter of the track is a quarter of the range of 2, so the value rises by 0.5. If the grab
  // offset were lost on the way, the result would be 0.56.
  ui.drag(f, handle + Vec2(12, 0), handle + Vec2(12 + track.width / 4, 0), 3);
  EXPECT_NEAR(slider->value(), 0.5f, 1e-3f);
  ui.up(f);
  ui.step();
}

// Each case taps once on a 300 x 300 slider that has no handle, so its own rect serves as the
// track. The fraction across the slider's direction stays at 0.5 and has no effect on the expected
// value.
TEST(SliderValues, WholeNumbersRangeAndDirection) {
  struct Case {
    const char* direction;
    bool whole;
    Vec2 fraction;  // where the finger goes, fractions of the track
    float expected;
  } cases[] = {
      {"LeftToRight", false, {0.25f, 0.5f}, 2.5f},
      {"LeftToRight", true, {0.27f, 0.5f}, 3.f},
      {"RightToLeft", false, {0.25f, 0.5f}, 7.5f},
      {"BottomToTop", false, {0.5f, 0.9f}, 9.f},
      {"TopToBottom", true, {0.5f, 0.88f}, 1.f},
  };
  for (const Case& c : cases) {
    UiWorld ui;
    // The scene text is spliced together around the direction and the flag. The flag has to be
    // spelled out as true or false because streaming a bool into JSON as a number would change its
    // type.
    ASSERT_TRUE(ui.load(std::string(R"({"name": "S", "objects": [{"name": "Canvas",
      "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
      "children": [{"name": "S", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]},
        {"type": "Image"}, {"type": "Slider", "minValue": 0, "maxValue": 10, "direction": ")") +
                        c.direction + R"(", "wholeNumbers": )" + (c.whole ? "true" : "false") + "}]}]}]}"));
    Rect r = ui.rect("Canvas/S")->screenRect();
    // Fractions count from the left and from the bottom, since y grows upwards. For TopToBottom,
    // 0.88 is therefore 0.12 from the start: 1.2 out of 10, rounded to 1. For RightToLeft, 0.25
    // leaves 0.75 of the range, 7.5.
    ui.tap({r.x + r.width * c.fraction.x, r.y + r.height * c.fraction.y});
    EXPECT_NEAR(ui.find("Canvas/S")->getComponent<Slider>()->value(), c.expected, 1e-3f) << c.direction;
  }
}

TEST_F(Controls, WheelTurnsWithTheFingerAndReturnsToCentre) {
  auto* wheel = ui.find("Canvas/Wheel")->getComponent<SteeringWheel>();
  Vec2 c = ui.centre("Canvas/Wheel");
  // The wheel is 300 across, so 140 from its centre is just inside the rim, where the finger's
  // angle around the centre is well defined.
  Vec2 top = c + Vec2(0, 140);
  int f = ui.down(top);
  ui.step();
  EXPECT_TRUE(wheel->pressed());
  // A quarter turn clockwise: top of the rim to its right side.
  const int n = 9;
  for (int i = 1; i <= n; ++i) {
    // Angles are measured clockwise from the top, hence sine for x and cosine for y. The nine
    // steps are 10 degrees each, going from (0, 140) to (140, 0).
    float a = math::kPi / 2 * i / n;
    ui.move(f, c + Vec2(std::sin(a), std::cos(a)) * 140.f);
    ui.step();
  }
  EXPECT_NEAR(wheel->angle(), 90.f, 0.5f);
  // The steering output is the angle over maxAngle: 90 / 180.
  EXPECT_NEAR(wheel->horizontal(), 0.5f, 0.01f);
  // Positive z rotation is anticlockwise, so 90 degrees clockwise is -90, read back as 270.
  EXPECT_NEAR(ui.find("Canvas/Wheel")->transform().localEulerAngles().z, 270.f, 0.5f) << "the picture turns too";
  ui.step(30);
  EXPECT_NEAR(wheel->horizontal(), 0.5f, 0.01f) << "held still, it stays";
  ui.up(f);
  ui.step(10);  // 360 degrees/s: 60 degrees back in 10 frames
  EXPECT_NEAR(wheel->angle(), 30.f, 0.5f);
  // Only 30 degrees are left, which takes 5 frames at 6 degrees each. The other frames show that
  // the wheel stops at exactly 0 and does not swing through to the other side.
  ui.step(10);
  EXPECT_FLOAT_EQ(wheel->angle(), 0.f);
  EXPECT_FALSE(wheel->pressed());
}

TEST_F(Controls, WheelGrabbedAtTheHubTurnsWithASidewaysDragAndStopsAtFullLock) {
  auto* wheel = ui.find("Canvas/Wheel")->getComponent<SteeringWheel>();
  Vec2 c = ui.centre("Canvas/Wheel");
  // At the exact centre the finger has no angle around the hub, so turning has to come from the
  // sideways movement instead.
  int f = ui.down(c);
  ui.step();
  ui.drag(f, c, c + Vec2(-120, 0), 6);
  EXPECT_LT(wheel->horizontal(), -0.15f) << "left is negative";
  // The finger goes from the left of the hub to below it and then to the lower right, which is
  // anticlockwise all the way, so it keeps pushing to the left. The hub is at (200, 200), so the
  // path also leaves the bottom of the screen, and the wheel must stay held.
  ui.drag(f, c + Vec2(-120, 0), c + Vec2(-120, -600), 20);
  ui.drag(f, c + Vec2(-120, -600), c + Vec2(600, -600), 20);
  EXPECT_FLOAT_EQ(wheel->horizontal(), -1.f) << "held at full lock however far the finger goes";
  ui.up(f);
  ui.step();
}

TEST_F(Controls, TwoFingersHoldTheAcceleratorWhileSteering) {
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  auto* wheel = ui.find("Canvas/Wheel")->getComponent<SteeringWheel>();
  auto* slider = ui.find("Canvas/Boom")->getComponent<Slider>();
  int gas = ui.down(ui.centre("Canvas/Accelerator"));
  ui.step();
  Vec2 c = ui.centre("Canvas/Wheel");
  int steer = ui.down(c + Vec2(0, 140));
  ui.step();
  // A quarter turn in a single step. The check below is loose on purpose of the path: it asks for
  // more than 0.2, or 36 degrees to the right.
  ui.drag(steer, c + Vec2(0, 140), c + Vec2(140, 0), 1);
  EXPECT_TRUE(accel->isPressed());
  EXPECT_TRUE(wheel->pressed());
  EXPECT_GT(wheel->horizontal(), 0.2f);
  // A third finger works the boom at the same time.
  Rect track = ui.rect("Canvas/Boom/Area")->screenRect();
  // The right end of the track, so the value goes to its maximum of 1.
  int boom = ui.down({track.x + track.width, track.center().y});
  ui.step();
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  EXPECT_TRUE(accel->isPressed());
  // The steering finger lifts; the accelerator stays held.
  ui.up(steer);
  // At 6 degrees a frame, 40 frames cover 240 degrees. That is more than the full lock of 180, so
  // the wheel gets back to 0 from any angle.
  ui.step(40);
  EXPECT_FALSE(wheel->pressed());
  EXPECT_FLOAT_EQ(wheel->horizontal(), 0.f);
  EXPECT_TRUE(accel->isPressed());
  // The press is looked up by finger id, so the lift of the steering finger must not disturb the
  // entry of the one on the accelerator.
  EXPECT_EQ(ui.events().pressedBy(gas), accel);
  ui.up(gas);
  ui.up(boom);
  ui.step();
  EXPECT_FALSE(accel->isPressed());
  EXPECT_EQ(ui.events().pressedBy(gas), nullptr);
}

TEST_F(Controls, FocusLossLetsGoOfHeldWidgets) {
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  // The finger id is dropped because this finger is never lifted. Only the loss of focus can end
  // the press.
  ui.down(ui.centre("Canvas/Accelerator"));
  ui.step();
  ASSERT_TRUE(accel->isPressed());
  Input::injectFocus(false);
  ui.step();
  EXPECT_FALSE(accel->isPressed());
}

TEST(Toggles, GroupKeepsOneOnAndReportsChanges) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"name": "T", "objects": [
    {"name": "Log", "components": [{"type": "EventLog"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]},
                                      {"type": "ToggleGroup"}],
     "children": [
      {"name": "A", "components": [{"type": "RectTransform", "anchoredPosition": [-200, 0]}, {"type": "Image"},
        {"type": "Toggle", "isOn": true, "group": "Canvas", "graphic": "Canvas/A/Check",
         "onValueChanged": [{"target": "Log", "type": "EventLog", "method": "Toggled", "dynamic": true}]}],
       "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image",
         "raycastTarget": false}]}]},
      {"name": "B", "components": [{"type": "RectTransform", "anchoredPosition": [200, 0]}, {"type": "Image"},
        {"type": "Toggle", "isOn": false, "group": "Canvas"}]}
     ]}]})"));
  auto* a = ui.find("Canvas/A")->getComponent<Toggle>();
  auto* b = ui.find("Canvas/B")->getComponent<Toggle>();
  // A is on already and is the group's only toggle that is on, so this tap must change nothing and
  // raise nothing.
  ui.tap(ui.centre("Canvas/A"));
  EXPECT_TRUE(a->isOn) << "the only toggle on stays on";
  ui.tap(ui.centre("Canvas/B"));
  EXPECT_TRUE(b->isOn);
  EXPECT_FALSE(a->isOn);
  // The qualifier picks the widget over engine::Image, as both namespaces are imported. The local
  // variable called ui is no obstacle, because a name before :: is never looked up as a variable.
  EXPECT_FALSE(ui.find("Canvas/A/Check")->getComponent<ui::Image>()->enabled()) << "the check mark hides";
  // Only A is wired to the log. A single entry shows that the first tap on A raised no event and
  // that A did report being switched off by B.
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"off"}));
}

// The view is 500 high and the content 2000, hung from its top edge, so anchoredPosition.y runs
// from 0 at the top to 1500 at the bottom. The button sits 20 units below the content's top.
const char* kList = R"({"name": "L", "objects": [
  {"name": "Log", "components": [{"type": "EventLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [{"name": "Scroll", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 500]}, {"type": "Image"}, {"type": "RectMask2D"},
      {"type": "ScrollRect", "content": "Canvas/Scroll/Content", "horizontal": false}],
    "children": [{"name": "Content", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
       "sizeDelta": [0, 2000]}],
      "children": [{"name": "Item", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "sizeDelta": [300, 100], "anchoredPosition": [0, -20]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}]}]}]}]}]}]})";

TEST(ScrollView, DragScrollsGlidesAndSpringsBackWithoutClickingItems) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(kList));
  auto* scroll = ui.find("Canvas/Scroll")->getComponent<ScrollRect>();
  auto* content = ui.rect("Canvas/Scroll/Content");
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-3f) << "starts at the top";

  // A tap on an item clicks it.
  ui.tap(ui.centre("Canvas/Scroll/Content/Item"));
  EXPECT_EQ(ui.log()->count("click"), 1);

  // A drag that starts on the item scrolls instead.
  Vec2 p = ui.centre("Canvas/Scroll/Content/Item");
  // The item's centre is at y = 540, so the drag of 300 ends at 840, outside both the view and the
  // screen. The scroll view has to keep following the finger there.
  int f = ui.down(p);
  ui.step();
  ui.drag(f, p, p + Vec2(0, 300), 6);
  EXPECT_NEAR(content->anchoredPosition.y, 300.f, 0.5f);
  ui.up(f);
  ui.step();
  EXPECT_EQ(ui.log()->count("click"), 1) << "dragging is not a click";
  // Taken one frame after the lift, so the growth checked next can only come from the glide.
  float released = content->anchoredPosition.y;
  ui.step(5);
  EXPECT_GT(content->anchoredPosition.y, released + 10.f) << "glides on after the finger lifts";
  // Four seconds at 60 frames a second, enough for the glide to die out. The velocity must then be
  // exactly 0, not merely small.
  ui.step(240);
  EXPECT_FLOAT_EQ(scroll->velocity().y, 0.f);
  float rest = content->anchoredPosition.y;
  EXPECT_LE(rest, 1500.f + 0.5f) << "never past the bottom once settled";

  // Pulled past the top it stretches less than the finger and springs back.
  scroll->setVerticalNormalizedPosition(1.f);
  ui.step();
  EXPECT_NEAR(content->anchoredPosition.y, 0.f, 0.5f);
  // The centre of the view is at y = 360, well below the item, which is back at 490 to 590. The
  // finger therefore lands on the view's own image.
  p = ui.centre("Canvas/Scroll");
  f = ui.down(p);
  ui.step();
  // The content is at its top already, so pulling down 200 can only stretch it. The two bounds
  // below say that it does move, by more than 20, but by less than the finger did.
  ui.drag(f, p, p - Vec2(0, 200), 4);
  EXPECT_LT(content->anchoredPosition.y, -20.f);
  EXPECT_GT(content->anchoredPosition.y, -200.f);
  ui.up(f);
  ui.step(90);
  EXPECT_NEAR(content->anchoredPosition.y, 0.f, 1.f);

  scroll->setVerticalNormalizedPosition(0.25f);
  ui.step();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-3f);
  // The normalized position counts from the bottom, so 0.25 leaves three quarters of the 1500
  // range above the view: 1125.
  EXPECT_NEAR(content->anchoredPosition.y, 1500.f * 0.75f, 0.5f);
}

TEST(ScrollView, HorizontalContentScrollsSidewaysOnly) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"name": "H", "objects": [{"name": "Canvas",
    "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
    "children": [{"name": "Cells", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 200]}, {"type": "Image"},
      {"type": "ScrollRect", "content": "Canvas/Cells/Content", "vertical": false, "inertia": false}],
     "children": [{"name": "Content", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
       "sizeDelta": [1800, 0]}]}]}]}]})"));
  auto* scroll = ui.find("Canvas/Cells")->getComponent<ScrollRect>();
  auto* content = ui.rect("Canvas/Cells/Content");
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.f, 1e-3f) << "starts at the left edge";
  Vec2 p = ui.centre("Canvas/Cells");
  int f = ui.down(p);
  ui.step();
  // The drag is slanted on purpose, so that its 150 units upwards would show if the vertical axis
  // were not ignored. With inertia off, the content stays at exactly -400 during the 30 frames
  // after the lift.
  ui.drag(f, p, p + Vec2(-400, 150), 8);
  ui.up(f);
  ui.step(30);
  EXPECT_NEAR(content->anchoredPosition.x, -400.f, 0.5f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0.f) << "vertical scrolling is off";
  // The range is the content's width less the view's, 1800 - 600 = 1200, and 400 of it has been
  // scrolled.
  EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 400.f / 1200.f, 1e-3f);
  scroll->setHorizontalNormalizedPosition(1.f);
  ui.step();
  // At 1 the content has moved left by 1200, so its right edge meets the right edge of the view at
  // x = 940.
  EXPECT_NEAR(ui.rect("Canvas/Cells/Content")->screenRect().max().x, ui.rect("Canvas/Cells")->screenRect().max().x, 0.5f)
      << "1 shows the right edge";
}

TEST(TextLinks, TappingALinkRaisesItsName) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"name": "L", "objects": [
    {"name": "Log", "components": [{"type": "EventLog"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
     "children": [{"name": "Legal", "components": [
        {"type": "RectTransform", "sizeDelta": [900, 60]},
        {"type": "Text", "fontSize": 40, "text": "Read our <link=\"privacy\"><color=#3080FF>privacy policy</color></link> first",
         "onLinkClick": [{"target": "Log", "type": "EventLog", "method": "Link", "dynamic": true}]}]}]}]})"));
  auto* text = ui.find("Canvas/Legal")->getComponent<Text>();
  // The layout is asked for at the size of the text's own rect, so that its link boxes match the
  // text on screen.
  const TextLayout& l = text->layout(ui.rect("Canvas/Legal")->rect().size());
  ASSERT_EQ(l.links, (std::vector<std::string>{"privacy"}));
  ASSERT_EQ(l.linkBoxes.size(), 1u);
  Rect screen = ui.rect("Canvas/Legal")->screenRect();
  // Link boxes are measured from the lower left corner of the text's rect. With the canvas at
  // scale 1 a unit is a pixel, so the corner can simply be added.
  Vec2 linkCentre = screen.min() + l.linkBoxes[0].box.center();
  // Same height as the link but at the far left, so only the horizontal position keeps this tap
  // from counting.
  ui.tap({screen.x + 10, linkCentre.y});  // on "Read"
  EXPECT_TRUE(ui.log()->calls.empty());
  ui.tap(linkCentre);
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"link:privacy"}));
}

TEST(TextLinks, AGrownTouchBoxTakesTapsNearTheWordsAndTheNearestLinkWins) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"name": "L", "objects": [
    {"name": "Log", "components": [{"type": "EventLog"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
     "children": [{"name": "Legal", "components": [
        {"type": "RectTransform", "sizeDelta": [1000, 300]},
        {"type": "Text", "fontSize": 30, "linkTouchSize": [0, 120], "alignment": "MiddleCenter",
         "text": "Read our <link=\"privacy\">privacy policy</link> and our <link=\"terms\">terms</link>.",
         "onLinkClick": [{"target": "Log", "type": "EventLog", "method": "Link", "dynamic": true}]}]}]}]})"));
  auto* text = ui.find("Canvas/Legal")->getComponent<Text>();
  const TextLayout& l = text->layout(ui.rect("Canvas/Legal")->rect().size());
  ASSERT_EQ(l.linkBoxes.size(), 2u);
  Rect screen = ui.rect("Canvas/Legal")->screenRect();
  Rect privacy = l.linkBoxes[0].box, terms = l.linkBoxes[1].box;
  // This guards the next taps: with words under 60 high, 50 above their centre is outside them, so
  // a hit there can only come from the grown box.
  ASSERT_LT(privacy.height, 60.f) << "the words alone are far under a thumb";
  // 50 units above the words: inside the grown box only.
  ui.tap(screen.min() + privacy.center() + Vec2(0, 50));
  // The same distance below the other link, so growth is checked both upwards and downwards.
  ui.tap(screen.min() + terms.center() - Vec2(0, 50));
  // Beyond the grown box, and on the plain words between the links.
  ui.tap(screen.min() + privacy.center() + Vec2(0, 70));
  // The touch width is 0, so the box is no wider than the words. 8 units past the end of the link
  // misses, although 40 above the centre would be within the grown height.
  ui.tap(screen.min() + Vec2(privacy.max().x + 8, privacy.center().y + 40));
  // Exactly two entries in this order also prove that the last two taps raised nothing.
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"link:privacy", "link:terms"}));
}

}  // namespace
