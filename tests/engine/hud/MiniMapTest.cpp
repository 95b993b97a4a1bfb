// The minimap stepped headless frame by frame: icon placement north-up and
// heading-up, edge clamping, hiding, zoom, the compass, and (with GL) the
// ground view rendered the right way up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiFixture.h"
#include "engine/hud/MiniMap.h"
#include "engine/hud/OffScreenIndicator.h"
#include "engine/ui/SceneLink.h"
#include "engine/render/GL.h"
#include "engine/render/Renderer.h"
#include "support/GLTestSupport.h"

using namespace engine;
using namespace engine::hud;
using ui_test::UiWorld;

namespace {

// A 200x200 map in the top-right corner of a 1280x720 canvas (one canvas unit
// per pixel), showing 50 m to its edge: 2 units per metre.
const char* kScene = R"({"name": "Map", "objects": [
  {"name": "Player", "transform": {"position": [0, 0, 0]}},
  {"name": "East", "transform": {"position": [20, 0, 0]}, "components": [{"type": "MiniMapItem", "color": "#FF0000"}]},
  {"name": "Truck", "transform": {"position": [0, 0, -20], "rotation": [0, 90, 0]},
   "components": [{"type": "MiniMapItem", "rotateWithObject": true, "size": 24}]},
  {"name": "FarNorth", "transform": {"position": [0, 0, 500]}, "components": [{"type": "MiniMapItem"}]},
  {"name": "FarWest", "transform": {"position": [-500, 0, 0]}, "components": [{"type": "MiniMapItem", "keepOnEdge": false}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0}],
   "children": [
    {"name": "Map", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 200],
       "anchoredPosition": [-20, -20]},
      {"type": "MiniMap", "target": "Player", "worldRadius": 50, "rotateWithTarget": false, "edgePadding": 6}],
     "children": [{"name": "Needle", "components": [{"type": "RectTransform", "sizeDelta": [20, 60]},
                                                    {"type": "MiniMapCompass", "target": "FarNorth"}]}]}
  ]}]})";

// Loads kScene into a world of its own for each test and steps it once, so the icons are made and
// laid out before the test body reads them. A test that then moves something has to step again
// before it measures.
class MiniMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the map
    // without checking it again.
    ASSERT_TRUE(ui.load(kScene));
    map = ui.find("Canvas/Map")->getComponent<MiniMap>();
    ASSERT_NE(map, nullptr);
    ui.step();
  }
  // Takes the name of the item's scene object, not of the icon. The object must exist and carry a
  // MiniMapItem, since both lookups are dereferenced.
  GameObject* icon(const std::string& item) const {
    return map->iconFor(*ui.find(item)->getComponent<MiniMapItem>());
  }
  // An icon's laid-out centre relative to the map's centre (canvas units = pixels here).
  Vec2 offset(const std::string& item) const {
    GameObject* g = icon(item);
    EXPECT_NE(g, nullptr) << item;
    // ASSERT cannot be used in a function that returns a value, so a missing icon is recorded as a
    // failure above and a zero offset returned instead of a crash.
    if (!g) return {};
    return g->getComponent<ui::RectTransform>()->screenCenter() - ui.rect("Canvas/Map")->screenCenter();
  }
  // Measures the turn from zero as a signed angle, so a clockwise quarter turn reads as -90 even
  // if the Euler angle comes back as 270.
  static float zRotation(GameObject* g) { return math::deltaAngle(0.f, g->transform().localEulerAngles().z); }
  void turnPlayer(float yaw) {
    ui.find("Player")->transform().setEulerAngles({0, yaw, 0});
    ui.step();
  }

  UiWorld ui{{1280, 720}};
  // Not owned: the component lives in ui's world and goes with it.
  MiniMap* map = nullptr;
};

