// Input scripts drive the real UI: buttons, a slider and the wheel, with
// overlapping holds, waits, keys and axes; bad steps fail loudly.
#include <gtest/gtest.h>

#include <fstream>

#include "UiFixture.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// Each script test loads this HUD into a headless world and plays a JSON script through the
// world's ScriptPlayer. The run helper steps the world one frame at a time and calls the test back
// after each step, so a test can record short-lived state or change the scene on a chosen frame.
// Totals such as failures() and the EventLog calls are read once the script is over. The last test
// builds its own world and gets its script through the "play" option. Widget paths, anchors and
// starting values here are what the expected numbers below rest on.
const char* kHud = R"({"name": "Hud", "objects": [
  {"name": "Log", "components": [{"type": "EventLog"}]},
  {"name": "Cart"},
  {"name": "Bay", "transform": {"position": [20, 0, 5]}},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [
    {"name": "Menu", "children": [{"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 100], "anchoredPosition": [0, 300]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}]}]}]},
    {"name": "Panel", "active": false, "components": [{"type": "RectTransform"}]},
    {"name": "Accelerator", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 200],
       "anchoredPosition": [-200, 200]}, {"type": "Image"},
      {"type": "Button",
       "onPress": [{"target": "Log", "type": "EventLog", "method": "Pressed", "dynamic": true}],
       "onRelease": [{"target": "Log", "type": "EventLog", "method": "Pressed", "dynamic": true}]}]},
    {"name": "Wheel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [400, 400],
       "anchoredPosition": [300, 300]}, {"type": "Image"}, {"type": "SteeringWheel"}]},
    {"name": "Boom", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 60], "anchoredPosition": [0, -300]}, {"type": "Image"},
      {"type": "Slider", "minValue": -1, "maxValue": 1, "value": 0}]}
  ]}]})";

class Scripts : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the widgets they
  // look up without checking them for null. The load also steps one frame.
  void SetUp() override { ASSERT_TRUE(ui.load(kHud)); }
  ScriptPlayer& player() { return *ui.world->system<ScriptPlayer>(); }
  // Runs until the script ends (or a frame limit), recording per frame.
  template <class F>
  void run(const std::string& script, F&& eachFrame, int limit = 600) {
    // ASSERT in a void helper returns from the helper only. The calling test carries on, so its
    // clean-up, such as Log::setQuiet(false), is still reached.
    ASSERT_TRUE(player().load(script, "test"));
    // The limit stops a script that never ends from hanging the suite: 600 frames at 1/60 s are
    // ten seconds of game time.
    for (int i = 0; i < limit && player().running(); ++i) {
      // The step comes first, so the callback sees the state the frame left behind, and a change
      // the callback makes can be noticed on the next step at the earliest.
      ui.step();
      eachFrame();
    }
    // Tells a script that ran to its end from one cut off by the frame limit.
    EXPECT_TRUE(player().finished());
  }
  // Two thirds of the HUD's 1920x1080 reference with the same shape, so sizes given in the scene
  // are not screen pixels here.
  UiWorld ui{{1280, 720}};
};

TEST_F(Scripts, DriveButtonsSliderAndWheelWithOverlappingHolds) {
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  auto* wheel = ui.find("Canvas/Wheel")->getComponent<SteeringWheel>();
  auto* slider = ui.find("Canvas/Boom")->getComponent<Slider>();
  // Press and steer are over by the time the script ends, so the callback has to catch the overlap
  // and the peaks while they last.
  bool steeredWhileAccelerating = false;
  float maxSteer = 0, maxBoom = 0;
  // The async hold lasts about 60 frames and lets the next steps start at once. The drag (30), the
  // wait (12) and the slider press (3) take about 45, so the drag falls inside the hold. The
  // closing wait of 30 frames runs past the end of the hold, which the checks on the released
  // button need.
  run(R"([
    {"tap": "Canvas/Menu/Play"},
    {"wait": 2},
    {"hold": "Canvas/Accelerator", "seconds": 1.0, "async": true},
    {"drag": "Canvas/Wheel", "at": [0.5, 0.05], "by": [200, 0], "seconds": 0.5},
    {"waitSeconds": 0.2},
    {"press": "Canvas/Boom", "at": [0.9, 0.5]},
    {"wait": 3},
    {"release": "Canvas/Boom"},
    {"waitSeconds": 0.5}
  ])",
      [&] {
        if (accel->isPressed() && wheel->pressed()) steeredWhileAccelerating = true;
        maxSteer = std::max(maxSteer, wheel->horizontal());
        maxBoom = std::max(maxBoom, slider->value());
      });
  EXPECT_EQ(player().failures(), 0);
  // onPress and onRelease are both wired to Pressed with a dynamic argument, so one hold gives
  // true and then false. The wheel and the slider have no events wired to the log and add nothing.
  EXPECT_EQ(ui.log()->calls, (std::vector<std::string>{"click", "press:true", "press:false"}));
  EXPECT_TRUE(steeredWhileAccelerating);
  EXPECT_GT(maxSteer, 0.2f) << "dragging the rim right steers right";
  // The press lands nine tenths along a slider that runs from -1 to 1: -1 + 0.9 * 2 = 0.8.
  EXPECT_NEAR(maxBoom, 0.8f, 0.01f);
  EXPECT_FALSE(accel->isPressed());
  EXPECT_FLOAT_EQ(wheel->horizontal(), 0.f) << "back at the centre after the script";
}

