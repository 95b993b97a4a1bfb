// World-space canvases: touches that reach their widgets through the camera
// (behind screen canvases, nearest first, switchable at run time), and
// offscreen renders where a panel stands in the 3D scene, shrinks with
// distance, hides behind nearer geometry and follows the object it hangs on.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "support/GLTestSupport.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

std::string vec3(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A 2 m x 1 m sign (200 x 100 units at 0.01) with a backing panel, a button
// right of its centre and a slider along its bottom; a screen canvas with a
// button over the whole screen, off until a test turns it on.
std::string touchScene(Vec3 signAt, Vec3 signTurn) {
  return R"({"name": "W", "objects": [
  {"name": "Log", "components": [{"type": "EventLog"}]},
  {"name": "ScreenLog", "components": [{"type": "EventLog"}]},
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Bike Camera", "transform": {"position": [4, 0, 0], "rotation": [0, -20, 0]},
   "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Sign", "transform": {"position": )" + vec3(signAt) + R"(, "rotation": )" + vec3(signTurn) +
         R"(, "scale": [0.01, 0.01, 0.01]},
   "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
   "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": "#203040"}]},
    {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [60, 40], "anchoredPosition": [50, 20]},
      {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}]}]},
    {"name": "Slider", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
        "pivot": [0.5, 0], "sizeDelta": [-40, 20], "anchoredPosition": [0, 5]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "handleRect": "Sign/Slider/Handle"}],
     "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [10, 0]}, {"type": "Image"}]}]}
  ]},
  {"name": "Hud", "components": [{"type": "Canvas", "enabled": false, "referenceResolution": [1280, 720]}],
   "children": [{"name": "Pause", "components": [{"type": "RectTransform", "sizeDelta": [1280, 720]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "ScreenLog", "type": "EventLog", "method": "Clicked"}]}]}]}
]})";
}

// Where a point of the sign (units from its centre, its own plane) is on
// screen, worked out from the sign's Transform alone.
Vec2 projected(const UiWorld& ui, Vec2 signUnits, Camera* cam = nullptr) {
  Transform& sign = ui.find("Sign")->transform();
  Vec3 world = sign.transformPoint(Vec3(signUnits, 0.f));
  if (!cam) cam = Camera::main();
  return Vec2(cam->worldToScreenPoint(world));
}

const Vec2 kButton{50, 20};  // the button's centre, units from the sign's centre
const Vec2 kBeside{-50, 20};  // on the panel, clear of the button
const Vec2 kOffSign{-150, 0};  // past the sign's left edge

TEST(WorldCanvasTouch, TapsHitTheButtonThroughTheCameraAtAnyPlacement) {
  struct Case {
    const char* what;
    Vec3 at, turn;
  };
  const Case cases[] = {
      {"facing, 5 m ahead", {0, 0, 5}, {0, 0, 0}},
      {"far off to the left", {-6, 1, 14}, {0, 0, 0}},
      {"turned 35 deg and tilted", {0.5f, -0.3f, 4}, {20, 35, 0}},
      {"rolled", {0, 0, 3}, {0, 0, 30}},
      {"seen from behind", {0, 0, 5}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiWorld ui;
    ASSERT_TRUE(ui.load(touchScene(c.at, c.turn)));
    ui_test::EventLog* log = ui.log();
    Vec2 button = projected(ui, kButton);
    // The widget reports where it is on screen the same way.
    EXPECT_NEAR(glm::length(ui.centre("Sign/Button") - button), 0.f, 0.5f);

    ui.tap(button);
    EXPECT_EQ(log->count("click"), 1) << "at " << button.x << "," << button.y;

    Vec2 beside = projected(ui, kBeside);
    EXPECT_NE(ui.events().raycast(beside), nullptr) << "the panel is under it";
    ui.tap(beside);
    EXPECT_EQ(log->count("click"), 1);

    Vec2 off = projected(ui, kOffSign);
    EXPECT_FALSE(ui.events().isPointerOverUi(off));
    ui.tap(off);
    EXPECT_EQ(log->count("click"), 1);
  }
}

TEST(WorldCanvasTouch, LiftingOffTheButtonDoesNotClick) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(touchScene({0, 0, 5}, {0, 0, 0})));
  int f = ui.down(projected(ui, kButton));
  ui.step();
  EXPECT_NE(ui.events().pressedBy(f), nullptr);
  ui.drag(f, projected(ui, kButton), projected(ui, kBeside), 4);
  ui.up(f);
  ui.step();
  EXPECT_EQ(ui.log()->count("click"), 0);
}

