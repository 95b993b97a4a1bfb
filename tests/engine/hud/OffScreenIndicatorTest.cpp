// Screen-edge markers stepped headless through a real camera: targets in
// front, to the sides, above and behind; re-marking, removal, destroyed
// targets, and hiding every marker with the widget's canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/hud/OffScreenIndicator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::hud;
using ui_test::UiWorld;

namespace {

// A camera at the origin looking north; a 1280x720 canvas (one unit per pixel).
const char* kScene = R"({"name": "Markers", "objects": [
  {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Front", "transform": {"position": [0, 0, 20]}},
  {"name": "Left", "transform": {"position": [-50, 0, 5]}},
  {"name": "Right", "transform": {"position": [50, 0, 5]}},
  {"name": "Above", "transform": {"position": [0, 100, 10]}},
  {"name": "Behind", "transform": {"position": [0, 0, -20]}},
  {"name": "BehindRight", "transform": {"position": [10, 0, -20]}},
  {"name": "Indicators", "components": [
    {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0},
    {"type": "OffScreenIndicator", "edgeMargin": 40,
     "indicators": [{"color": "#FFCC00", "size": 40}, {"color": "#00CCFF", "size": 60, "showDistance": true}],
     "marks": [{"target": "Front"}, {"target": "Left", "indicator": 1}]}]}]})";

// Loads kScene into a headless UiWorld for each test and keeps a pointer to the widget. Two marks
// come from the scene itself, Front with style 0 and Left with style 1; tests mark further targets
// by hand. Marker positions and visibility are read after ui.step(), since a frame has to run for
// the widget to follow moved, removed or deactivated objects.
class Indicators : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui.load(kScene));
    ind = ui.find("Indicators")->getComponent<OffScreenIndicator>();
    ASSERT_NE(ind, nullptr);
  }
  // Dereferences the lookup at once, so the name must belong to an active object.
  Transform* t(const std::string& name) const { return &ui.find(name)->transform(); }
  // Signed turn of the arrow about z: measuring from 0 with deltaAngle gives -90, not 270, for an
  // arrow pointing right.
  static float iconRotation(GameObject* marker) {
    return math::deltaAngle(0.f, marker->transform().find("Icon")->localEulerAngles().z);
  }
  UiWorld ui{{1280, 720}};
  OffScreenIndicator* ind = nullptr;
};

TEST_F(Indicators, MarkersSitOverVisibleTargetsAndArrowsPointAtTheOthers) {
  for (const char* name : {"Right", "Above", "Behind", "BehindRight"}) ind->AddIndicator(t(name), 0);
  ui.step();
  struct Case {
    const char* target;
    bool onScreen;
    Vec2 position;
    float rotation;  // the arrow's, counter-clockwise from pointing up
  } cases[] = {
      {"Front", true, {640, 360}, 0},
      {"Left", false, {40, 360}, 90},
      {"Right", false, {1240, 360}, -90},
      {"Above", false, {640, 680}, 0},
      {"Behind", false, {640, 40}, 180},       // right behind: pointing down
      {"BehindRight", false, {1240, 360}, -90}, // behind, but to the right: the right edge
  };
  // Off-screen markers stop edgeMargin (40) short of the border: x reaches 1280 - 40 = 1240 and y,
  // counted upwards, 720 - 40 = 680. Front lies on the camera's axis, so it lands in the centre at
  // 640, 360.
  for (const Case& c : cases) {
    OffScreenIndicator::State s = ind->stateOf(t(c.target));
    ASSERT_TRUE(s.visible) << c.target;
    EXPECT_EQ(s.onScreen, c.onScreen) << c.target;
    EXPECT_NEAR(s.position.x, c.position.x, 0.5f) << c.target;
    EXPECT_NEAR(s.position.y, c.position.y, 0.5f) << c.target;
    GameObject* marker = ind->markerOf(t(c.target));
    ASSERT_NE(marker, nullptr) << c.target;
    // The laid-out marker is where the state says (the canvas is 1:1 with the screen).
    Vec2 centre = marker->getComponent<ui::RectTransform>()->screenCenter();
    EXPECT_NEAR(centre.x, c.position.x, 0.5f) << c.target;
    EXPECT_NEAR(centre.y, c.position.y, 0.5f) << c.target;
    // Compared as an angle difference because 180 and -180 are the same direction; a plain
    // subtraction could report 360 for Behind.
    EXPECT_NEAR(std::abs(math::deltaAngle(c.rotation, iconRotation(marker))), 0.f, 0.01f) << c.target;
    auto* img = marker->transform().find("Icon")->gameObject()->getComponent<ui::Image>();
    EXPECT_EQ(img->currentSprite() != nullptr, !c.onScreen) << c.target << ": arrow off screen, a dot on it";
  }
  // Turning the camera to the east brings Right into view and sends Front to the left edge.
  ui.find("Cam")->transform().setEulerAngles({0, 90, 0});
  // Facing +x, the camera has Right (50, 0, 5) 50 units ahead and 5 to its left, well inside the
  // view. Front (0, 0, 20) is now exactly sideways, at zero depth, where a plain perspective
  // divide breaks down; its marker must still land on the left margin.
  ui.step();
  EXPECT_TRUE(ind->stateOf(t("Right")).onScreen);
  EXPECT_FALSE(ind->stateOf(t("Front")).onScreen);
  EXPECT_NEAR(ind->stateOf(t("Front")).position.x, 40.f, 0.5f);
  auto* img = ind->markerOf(t("Right"))->transform().find("Icon")->gameObject()->getComponent<ui::Image>();
  EXPECT_EQ(img->currentSprite(), nullptr) << "restyled as an on-screen dot";
  EXPECT_NEAR(iconRotation(ind->markerOf(t("Right"))), 0.f, 0.01f) << "on screen it does not turn";
}

