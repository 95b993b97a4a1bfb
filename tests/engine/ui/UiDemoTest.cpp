// The demo canvas (content/scenes/UiDemo.json) played by an input script, and
// rendered at phone, tablet and desktop shapes.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/ui/Text.h"
#include "support/GLTestSupport.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// Both paths are built from directories set at build time, so the test does not depend on where it
// is started.
const std::string kScene = std::string(EXCAVATOR_CONTENT_DIR) + "/scenes/UiDemo.json";
const std::string kScript = std::string(EXCAVATOR_SOURCE_DIR) + "/tests/engine/ui/UiDemoScript.json";

TEST(UiDemo, TheDemoScriptDrivesEveryKindOfWidget) {
  UiWorld ui({2340, 1080});
  ASSERT_TRUE(ui.world->loadSceneFile(kScene));
  // One frame runs before the script is loaded, so its first gesture does not meet a scene that
  // has yet to be stepped.
  ui.step();
  auto* player = ui.world->system<ScriptPlayer>();
  ASSERT_TRUE(player->loadFile(kScript));
  // The widgets are looked up once and their pointers kept for the whole run, so the paths must
  // match the scene file and the script must not destroy these objects.
  auto* status = ui.find("Canvas/Status")->getComponent<Text>();
  auto* volume = ui.find("Canvas/Menu/Volume")->getComponent<Slider>();
  auto* boom = ui.find("Canvas/Boom")->getComponent<Slider>();
  auto* wheel = ui.find("Canvas/Wheel")->getComponent<SteeringWheel>();
  auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
  auto* sound = ui.find("Canvas/Menu/Sound/Box")->getComponent<Toggle>();
  auto* levels = ui.find("Canvas/Levels")->getComponent<ScrollRect>();
  std::vector<std::string> statuses;
  // The extremes are gathered during the run because the wheel is back at rest by the end.
  // Starting from 0, they notice only steering to the positive side and a boom moved below zero.
  float maxSteer = 0, minBoom = 0;
  bool steerWithGas = false;
  bool back = false;
  // The limit of 1200 frames is 20 seconds at the fixture's step, enough to end the loop if the
  // script hangs.
  for (int i = 0; i < 1200 && player->running(); ++i) {
    ui.step();
    // Only changes are stored, so the list is the order of messages however long each was shown.
    // The same text set twice in a row appears once.
    if (statuses.empty() || statuses.back() != status->text) statuses.push_back(status->text);
    maxSteer = std::max(maxSteer, wheel->horizontal());
    minBoom = std::min(minBoom, boom->value());
    // Both must be pressed in the same frame, which takes two fingers at once; one after the other
    // would not count.
    steerWithGas = steerWithGas || (wheel->pressed() && accel->isPressed());
    // Back is sampled on each frame, so a press that is over by the end is still noticed.
    back = back || Input::backPressed();
  }
  // The loop also ends at its frame limit, so this separates a completed script from one that ran
  // out of time.
  ASSERT_TRUE(player->finished());
  EXPECT_EQ(player->failures(), 0);
  EXPECT_EQ(statuses, (std::vector<std::string>{"Tap PLAY, steer, work the boom", "Let's dig!", "Sound switched",
                                                "terms", "Level 4 chosen"}));
  EXPECT_FALSE(sound->isOn);
  EXPECT_GT(volume->value(), 0.6f);
  EXPECT_LT(levels->verticalNormalizedPosition(), 0.99f) << "the list scrolled";
  EXPECT_TRUE(steerWithGas);
  EXPECT_GT(maxSteer, 0.2f);
  EXPECT_LT(minBoom, -0.3f);
  EXPECT_TRUE(back);
  // Together with the maximum above, this shows that the wheel turned and then returned to its
  // centre when released.
  EXPECT_FLOAT_EQ(wheel->horizontal(), 0.f);
}

gl::Context* context() { return render_test::sharedContext(); }

// Writes the demo at several screen shapes beside the build (for eyes) and
// checks each is drawn edge to edge with its corner widgets in place.
TEST(UiDemo, RendersAtEveryScreenShape) {
  if (!context()) GTEST_SKIP() << "no GL context";
  {
    // The probe world supplies the resource directories that the lookup searches. Its block ends
    // before the loop, so it is gone when the first rendered world is made.
    UiWorld probe;
    // The asset generator runs with every build; without its sprites the
    // demo has nothing to show.
    ASSERT_FALSE(Resources::locate(typeid(Sprite), "UI/Vignette").empty())
        << "the generated sprite UI/Vignette is in neither " << EXCAVATOR_CONTENT_DIR << "/resources nor "
        << EXCAVATOR_BINARY_DIR << "/generated/resources (build generate_assets)";
  }
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {{"16x9", 1920, 1080}, {"19_5x9", 2340, 1080}, {"4x3", 1440, 1080}};
  for (const Shape& s : shapes) {
    // The layout gets the same size as the image rendered below, so widget positions and image
    // pixels share one scale.
    UiWorld ui({static_cast<float>(s.w), static_cast<float>(s.h)});
    ASSERT_TRUE(ui.world->loadSceneFile(kScene));
    ui.step(2);
    // The engine:: prefix is needed because the UI widget of the same name is also visible here.
    engine::Image img = Renderer::current()->renderToImage(s.w, s.h);
    ASSERT_EQ(img.width, s.w);
    // The picture is saved before the colour and position checks, so it can be looked at when one
    // of them fails.
    img.savePng(std::string(EXCAVATOR_BINARY_DIR) + "/ui-demo-" + s.name + ".png");
    // The background reaches every corner; the pause button sits top-right.
    for (auto [x, y] : {std::pair{2, s.h - 3}, std::pair{s.w - 3, s.h - 3}}) {
      // The samples lie just inside the edges: at 1920x1080 they are (2, 1077) and (1917, 1077). A
      // background that stops short at a wider or narrower shape would miss them.
      Color c = img.pixel(x, y);
      // The three channels are added, so the limit of 0.8 means an average of about 0.27.
      EXPECT_LT(c.r + c.g + c.b, 0.8f) << s.name << ": dark background at the corner";
    }
    // Positions count from the bottom left. At 1440x1080 the centre must lie beyond x 1224 and y
    // 918.
    Vec2 pause = ui.centre("Canvas/TopBar/Pause");
    EXPECT_GT(pause.x, s.w * 0.85f) << s.name;
    EXPECT_GT(pause.y, s.h * 0.85f) << s.name;
    Rect wheel = ui.rect("Canvas/Wheel")->screenRect();
    Rect levels = ui.rect("Canvas/Levels")->screenRect();
    EXPECT_GE(wheel.x, 0.f) << s.name;
    // The top edges are compared: the wheel must not reach higher than the level list.
    EXPECT_LE(wheel.y + wheel.height, levels.y + levels.height) << s.name;
  }
}

}  // namespace