// Compares the two axes separately. On the 2 units per metre map the default tolerance of half a
// unit is 0.25 m on the ground.
void expectNear(Vec2 got, Vec2 want, const char* what, float tol = 0.5f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

// World x maps to the right and world z to up, at 100 units / 50 m = 2 units per metre: 20 m east
// gives x = 40, 20 m south gives y = -40.
TEST_F(MiniMapTest, NorthUpPlacesItemsByCompassDirection) {
  expectNear(offset("East"), {40, 0}, "20 m east: right of centre");
  expectNear(offset("Truck"), {0, -40}, "20 m south: below centre");
  // The truck's yaw is 90. A positive UI z rotation turns counter-clockwise, so a clockwise
  // heading shows up negated, as -90.
  EXPECT_NEAR(zRotation(icon("Truck")), -90.f, 0.01f) << "a truck heading east turns clockwise";
  EXPECT_NEAR(zRotation(icon("East")), 0.f, 0.01f) << "items that do not turn stay upright";
  EXPECT_NEAR(zRotation(map->arrow()), 0.f, 0.01f);
  // Turning the player turns only its arrow on a north-up map.
  turnPlayer(90);
  expectNear(offset("East"), {40, 0}, "north-up ignores the player's heading");
  EXPECT_NEAR(zRotation(map->arrow()), -90.f, 0.01f) << "the arrow shows the heading";
  // The map follows the player.
  ui.find("Player")->transform().setPosition({20, 0, 0});
  // With the player at x = 20 the truck is 20 m west and 20 m south of it, which gives (-40, -40).
  ui.step();
  expectNear(offset("East"), {0, 0}, "the player stands on it");
  expectNear(offset("Truck"), {-40, -40}, "south-west of the player");
}

// The map turns against the player's yaw, so an icon's place and its rotation both depend on the
// heading. The truck's icon turns by yaw - 90: -90 when the player faces north, 0 facing east, 90
// facing south.
TEST_F(MiniMapTest, HeadingUpTurnsTheMapWithTheTarget) {
  map->rotateWithTarget = true;
  struct Case {
    float yaw;
    Vec2 east, truck;
    float truckRotation;
  } cases[] = {
      {0, {40, 0}, {0, -40}, -90},
      {90, {0, 40}, {40, 0}, 0},      // facing east: east is up, south is right, the truck runs alongside
      {180, {-40, 0}, {0, 40}, 90},   // facing south
      {-90, {0, -40}, {-40, 0}, 180}, // facing west
  };
  for (const Case& c : cases) {
    turnPlayer(c.yaw);
    std::string at = "facing " + std::to_string(c.yaw);
    expectNear(offset("East"), c.east, at.c_str());
    expectNear(offset("Truck"), c.truck, at.c_str());
    // Facing west gives -90 - 90 = -180, while the table says 180. Taking the difference through
    // deltaAngle makes the two count as the same angle.
    EXPECT_NEAR(std::abs(math::deltaAngle(c.truckRotation, zRotation(icon("Truck")))), 0.f, 0.01f) << at;
    EXPECT_NEAR(zRotation(map->arrow()), 0.f, 0.01f) << at << ": the arrow always points up";
  }
}

// 500 m north would be 1000 units up. The half size of 100 less the edgePadding of 6 leaves a rim
// at 94, where the icon stops.
TEST_F(MiniMapTest, FarItemsSitOnTheRimOrDisappear) {
  EXPECT_TRUE(icon("FarNorth")->activeSelf());
  expectNear(offset("FarNorth"), {0, 94}, "on the rim, inside the padding");
  EXPECT_TRUE(map->place(*ui.find("FarNorth")->getComponent<MiniMapItem>()).onEdge);
  EXPECT_FALSE(icon("FarWest")->activeSelf()) << "keepOnEdge off: out of range is off the map";
  // Walking towards it brings it in range.
  ui.find("Player")->transform().setPosition({-480, 0, 0});
  // The player now stands 20 m east of FarWest, inside the 50 m radius, so the icon returns at -20
  // * 2 = -40.
  ui.step();
  EXPECT_TRUE(icon("FarWest")->activeSelf());
  expectNear(offset("FarWest"), {-40, 0}, "back in range");

  // A diagonal item meets a round rim and a square one at different places.
  GameObject* diag = GameObject::create("Diagonal");
  // Placed 300 m east and 300 m north of where the player now stands, so it is out of range on
  // both axes.
  diag->transform().setPosition({-480 + 300, 0, 300});
  diag->addComponent<MiniMapItem>();
  ui.step();
  // A point 94 units out along the diagonal has 94 / sqrt(2), about 66.5, on both axes.
  float r = 94.f / std::sqrt(2.f);
  expectNear(offset("Diagonal"), {r, r}, "circle: on the rim along the diagonal");
  map->shape = MiniMapShape::Square;
  ui.step();
  expectNear(offset("Diagonal"), {94, 94}, "square: in the corner");
}

TEST_F(MiniMapTest, HiddenDisabledAndDestroyedItemsLeaveTheMap) {
  auto* east = ui.find("East")->getComponent<MiniMapItem>();
  // Fetched before hiding, so the checks below follow one object: hiding deactivates the icon and
  // showing brings the same one back.
  GameObject* iconObject = icon("East");
  east->HideItem();
  ui.step();
  EXPECT_FALSE(iconObject->activeSelf());
  ASSERT_TRUE(callMethod(*east, "ShowItem"));  // as a scene event would
  ui.step();
  EXPECT_TRUE(iconObject->activeSelf());
  expectNear(offset("East"), {40, 0}, "back where it was");

  // Disabling the component is enough to hide the icon; the East object itself stays active.
  east->setEnabled(false);
  ui.step();
  EXPECT_FALSE(iconObject->activeSelf());

  // A Ref reads as empty once its object is freed, where a raw pointer would dangle and could not
  // be tested.
  Ref<GameObject> truckIcon = icon("Truck");
  destroy(ui.find("Truck"));
  // Two frames leave room for the item to go and for its icon to follow.
  ui.step(2);
  EXPECT_FALSE(truckIcon) << "the icon goes with its item";
}

// The zoom is the radius in metres, so a smaller number enlarges the map: 100 / 25 = 4 units per
// metre puts East at 80, still inside the rim at 94.
TEST_F(MiniMapTest, ZoomChangesTheScale) {
  ASSERT_TRUE(callMethod(*map, "SetZoom", 25.f));
  ui.step();
  expectNear(offset("East"), {80, 0}, "25 m to the edge: 4 units per metre");
  EXPECT_FLOAT_EQ(map->zoom(), 25.f);
}

// The player stays at the origin, so the goal's position is also its direction. Angles count
// clockwise from the top of the map; heading-up takes off the player's yaw of 90, so a goal to the
// north goes from 0 to -90.
TEST_F(MiniMapTest, CompassPointsAtItsTargetFromTheMapsTarget) {
  auto* needle = ui.find("Canvas/Map/Needle")->getComponent<MiniMapCompass>();
  struct Case {
    Vec3 at;
    float northUp, facingEast;
  } cases[] = {
      {{0, 0, 30}, 0, -90},
      {{30, 0, 0}, 90, 0},
      {{0, 0, -30}, 180, 90},
      {{-30, 0, 0}, -90, 180},
  };
  GameObject* goal = GameObject::create("Goal");
  // Replaces the FarNorth target the scene file gave the needle.
  needle->setTarget(goal);
  for (const Case& c : cases) {
    goal->transform().setPosition(c.at);
    map->rotateWithTarget = false;
    // The player faces east in both halves of the loop; the north-up angle must not show it. This
    // call also steps the frame that picks up the goal's new position.
    turnPlayer(90);
    EXPECT_NEAR(std::abs(math::deltaAngle(c.northUp, needle->angle())), 0.f, 0.01f) << "north-up, goal at " << c.at.x << "," << c.at.z;
    // The needle object's z rotation is the negated angle, because UI rotation runs
    // counter-clockwise.
    EXPECT_NEAR(std::abs(math::deltaAngle(-c.northUp, zRotation(needle->gameObject()))), 0.f, 0.01f) << "the needle turns clockwise";
    map->rotateWithTarget = true;
    ui.step();
    EXPECT_NEAR(std::abs(math::deltaAngle(c.facingEast, needle->angle())), 0.f, 0.01f) << "heading-up, goal at " << c.at.x << "," << c.at.z;
  }
}

// The needle has no MiniMap above it here, so the angle is the goal's bearing less the camera's
// yaw: 90 - 0 = 90, then 90 - 90 = 0, then 90 - 180 = -90.
TEST(MiniMapCompassCamera, WithoutAMapItPointsRelativeToTheMainCamera) {
  UiWorld ui;
  ASSERT_TRUE(ui.load(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Goal", "transform": {"position": [30, 0, 0]}},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Needle", "components": [{"type": "RectTransform"}, {"type": "MiniMapCompass", "target": "Goal"}]}]}]})"));
  auto* needle = ui.find("Canvas/Needle")->getComponent<MiniMapCompass>();
  EXPECT_NEAR(needle->angle(), 90.f, 0.01f) << "camera looks north, the goal is east: to the right";
  ui.find("Cam")->transform().setEulerAngles({20, 90, 0});  // pitch does not matter
  ui.step();
  EXPECT_NEAR(needle->angle(), 0.f, 0.01f) << "looking east: straight ahead";
  ui.find("Cam")->transform().setEulerAngles({0, 180, 0});
  ui.step();
  EXPECT_NEAR(needle->angle(), -90.f, 0.01f) << "looking south: to the left";
}