TEST_F(Indicators, MarkingAgainChangesTheStyleWithoutADuplicate) {
  ui.step();
  EXPECT_EQ(ind->markedCount(), 2) << "both scene marks";
  // Kept to show later that restyling reuses this object.
  GameObject* before = ind->markerOf(t("Front"));
  ind->AddIndicator(t("Front"), 1);
  ind->AddIndicator(t("Front"), 1);
  ui.step();
  EXPECT_EQ(ind->markedCount(), 2);
  EXPECT_EQ(ind->markerOf(t("Front")), before) << "the same marker, restyled";
  EXPECT_EQ(ind->stateOf(t("Front")).indicator, 1);
  // Style 1 has size 60 and showDistance; Front is 20 units from the camera at the origin, hence
  // "20 m" below.
  EXPECT_FLOAT_EQ(before->getComponent<ui::RectTransform>()->sizeDelta.x, 60.f);
  GameObject* dist = before->transform().find("Distance")->gameObject();
  EXPECT_TRUE(dist->activeSelf());
  EXPECT_EQ(dist->getComponent<ui::Text>()->text, "20 m");
  // Counts the objects themselves, since a leftover marker need not show in markedCount().
  int markers = 0;
  for (Transform* c : ui.find("Indicators")->transform().children())
    if (c->gameObject()->name() == "Marker Front") ++markers;
  EXPECT_EQ(markers, 1);
  // And back.
  ind->AddIndicator(t("Front"), 0);
  ui.step();
  // Style 0 does not ask for a distance, so the label is switched off but kept: dist is still the
  // object found above.
  EXPECT_FALSE(dist->activeSelf());
}

TEST_F(Indicators, RemovedAndDestroyedTargetsLoseTheirMarkers) {
  Log::Capture log;
  ui.step();
  // A Ref tests false once its object is destroyed, whereas a raw pointer would dangle in the
  // checks below.
  Ref<GameObject> frontMarker = ind->markerOf(t("Front"));
  Ref<GameObject> leftMarker = ind->markerOf(t("Left"));
  ind->RemoveIndicator(t("Front"));
  ind->RemoveIndicator(t("Front"));  // not marked any more: nothing happens
  // No RemoveIndicator for Left: the widget has to notice the destroyed target by itself.
  destroy(ui.find("Left"));
  ui.step(2);
  EXPECT_EQ(ind->markedCount(), 0);
  EXPECT_FALSE(ind->isMarked(t("Front")));
  EXPECT_FALSE(frontMarker);
  EXPECT_FALSE(leftMarker) << "a destroyed target's marker goes too";
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  // An unknown style is refused with a message.
  ind->AddIndicator(t("Right"), 7);
  // The scene defines styles 0 and 1, so index 7 has no entry, and the refused call must leave no
  // mark behind.
  EXPECT_FALSE(ind->isMarked(t("Right")));
  EXPECT_TRUE(log.contains(LogLevel::Error, "no indicator 7"));
}

TEST_F(Indicators, InactiveTargetsAndAMissingCameraHideMarkers) {
  ui.step();
  // Found by name only while active: keep the objects.
  GameObject* front = ui.find("Front");
  GameObject* cam = ui.find("Cam");
  front->setActive(false);
  ui.step();
  EXPECT_FALSE(ind->stateOf(&front->transform()).visible);
  EXPECT_FALSE(ind->markerOf(&front->transform())->activeSelf());
  EXPECT_TRUE(ind->isMarked(&front->transform())) << "still marked for when it comes back";
  front->setActive(true);
  // Front is active again before the camera goes off, so the hidden state checked next comes from
  // the missing camera.
  cam->setActive(false);
  ui.step();
  EXPECT_FALSE(ind->stateOf(&front->transform()).visible);
  cam->setActive(true);
  ui.step();
  EXPECT_TRUE(ind->stateOf(&front->transform()).onScreen);
}

TEST_F(Indicators, DisablingItsCanvasHidesEveryMarker) {
  EXPECT_EQ(OffScreenIndicator::instance(), ind);
  ui.step();
  ui::MeshBuilder mesh(720);
  ui.events().buildMesh(mesh, {1280, 720});
  int shown = ui.events().drawnGraphics();
  // Front with style 0 gives the dot; Left with style 1 gives the arrow and its distance text.
  EXPECT_GE(shown, 3) << "a dot, an arrow and a distance";
  ind->canvas()->setEnabled(false);
  ui.step();
  ui.events().buildMesh(mesh, {1280, 720});
  EXPECT_EQ(ui.events().drawnGraphics(), 0);
}

// Hud has no Canvas in its JSON, unlike Indicators in kScene, so the canvas found on it must come
// from the widget. The single empty entry in "indicators" is a style made of defaults, which gives
// AddIndicator a valid index 0.
TEST(IndicatorCanvas, TheWidgetBringsItsOwnCanvas) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Goal", "transform": {"position": [0, 0, 10]}},
    {"name": "Hud", "components": [{"type": "OffScreenIndicator", "indicators": [{}]}]}]})"));
  auto* ind = OffScreenIndicator::instance();
  ASSERT_NE(ind, nullptr);
  ASSERT_NE(ind->canvas(), nullptr);
  EXPECT_EQ(ind->canvas()->gameObject(), ui.find("Hud"));
  ind->AddIndicator(&ui.find("Goal")->transform(), 0);
  ui.step();
  EXPECT_TRUE(ind->stateOf(&ui.find("Goal")->transform()).onScreen);
}

}  // namespace