TEST(WorldCanvasTouch, AScreenCanvasOverTheSamePointTakesTheTap) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(touchScene({0, 0, 5}, {0, 0, 0})));
  ui.find("Hud")->getComponent<Canvas>()->setEnabled(true);
  ui.step();
  ui.tap(projected(ui, kButton));
  EXPECT_EQ(ui.log("ScreenLog")->count("click"), 1);
  EXPECT_EQ(ui.log()->count("click"), 0);
}

TEST(WorldCanvasTouch, TheNearestWorldCanvasWinsWhateverItsOrder) {
  struct Case {
    bool nearFirst;
    int farSortOrder;
  };
  for (Case c : {Case{true, 10}, Case{false, 10}, Case{true, -10}, Case{false, -10}}) {
    SCOPED_TRACE(testing::Message() << (c.nearFirst ? "near" : "far") << " canvas enabled first, far sort order "
                                    << c.farSortOrder);
    bool nearFirst = c.nearFirst;
    UiWorld ui;
    ASSERT_TRUE(ui.load(touchScene({0, 0, 5}, {0, 0, 0})));
    // A copy of the sign 2 m further back.
    GameObject* sign = ui.find("Sign");
    GameObject* far = engine::instantiate(sign);
    far->setName("Far");
    far->getComponent<Canvas>()->sortOrder = c.farSortOrder;
    far->transform().setPosition({0, 0, 7});
    if (!nearFirst) {
      sign->setActive(false);
      ui.step();
      sign->setActive(true);
    }
    ui.step();
    Vec2 p = projected(ui, kButton);
    Graphic* hit = ui.events().raycast(p);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject()->parent(), sign);
    // Beside the near button the far button shows through nothing: the
    // near sign's panel covers it.
    Graphic* panel = ui.events().raycast(projected(ui, kBeside));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameObject()->name(), "Panel");
    EXPECT_EQ(panel->gameObject()->parent(), sign);
  }
}

TEST(WorldCanvasTouch, AWorldCameraSetFromCodeCastsTheRays) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(touchScene({2, 0, 6}, {0, -20, 0})));
  Camera* bike = ui.find("Bike Camera")->getComponent<Camera>();
  ui.find("Sign")->getComponent<Canvas>()->setWorldCamera(bike);
  Vec2 throughMain = projected(ui, kButton);
  Vec2 throughBike = projected(ui, kButton, bike);
  ASSERT_GT(glm::length(throughMain - throughBike), 100.f) << "the two views must differ for this to tell";
  ui.tap(throughMain);
  EXPECT_EQ(ui.log()->count("click"), 0);
  ui.tap(throughBike);
  EXPECT_EQ(ui.log()->count("click"), 1);
  // Without its camera the canvas takes no touches at all.
  bike->setEnabled(false);
  ui.step();
  EXPECT_FALSE(ui.events().isPointerOverUi(throughBike));
}

TEST(WorldCanvasTouch, SwitchingModesAtRunTimeMovesWhereTouchesLand) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(touchScene({-3, 1, 6}, {0, 0, 0})));
  auto* canvas = ui.find("Sign")->getComponent<Canvas>();
  canvas->referenceResolution = {1280, 720};
  Vec2 inWorld = projected(ui, kButton);
  // On the screen the canvas fills it and the button sits right of centre.
  Vec2 onScreen = Vec2(640, 360) + kButton;
  ASSERT_GT(glm::length(inWorld - onScreen), 100.f);

  canvas->setWorldSpace(false);
  ui.step();
  ui.tap(inWorld);
  EXPECT_EQ(ui.log()->count("click"), 0);
  ui.tap(onScreen);
  EXPECT_EQ(ui.log()->count("click"), 1);

  canvas->setRenderMode(RenderMode::WorldSpace);
  ui.step();
  ui.tap(onScreen);
  EXPECT_EQ(ui.log()->count("click"), 1);
  ui.tap(inWorld);
  EXPECT_EQ(ui.log()->count("click"), 2);
}