// ---- rendered ---------------------------------------------------------------

gl::Context* context(std::string* why) { return render_test::sharedContext(why); }

// Green ground, a blue block north of the player and a red one east; the
// map fills the middle of a 400x400 screen (1 unit per pixel), 20 m to its edge.
const char* kGroundScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "transform": {"position": [0, 50, -200], "rotation": [-80, 0, 0]},
   "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0]}]},
  {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [400, 400]}},
     {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [0, 1, 0]}}]}]},
  {"name": "North", "transform": {"position": [0, 0.5, 10]}, "components": [{"type": "MeshFilter", "mesh": "Cube", "params": {"size": [8, 1, 8]}},
     {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [0, 0, 1]}}]}]},
  {"name": "EastBlock", "transform": {"position": [10, 0.5, 0]}, "components": [{"type": "MeshFilter", "mesh": "Cube", "params": {"size": [8, 1, 8]}},
     {"type": "MeshRenderer", "materials": [{"shader": "Unlit", "properties": {"_Color": [1, 0, 0]}}]}]},
  {"name": "Player"},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [400, 400], "matchWidthOrHeight": 0}],
   "children": [{"name": "Map", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
     {"type": "MiniMap", "target": "Player", "worldRadius": 20, "rotateWithTarget": false, "arrowSize": 20,
      "groundColor": [0.5, 0.5, 0.5]}]}]}]})";