TEST_F(Scripts, TogetherRunsStepsSideBySideAndDragFromTheHubSteers) {
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  auto* wheel = ui.find("Canvas/Wheel")->getComponent<SteeringWheel>();
  float minSteer = 0;
  bool both = false;
  // This script is an object with a "steps" list, where the other tests pass a bare array; both
  // forms must load. The hold outlasts the drag by 20 frames, so the two have to overlap if they
  // start together.
  run(R"({"steps": [
    {"together": [
      {"hold": "Canvas/Accelerator", "frames": 40},
      {"drag": "Canvas/Wheel", "by": [-200, 0], "frames": 20}
    ]}
  ]})",
      [&] {
        minSteer = std::min(minSteer, wheel->horizontal());
        both = both || (accel->isPressed() && wheel->pressed());
      });
  EXPECT_EQ(player().failures(), 0);
  EXPECT_TRUE(both);
  EXPECT_LT(minSteer, -0.2f);
}

TEST_F(Scripts, KeysAxesTiltAndWaitFor) {
  bool sawEscape = false, sawBack = false;
  float horizontal = 0;
  Vec3 tilt{0, 0, 0};
  run(R"([
    {"key": "Escape"},
    {"axis": "Horizontal", "value": 0.3},
    {"tilt": [0.5, 0, -0.8]},
    {"wait": 1},
    {"log": "checking"},
    {"waitFor": "Canvas/Panel", "timeout": 1}
  ])",
      [&] {
        // A key-down shows only around the frame of the press, so it is gathered with "or". The
        // axis and tilt below are overwritten each frame, so the checks read what was still set at
        // the end of the script.
        sawEscape = sawEscape || Input::getKeyDown("Escape");
        sawBack = sawBack || Input::backPressed();
        horizontal = Input::getAxis("Horizontal");
        tilt = Input::acceleration();
        if (player().frames() == 10) ui.find("Canvas")->transform().find("Panel")->gameObject()->setActive(true);
      });
  EXPECT_EQ(player().failures(), 0);
  EXPECT_TRUE(sawEscape);
  // The script only sends Escape, so this also checks that Escape counts as the back button.
  EXPECT_TRUE(sawBack);
  EXPECT_FLOAT_EQ(horizontal, 0.3f);
  EXPECT_FLOAT_EQ(tilt.x, 0.5f);
  // The panel appears on frame 10, while the one-second timeout would run for about 60 frames, so
  // staying under 20 rules the timeout out.
  EXPECT_LT(player().frames(), 20) << "waitFor ends as soon as the panel shows";
}

TEST_F(Scripts, AKeyIsHeldForItsSecondsOrFrames) {
  struct Case {
    const char* step;
    // Bounds on the number of frames the key reads as down: one by default, the count given in
    // "frames", or seconds times 60, so 0.5 gives about 30.
    int low, high;
  } cases[] = {{R"({"key": "W"})", 1, 2}, {R"({"key": "W", "frames": 5})", 5, 6}, {R"({"key": "W", "seconds": 0.5})", 29, 32}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.step);
    int down = 0;
    // The trailing wait exposes a key that stays down: three extra frames would push each case
    // over its upper bound, for example 1 + 3 = 4 against 2.
    run(std::string("[") + c.step + R"(, {"wait": 3}])", [&] { down += Input::getKey("W") ? 1 : 0; });
    EXPECT_GE(down, c.low);
    EXPECT_LE(down, c.high);
  }
}