TEST(WorldCanvasTouch, ASliderOnATurnedSignFollowsTheFingerAlongIt) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(touchScene({0, 0, 4}, {0, 40, 0})));
  auto* slider = ui.find("Sign/Slider")->getComponent<Slider>();
  // The slider's track runs from -80 to 80 units, 15 units up from the centre line's -50.
  Vec2 handle = projected(ui, {0, -35});
  Vec2 nearRightEnd = projected(ui, {40, -35});  // three quarters along
  Vec2 leftEnd = projected(ui, {-90, -35});       // past the start
  int f = ui.down(handle);
  ui.step();
  ui.drag(f, handle, nearRightEnd, 5);
  EXPECT_NEAR(slider->value(), 0.75f, 0.03f);
  ui.drag(f, nearRightEnd, leftEnd, 5);
  EXPECT_NEAR(slider->value(), 0.f, 1e-4f);
  ui.up(f);
  ui.step();
}

// ---- offscreen renders -------------------------------------------------------

gl::Context* context(std::string* why) { return render_test::sharedContext(why); }

constexpr int kW = 640, kH = 360;

// A black world seen from the origin down +z: a green 2 m x 1 m sign, a red
// box and a grey "bike" carrying a yellow name tag 1.2 m over it (both out of
// sight behind the camera until a test brings them in), and a small inset
// camera in the bottom-left corner.
const char* kRenderScene = R"({"name": "R", "objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "components": [{"type": "Camera", "fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}]},
  {"name": "Inset", "components": [{"type": "Camera", "fieldOfView": 60, "depth": 1, "rect": [0, 0, 0.25, 0.25],
     "clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1]}]},
  {"name": "Sign", "transform": {"position": [0, 0, 5], "scale": [0.01, 0.01, 0.01]},
   "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Canvas", "renderMode": 1}],
   "children": [{"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
      "sizeDelta": [0, 0]}, {"type": "Image", "color": "#00FF00"}]}]},
  {"name": "Box", "transform": {"position": [0.3, 0, -10]},
   "components": [{"type": "MeshFilter", "mesh": "Box", "params": {"size": [0.5, 0.5, 0.5]}},
     {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [1, 0, 0]}}]}]},
  {"name": "Bike", "transform": {"position": [-2, -1, -20]},
   "components": [{"type": "MeshFilter", "mesh": "Box", "params": {"size": [0.6, 0.6, 1.5]}},
     {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [0.5, 0.5, 0.5]}}]}],
   "children": [{"name": "Tag", "transform": {"position": [0, 1.2, 0], "scale": [0.01, 0.01, 0.01]},
     "components": [{"type": "RectTransform", "sizeDelta": [120, 40]}, {"type": "Canvas", "renderMode": "WorldSpace"}],
     "children": [{"name": "Name", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}, {"type": "Image", "color": "#FFFF00"}]}]}]}
]})";

class WorldCanvasRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!context(&why)) GTEST_SKIP() << "no GL context: " << why;
    ASSERT_TRUE(ui.load(kRenderScene));
    main = Camera::main();
    ASSERT_NE(main, nullptr);
  }
  void render() {
    ui.step();
    image = Renderer::current()->renderToImage(kW, kH);
    ASSERT_EQ(image.width, kW);
    if (const char* out = std::getenv("UI_RENDER_PNG")) image.savePng(out);
  }
  // The image pixel (rows from the top) a world point lands on in the main view.
  glm::ivec2 pixelOf(Vec3 world) const {
    Vec3 v = main->worldToViewportPoint(world);
    return {int(v.x * kW), int((1.f - v.y) * kH)};
  }
  Color at(Vec3 world) const {
    glm::ivec2 p = pixelOf(world);
    return image.pixel(p.x, p.y);
  }
  static bool near(Color a, Color b, float tol = 0.08f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
  }
  // Green pixels along an image row.
  int greenRun(int row) const {
    int n = 0;
    for (int x = 0; x < kW; ++x) n += near(image.pixel(x, row), kGreen) ? 1 : 0;
    return n;
  }

  static constexpr Color kGreen{0, 1, 0, 1};
  static constexpr Color kBlack{0, 0, 0, 1};
  UiWorld ui{{kW, kH}};
  Camera* main = nullptr;
  engine::Image image;
};