TEST(MiniMapRender, GroundViewIsDrawnNorthUpInsideARoundFrame) {
  std::string why;
  // Machines without GL skip the test instead of failing it, with the reason in the message.
  if (!context(&why)) GTEST_SKIP() << "no GL context: " << why;
  UiWorld ui({400, 400});
  ASSERT_TRUE(ui.load(kGroundScene));
  ui.step();
  auto* map = ui.find("Canvas/Map")->getComponent<MiniMap>();
  ASSERT_NE(map->groundCamera(), nullptr) << "with GL the map renders its ground";
  EXPECT_NE(map->groundCamera(), Camera::main()) << "the map camera never becomes the main one";
  // Draws the whole screen into an image. When HUD_RENDER_PNG is set the picture is also saved
  // there for a look by eye; both shots use the same path.
  auto shoot = [&] {
    engine::Image img = Renderer::current()->renderToImage(400, 400);
    if (const char* out = std::getenv("HUD_RENDER_PNG")) img.savePng(out);
    return img;
  };
  // Canvas units (origin bottom-left, map centre at 200, 200) to image pixels.
  auto at = [](const engine::Image& img, float x, float y) { return img.pixel(int(x), int(400 - y) - 1); };
  // The tolerance per channel allows for rounding and filtering, yet is far smaller than the gaps
  // between the colours checked here. Alpha is not compared.
  auto is = [](Color c, Color want) {
    return std::abs(c.r - want.r) < 0.1f && std::abs(c.g - want.g) < 0.1f && std::abs(c.b - want.b) < 0.1f;
  };
  engine::Image img = shoot();
  ASSERT_FALSE(img.empty());
  // 10 m is 50 units from the centre.
  EXPECT_TRUE(is(at(img, 200, 250), {0, 0, 1})) << "the north block above the centre";
  // The scale is 100 / 20 = 5 units per metre. The block is 8 m wide, so it covers 40 units around
  // x = 250 and the sample falls well inside it.
  EXPECT_TRUE(is(at(img, 250, 200), {1, 0, 0})) << "the east block right of the centre";
  EXPECT_TRUE(is(at(img, 200, 150), {0, 1, 0})) << "ground to the south";
  // The map's rectangle spans 100 to 300. This point is 92 units from the centre on both axes,
  // about 130 in all and so outside the radius of 100; the main camera's black background shows
  // there.
  EXPECT_TRUE(is(at(img, 108, 108), {0, 0, 0})) << "the round frame leaves the corner of its rectangle empty";
  Color arrow = at(img, 200, 200);
  EXPECT_TRUE(is(arrow, {1, 0.85f, 0.2f})) << "the player's arrow in the middle";

  // Heading-up facing east: the east block comes to the top.
  map->rotateWithTarget = true;
  ui.find("Player")->transform().setEulerAngles({0, 90, 0});
  // The new heading reaches the map during the step, so it has to run before the second shot.
  ui.step();
  img = shoot();
  EXPECT_TRUE(is(at(img, 200, 250), {1, 0, 0})) << "east is ahead";
  EXPECT_TRUE(is(at(img, 150, 200), {0, 0, 1})) << "north is to the left";
}