TEST_F(Scripts, MissingWidgetsAndBadStepsFailLoudlyButTheRestRuns) {
  Log::Capture capture;
  Log::setQuiet(true);
  run(R"([
    {"tap": "Canvas/Menu/Nope"},
    {"release": "Canvas/Boom"},
    {"waitFor": "Canvas/Never", "timeout": 0.1},
    {"tap": "Canvas/Menu/Play"}
  ])",
      [] {});
  // One failure for each of the first three steps: a path that does not exist, a release without a
  // press, and a wait that runs out after 0.1 s.
  EXPECT_EQ(player().failures(), 3);
  EXPECT_TRUE(capture.contains(LogLevel::Error, "no active object at 'Canvas/Menu/Nope'"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "nothing pressed"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "did not become active"));
  EXPECT_EQ(ui.log()->count("click"), 1) << "the good step after the bad ones still ran";

  // One unknown step is enough for load to refuse a script, even though the step before it is
  // valid. At run time, by contrast, a failing step is counted and the script goes on.
  EXPECT_FALSE(player().load(R"([{"tap": "Canvas/Menu/Play"}, {"jump": 3}])", "bad"));
  EXPECT_FALSE(player().load("[{\"wait\": ", "broken"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "unknown step"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "not valid JSON"));
  Log::setQuiet(false);
}

// Steps that watch the game: each waits on, or holds an input until, a
// state the test brings about on a chosen frame; the frame they end on shows
// they watched it rather than a clock.
TEST_F(Scripts, ConditionsWaitOnTheGameAndHoldAnInputUntilItHolds) {
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  GameObject* menu = ui.find("Canvas/Menu");
  GameObject* cart = ui.find("Cart");
  GameObject* bay = ui.find("Bay");
  GameObject* boom = ui.find("Canvas/Boom");
  struct Case {
    const char* script;
    int changeAt;       // the frame on which the test changes the world
    const char* what;   // what it changes
  } cases[] = {
      {R"([{"waitFor": "Canvas/Menu", "inactive": true, "timeout": 2}])", 12, "hide menu"},
      {R"([{"waitFor": "Canvas/Boom", "field": "Slider.value", "above": 0.5, "timeout": 2}])", 15, "boom 0.8"},
      {R"([{"waitFor": "Canvas/Boom", "field": "Slider.value", "below": -0.5}])", 9, "boom -0.8"},
      {R"([{"waitFor": "Canvas/Boom", "field": "Slider.wholeNumbers", "equals": true}])", 7, "whole numbers"},
      {R"([{"waitFor": "Cart", "near": "Bay", "within": 2, "timeout": 2}])", 11, "cart to bay"},
      {R"([{"waitFor": "Cart", "near": "Bay", "beyond": 30}])", 6, "cart away"},
      {R"([{"waitFor": "Cart", "field": "speed", "below": 1}])", 14, "cart stops"},
      {R"([{"hold": "Canvas/Accelerator", "until": {"object": "Canvas/Menu", "inactive": true}, "timeout": 2}])", 16,
       "hide menu"},
      {R"([{"key": "W", "until": {"object": "Canvas/Boom", "field": "Slider.value", "above": 0.5}}])", 13, "boom 0.8"},
  };
  // The scene is loaded afresh for each case, so a menu hidden or a cart moved by an earlier case
  // cannot meet a later condition too soon. The pointers are looked up again because they must
  // point into the new scene.
  for (auto& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(ui.load(kHud));
    accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
    menu = ui.find("Canvas/Menu");
    cart = ui.find("Cart");
    bay = ui.find("Bay");
    boom = ui.find("Canvas/Boom");
    // Held as a std::string so that the == tests below compare text and not pointers.
    std::string what = c.what;
    int heldFrames = 0, lastFrame = 0;
    run(c.script, [&] {
      int f = player().frames();
      lastFrame = f;
      if (accel->isPressed() || Input::getKey("W")) ++heldFrames;
      if (what == "cart stops") {
        // Rolls at 6 units a second until the change, then stands.
        if (f < c.changeAt) cart->transform().setPosition(cart->transform().position() + Vec3(0.1f, 0, 0));
        return;
      }
      // The other changes happen once, on the chosen frame. None of the conditions holds before
      // it: the slider starts at 0, and the cart starts about 20.6 from the bay, neither within 2
      // nor beyond 30.
      if (f != c.changeAt) return;
      if (what == "hide menu") menu->setActive(false);
      if (what == "boom 0.8") boom->getComponent<Slider>()->setValue(0.8f);
      if (what == "boom -0.8") boom->getComponent<Slider>()->setValue(-0.8f);
      if (what == "whole numbers") boom->getComponent<Slider>()->wholeNumbers = true;
      // 1.5 units beside the bay is inside the "within 2" limit. The "cart away" spot below is
      // about 40.3 from the bay, past the 30 asked for.
      if (what == "cart to bay") cart->transform().setPosition(bay->transform().position() + Vec3(1.5f, 0, 0));
      if (what == "cart away") cart->transform().setPosition(Vec3(-20, 0, 0));
    });
    EXPECT_EQ(player().failures(), 0);
    EXPECT_GE(lastFrame, c.changeAt) << "it waited for the change";
    EXPECT_LE(lastFrame, c.changeAt + 2) << "and ended as soon as it came";
    // Character 3 is the first letter of the step's name, after [{" in the script: h for hold, k
    // for key, w for waitFor. Extra spaces in a script would make these checks be skipped without
    // notice.
    if (c.script[3] == 'h' || c.script[3] == 'k') {
      EXPECT_GE(heldFrames, c.changeAt - 2) << "the input was held while waiting";
      EXPECT_FALSE(accel->isPressed());
      EXPECT_FALSE(Input::getKey("W")) << "and let go once the condition held";
    }
  }
}