TEST_F(WorldCanvasRender, ThePanelStandsWhereItIsProjectedAndShrinksWithDistance) {
  struct Case {
    float z;
    float yaw;
  };
  // Seen from the back it is drawn just the same.
  const Case cases[] = {{5, 0}, {10, 0}, {5, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.z << " m, turned " << c.yaw);
    Transform& sign = ui.find("Sign")->transform();
    sign.setPosition({0, 0, c.z});
    sign.setEulerAngles({0, c.yaw, 0});
    render();
    EXPECT_TRUE(near(at({0, 0, c.z}), kGreen));
    EXPECT_TRUE(near(at({0.9f, 0.4f, c.z}), kGreen)) << "near the top-right corner";
    EXPECT_TRUE(near(at({1.1f, 0, c.z}), kBlack)) << "past the right edge";
    EXPECT_TRUE(near(at({0, 0.6f, c.z}), kBlack)) << "over the top edge";
    // 2 m across: as wide as the projection of 2 m at that distance.
    int expected = pixelOf({1, 0, c.z}).x - pixelOf({-1, 0, c.z}).x;
    EXPECT_NEAR(greenRun(kH / 2), expected, 3);
  }
}

TEST_F(WorldCanvasRender, ANearerBoxHidesPartOfIt) {
  ui.find("Box")->transform().setPosition({0.3f, 0, 3});
  render();
  EXPECT_TRUE(near(at({0.3f, 0, 2.75f}), {1, 0, 0, 1})) << "the box in front";
  EXPECT_TRUE(near(at({-0.6f, 0, 5}), kGreen)) << "the panel beside it";
  // The panel is drawn after the scene, so only the depth test keeps it off
  // the box; a box behind the sign is covered by it.
  ui.find("Box")->transform().setPosition({0.3f, 0, 7});
  render();
  EXPECT_TRUE(near(at({0.3f, 0, 6.75f}), kGreen)) << "over the box behind it";
}

TEST_F(WorldCanvasRender, OnlyItsOwnCameraDrawsIt) {
  // The inset (bottom-left quarter) sees the same view, small.
  auto insetPixel = [&](Vec3 world) {
    Vec3 v = main->worldToViewportPoint(world);
    return glm::ivec2(int(v.x * kW / 4), kH - 1 - int(v.y * kH / 4));
  };
  render();
  glm::ivec2 p = insetPixel({0, 0, 5});
  EXPECT_TRUE(near(image.pixel(p.x, p.y), {0, 0, 1, 1})) << "the inset shows its background";
  EXPECT_TRUE(near(at({0, 0.4f, 5}), kGreen));

  ui.find("Sign")->getComponent<Canvas>()->setWorldCamera(ui.find("Inset")->getComponent<Camera>());
  render();
  EXPECT_TRUE(near(image.pixel(p.x, p.y), kGreen)) << "now the inset draws it";
  EXPECT_TRUE(near(at({0, 0.4f, 5}), kBlack)) << "and the main view does not";
}

TEST_F(WorldCanvasRender, ANameTagFollowsTheObjectItHangsOn) {
  ui.find("Sign")->setActive(false);
  ui.find("Inset")->setActive(false);
  GameObject* bike = ui.find("Bike");
  const Color yellow{1, 1, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  // Rides left to right across the view, a frame at a time.
  Vec3 start{-2.5f, -1, 8}, end{2.5f, -1, 9};
  const int frames = 30;
  Vec3 previous = start;
  for (int i = 0; i <= frames; ++i) {
    Vec3 pos = start + (end - start) * (float(i) / frames);
    bike->transform().setPosition(pos);
    if (i % 10 != 0) {
      ui.step();
      continue;
    }
    SCOPED_TRACE(testing::Message() << "frame " << i);
    render();
    Vec3 tag = pos + Vec3(0, 1.2f, 0);
    EXPECT_TRUE(near(at(tag), yellow)) << "the tag is over the bike";
    EXPECT_TRUE(near(at(pos), grey)) << "the bike under it";
    if (i > 0) {
      EXPECT_FALSE(near(at(previous + Vec3(0, 1.2f, 0)), yellow)) << "nothing left where it was";
    }
    previous = pos;
  }
}

}  // namespace
