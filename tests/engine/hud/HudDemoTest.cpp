// The HUD demo scene (content/scenes/HudDemo.json) run headless for a few
// seconds, and rendered offscreen to build/hud/HudDemo.png for eyes.
#include <gtest/gtest.h>

#include <set>

#include "engine/Log.h"
#include "engine/hud/MiniMap.h"
#include "engine/hud/OffScreenIndicator.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiFixture.h"
#include "support/GLTestSupport.h"

using namespace engine;
using namespace engine::hud;
using ui_test::UiWorld;

namespace {

const std::string kScene = std::string(EXCAVATOR_CONTENT_DIR) + "/scenes/HudDemo.json";

TEST(HudDemo, LoadsAndRunsWithTheMapFollowingTheMovingMachine) {
  // Opened before the world so that errors logged while the scene loads are counted at the end
  // too.
  Log::Capture log;
  UiWorld ui({1920, 1080});
  ASSERT_TRUE(ui.world->loadSceneFile(kScene));
  ui.step();
  auto* map = ui.find("HUD/MiniMap Frame/MiniMap")->getComponent<MiniMap>();
  ASSERT_NE(map, nullptr);
  GameObject* machine = ui.find("Excavator");
  // Read after the first frame, so the distance checked below is covered in the 120 frames that
  // follow.
  Vec3 start = machine->transform().position();
  ui.step(120);
  EXPECT_GT(glm::length(machine->transform().position() - start), 3.f) << "the target drives its loop";
  auto* truck = ui.find("Dumper Truck")->getComponent<MiniMapItem>();
  GameObject* icon = map->iconFor(*truck);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->activeSelf());
  // The icon stands where the map says the truck is, seen from the moving machine.
  Vec2 want = map->worldToMap(ui.find("Dumper Truck")->transform().position());
  Vec2 got = icon->getComponent<ui::RectTransform>()->anchoredPosition;
  EXPECT_NEAR(got.x, want.x, 0.5f);
  EXPECT_NEAR(got.y, want.y, 0.5f);

  auto* ind = OffScreenIndicator::instance();
  ASSERT_NE(ind, nullptr);
  EXPECT_EQ(ind->markedCount(), 2);
  EXPECT_TRUE(ind->stateOf(&ui.find("Dumper Truck")->transform()).onScreen);
  OffScreenIndicator::State flag = ind->stateOf(&ui.find("Flag")->transform());
  EXPECT_TRUE(flag.visible);
  EXPECT_FALSE(flag.onScreen) << "the flag is behind the camera's left";
  // Positions count from the canvas's left edge, so anything under half the width lies on the left
  // side.
  EXPECT_LT(flag.position.x, ind->canvas()->size().x * 0.5f);
  EXPECT_GT(flag.distance, 60.f);
  // back() is reached only when an error was counted, so it isn't called on an empty list.
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.count(LogLevel::Error) ? log.entries().back().message : "");
}

// Null when no GL context can be had, in which case the render test skips itself.
gl::Context* context() { return render_test::sharedContext(); }

TEST(HudDemo, RendersTheMapAndTheMarkers) {
  if (!context()) GTEST_SKIP() << "no GL context";
  Log::Capture log;
  UiWorld ui({1280, 720});
  ASSERT_TRUE(ui.world->loadSceneFile(kScene));
  ui.step(30);
  engine::Image img = Renderer::current()->renderToImage(1280, 720);
  ASSERT_FALSE(img.empty());
  auto out = std::filesystem::path(EXCAVATOR_BINARY_DIR) / "hud" / "HudDemo.png";
  // The folder may not exist yet in a fresh build tree, and the picture is written straight into
  // it.
  std::filesystem::create_directories(out.parent_path());
  ASSERT_TRUE(img.savePng(out));
  // The map's ground view is a picture, not a flat fill: the dig site, the
  // pile and the truck show in it.
  ui::Rect r = ui.rect("HUD/MiniMap Frame/MiniMap")->screenRect();
  std::set<uint32_t> colours;
  // Samples every third pixel of the middle 60 percent of the map, which keeps the frame and its
  // border out of the count.
  for (int y = int(r.y + r.height * 0.2f); y < int(r.y + r.height * 0.8f); y += 3)
    for (int x = int(r.x + r.width * 0.2f); x < int(r.x + r.width * 0.8f); x += 3) {
      // The rectangle counts y from the bottom and the image counts rows from the top; with 720
      // rows, y = 0 is row 719.
      Color c = img.pixel(x, 719 - y);
      // Each channel is cut to 16 levels and the three are packed into 12 bits, so 0.5 becomes 7
      // and slight differences in shade do not pass for new colours.
      colours.insert(uint32_t(c.r * 15) << 8 | uint32_t(c.g * 15) << 4 | uint32_t(c.b * 15));
    }
  EXPECT_GT(colours.size(), 6u);
  // The flag's red arrow on the left edge.
  auto* ind = OffScreenIndicator::instance();
  OffScreenIndicator::State flag = ind->stateOf(&ui.find("Flag")->transform());
  // Marker positions are in canvas units and the image is in pixels: at a scale of 0.5, a marker
  // at x = 40 would be looked up at pixel 20.
  float scale = ind->canvas()->scale();
  Color c = img.pixel(int(flag.position.x * scale), 719 - int(flag.position.y * scale));
  EXPECT_GT(c.r, 0.8f);
  EXPECT_LT(c.g, 0.4f);
  EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.count(LogLevel::Error) ? log.entries().back().message : "");
}

}  // namespace