TEST_F(Scripts, AConditionThatNeverHoldsTimesOutAndLetsGo) {
  Log::Capture capture;
  Log::setQuiet(true);
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  int held = 0;
  run(R"([
    {"hold": "Canvas/Accelerator", "until": {"object": "Canvas/Panel"}, "timeout": 0.5},
    {"waitFor": "Canvas/Boom", "field": "Slider.value", "above": 0.5, "timeout": 0.25},
    {"waitFor": "Cart", "near": "Bay", "within": 1, "timeout": 0.25},
    {"waitFor": "Canvas/Boom", "field": "Slider.nope", "below": 1},
    {"waitFor": "Canvas/Boom", "field": "Button.interactable", "below": 1},
    {"tap": "Canvas/Menu/Play"}
  ])",
      [&] { held += accel->isPressed() ? 1 : 0; });
  // The five failures are the hold and two waits that time out, a field that Slider lacks, and a
  // component that Boom lacks.
  EXPECT_EQ(player().failures(), 5);
  // 0.5 s at 60 frames a second is 30 frames.
  EXPECT_NEAR(held, 30, 2) << "held for its half-second timeout, then let go";
  EXPECT_FALSE(accel->isPressed());
  EXPECT_TRUE(capture.contains(LogLevel::Error, "'Canvas/Panel' did not become active within"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "Slider.value above 0.5; it did not happen"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "'Cart' within 1 of 'Bay'; it did not happen"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "Slider has no field 'nope'"));
  EXPECT_TRUE(capture.contains(LogLevel::Error, "'Canvas/Boom' has no Button"));
  EXPECT_EQ(ui.log()->count("click"), 1) << "the script went on after each failure";

  // Conditions that load must refuse: a field with no comparison, near with neither within nor
  // beyond, until on a tap, and an until that names its object with "waitFor".
  for (const char* bad : {R"([{"waitFor": "Canvas/Boom", "field": "Slider.value"}])",
                          R"([{"waitFor": "Canvas/Boom", "near": "Canvas/Wheel"}])",
                          R"([{"tap": "Canvas/Boom", "until": {"object": "Canvas/Panel"}}])",
                          R"([{"hold": "Canvas/Boom", "until": {"waitFor": "Canvas/Panel"}}])"})
    EXPECT_FALSE(player().load(bad, "bad")) << bad;
  Log::setQuiet(false);
}

TEST(ScriptFromOption, PlayOptionLoadsTheFile) {
  auto file = std::filesystem::temp_directory_path() / "ui-script-option.json";
  {
    // The inner scope closes the stream, so the whole script is on disk before the world reads it.
    std::ofstream out(file);
    out << R"([{"tapAt": [10, 10]}, {"wait": 1}])";
  }
  EngineConfig c;
  c.contentDir = EXCAVATOR_CONTENT_DIR;
  c.dataDir = std::filesystem::temp_directory_path() / "ui-script-option-data";
  c.options["play"] = {file.string()};
  World world(c);
  auto* player = world.system<ScriptPlayer>();
  ASSERT_NE(player, nullptr);
  // Checked before the first step: constructing the world with the option is enough to load and
  // start the script.
  EXPECT_TRUE(player->running());
  for (int i = 0; i < 5; ++i) world.step(1.0 / 60.0);
  EXPECT_TRUE(player->finished());
  EXPECT_EQ(player->failures(), 0);
  std::filesystem::remove(file);
}

}  // namespace