TEST(MiniMapRender, HeadlessMapDrawsAFlatBackgroundAndNoCamera) {
  UiWorld ui({400, 400});
  // GL state belongs to the process, not to the world: the shared context of the test above may
  // still be current, and then the map would not be headless.
  if (gl::ready()) GTEST_SKIP() << "a GL context is current in this process";
  ASSERT_TRUE(ui.load(kGroundScene));
  ui.step();
  auto* map = ui.find("Canvas/Map")->getComponent<MiniMap>();
  EXPECT_EQ(map->groundCamera(), nullptr);
  ui::MeshBuilder mesh(400);
  // Building the mesh needs no GL, so what would be drawn can be inspected as plain batches and
  // vertices.
  ui.events().buildMesh(mesh, {400, 400});
  ASSERT_FALSE(mesh.batches().empty());
  EXPECT_EQ(mesh.batches().front().texture, nullptr) << "the ground is a plain colour";
  // 0.5 is the red channel of the scene's groundColor; the ground comes first in the mesh, beneath
  // the icons.
  EXPECT_NEAR(mesh.vertices().front().color.r, 0.5f, 1e-3f);
}

}  // namespace

// Two worlds alive at once (a test beside a running game, a tool loading a
// scene): each one's map items, last indicator and back keys are its own.
TEST(HudOfTwoWorlds, EachWorldKeepsItsOwnItemsIndicatorAndBackKeys) {
  const char* scene = R"({"name": "W", "objects": [
    {"name": "Item", "components": [{"type": "MiniMapItem"}]},
    {"name": "Marks", "components": [{"type": "OffScreenIndicator"}]},
    {"name": "Back", "components": [{"type": "BackKey"}]}]})";
  // Searches the objects of the given world alone, so the object of the same name in the other
  // world cannot be returned by mistake. Gives null when no parentless object has the name.
  auto root = [](World& w, const std::string& name) -> GameObject* {
    for (auto& g : w.objects())
      if (g->name() == name && !g->parent()) return g.get();
    return nullptr;
  };
  // Members are constructed in order, so b's world is the newer one and becomes current.
  UiWorld a, b;
  // The second world loads first, so the indicator enabled last in the process is the first world's.
  ASSERT_TRUE(b.load(scene));
  ASSERT_TRUE(a.load(scene));
  for (UiWorld* w : {&a, &b}) {
    SCOPED_TRACE(w == &a ? "first world" : "second world");
    std::vector<MiniMapItem*> items = MiniMapItem::all(*w->world);
    // Fatal, because the next line reads items[0].
    ASSERT_EQ(items.size(), 1u) << "one item per world, not both worlds' items";
    EXPECT_EQ(items[0], root(*w->world, "Item")->getComponent<MiniMapItem>());
    EXPECT_EQ(ui::BackKey::current(*w->world), root(*w->world, "Back")->getComponent<ui::BackKey>());
  }
  // OffScreenIndicator::instance() takes no world and answers for the current one, so the test
  // first makes sure that this is b. An indicator kept per process would give a's here, as that
  // one was enabled last.
  ASSERT_EQ(World::currentOrNull(), b.world.get());
  EXPECT_EQ(OffScreenIndicator::instance(), root(*b.world, "Marks")->getComponent<OffScreenIndicator>());
  // Destroying one world's item leaves the other's in place.
  destroy(root(*b.world, "Item"));
  // The destroyed item leaves the list during the step. World a is not stepped, and its own item
  // must still be listed.
  b.step();
  EXPECT_TRUE(MiniMapItem::all(*b.world).empty());
  EXPECT_EQ(MiniMapItem::all(*a.world).size(), 1u);
}
