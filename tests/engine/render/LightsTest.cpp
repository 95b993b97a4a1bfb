// Point and spot lights and the ambient modes, rendered offscreen: a dark
// ground under a red point light, a spot light's cone, the sun kept as the
// sun when other lights come first, and a sphere lit only by ambient.
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;
using render_test::luminance;
using render_test::meanAround;

namespace {

constexpr int kW = 320, kH = 180;  // the headless window's shape, which Camera::worldToViewportPoint assumes

// A grey ground seen from straight above, 24 m across; the sun is there but
// gives no light, and no ambient: only the lights under test light it.
std::string darkGround(const std::string& lights) {
  return R"({"objects": [)" + lights + R"(
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 12, "clearFlags": 2,
                     "backgroundColor": [0, 0, 0, 1], "farClipPlane": 50}]},
    {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
     "components": [{"type": "Light", "intensity": 0, "ambient": [0, 0, 0], "shadows": false}]},
    {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [40, 40], "subdivisions": 8}},
       {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0.8, 0.8, 0.8], "_Glossiness": 0}}]}]}
  ]})";
}

class Lights : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_GL(); }
  void load(const std::string& scene) {
    ASSERT_TRUE(world.loadSceneFromString(scene));
    world.step(1.0 / 60.0);
  }
  Image render(const char* name) {
    Image img = Renderer::current()->renderToImage(kW, kH);
    if (const char* dump = std::getenv("EXCAVATOR_RENDER_DUMP")) img.savePng(std::string(dump) + "/" + name + ".png");
    return img;
  }
  Color at(const Image& img, Vec3 p) {
    Vec3 v = Camera::main()->worldToViewportPoint(p);
    return meanAround(img, int(v.x * kW), int((1 - v.y) * kH), 1);
  }
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
};

TEST_F(Lights, PointLightLightsRedNearItAndNothingBeyondItsRange) {
  load(darkGround(R"({"name": "Brake Light", "transform": {"position": [0, 1, 0]},
      "components": [{"type": "Light", "lightType": 1, "color": [1, 0, 0], "intensity": 2, "range": 5}]},)"));
  Light* light = GameObject::find("Brake Light")->getComponent<Light>();
  ASSERT_EQ(light->type, LightType::Point);
  Image img = render("point-light");
  Color under = at(img, {0, 0, 0});
  EXPECT_GT(under.r, 0.6f);
  EXPECT_LT(under.g, 0.02f);
  EXPECT_LT(under.b, 0.02f);
  // Fading with distance along the ground; nothing past the range (the
  // ground is 1 m under the light: range reaches 4.9 m out along it).
  float previous = under.r;
  for (float d : {1.5f, 3.0f, 4.0f}) {
    float r = at(img, {d, 0, 0}).r;
    EXPECT_LT(r, previous) << "at " << d;
    EXPECT_GT(r, 0.f) << "at " << d;
    previous = r;
  }
  for (float d : {5.2f, 7.f, 10.f}) EXPECT_LT(luminance(at(img, {0, 0, d})), 0.004f) << "at " << d;
  // The falloff the shader draws is the one Light reports.
  EXPECT_NEAR(at(img, {3, 0, 0}).r, 0.8f * 2 * light->attenuation(std::sqrt(10.f)) * (1 / std::sqrt(10.f)), 0.03f);

  // Eased off frame by frame, the light goes dark.
  light->intensity = 0;
  world.step(1.0 / 60.0);
  EXPECT_LT(luminance(at(render("point-light-off"), {0, 0, 0})), 0.004f);
}

TEST_F(Lights, SpotLightLightsInsideItsConeOnly) {
  // Straight down from 5 m with a 40° cone: a disc of about 1.8 m radius.
  load(darkGround(R"({"name": "Head Lamp", "transform": {"position": [0, 5, 0], "rotation": [90, 0, 0]},
      "components": [{"type": "Light", "lightType": 2, "color": [1, 1, 1], "intensity": 3, "range": 20, "spotAngle": 40}]},)"));
  Light* spot = GameObject::find("Head Lamp")->getComponent<Light>();
  Image img = render("spot-light");
  float radius = 5 * std::tan(glm::radians(20.f));
  EXPECT_GT(luminance(at(img, {0, 0, 0})), 0.5f);
  EXPECT_GT(luminance(at(img, {radius * 0.6f, 0, 0})), 0.4f) << "well inside the cone";
  EXPECT_LT(luminance(at(img, {radius * 1.2f, 0, 0})), 0.004f) << "outside the cone, though in range";
  EXPECT_LT(luminance(at(img, {0, 0, 6})), 0.004f);
  // The rim is soft: between inside and outside, some light.
  float rim = luminance(at(img, {radius * 0.9f, 0, 0}));
  EXPECT_GT(rim, 0.0f);
  EXPECT_LT(rim, luminance(at(img, {radius * 0.6f, 0, 0})));
  EXPECT_FLOAT_EQ(spot->spotFactor(spot->direction()), 1.f);
  EXPECT_FLOAT_EQ(spot->spotFactor(glm::normalize(Vec3(1, -1, 0))), 0.f);
}

TEST_F(Lights, PointLightsNeverReplaceTheSun) {
  // A point light enabled before the sun, out of reach of what is drawn.
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Lamp", "transform": {"position": [0, 50, -300]},
     "components": [{"type": "Light", "lightType": 1, "color": [0, 1, 0], "intensity": 5, "range": 3}]},
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 4, -9], "rotation": [18, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 100}]},
    {"name": "Sun", "transform": {"rotation": [45, 30, 0]},
     "components": [{"type": "Light", "shadows": true, "shadowStrength": 0.8}]},
    {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [60, 60]}},
       {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0.6, 0.6, 0.6]}}]}]},
    {"name": "Box", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "MeshFilter", "mesh": "Box", "params": {"size": [2, 2, 2]}},
       {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0.2, 0.4, 1.0]}}]}]}
  ]})"));
  world.step(1.0 / 60.0);
  Renderer* r = Renderer::current();
  Light* sun = GameObject::find("Sun")->getComponent<Light>();
  ASSERT_EQ(r->lights().front(), GameObject::find("Lamp")->getComponent<Light>());
  EXPECT_EQ(r->sun(), sun);
  Image with = render("sun-with-lamp");
  EXPECT_TRUE(r->lastPointLights().empty()) << "the lamp's reach is out of view";
  GameObject::find("Lamp")->setActive(false);
  world.step(1.0 / 60.0);
  Image without = render("sun-without-lamp");
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  int differing = 0;
  for (size_t i = 0; i < with.rgba.size(); ++i) differing += std::abs(int(with.rgba[i]) - int(without.rgba[i])) > 1;
  EXPECT_EQ(differing, 0) << "sun direction, colour and shadow are the same with the lamp";
  // The shadow is there at all: the box's shadow is darker than open ground.
  Vec3 dir = sun->direction();
  Vec3 shadowed = Vec3(0, 1, 0) + dir * (1.f / -dir.y);
  EXPECT_LT(luminance(at(with, shadowed)), 0.75f * luminance(at(with, shadowed + Vec3(6, 0, 0))));
}

TEST_F(Lights, ALampSwitchedOnAndOffLightsTheGroundOnlyWhileOn) {
  // Frames with and without a point light in view draw with different builds
  // of the lit program; the sunlit ground must look the same in both.
  load(R"({"objects": [
    {"name": "Lamp", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "Light", "lightType": 1, "color": [1, 0, 0], "intensity": 2, "range": 3}]},
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 20, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 12, "clearFlags": 2,
                     "backgroundColor": [0, 0, 0, 1], "farClipPlane": 50}]},
    {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
     "components": [{"type": "Light", "intensity": 0.6, "ambient": [0.2, 0.2, 0.2], "shadows": false}]},
    {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [40, 40], "subdivisions": 8}},
       {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0.6, 0.6, 0.6], "_Glossiness": 0}}]}]}
  ]})");
  GameObject* lamp = GameObject::find("Lamp");
  ASSERT_NE(lamp, nullptr);
  lamp->setActive(false);
  world.step(1.0 / 60.0);
  Image before = render("lamp-before");
  lamp->setActive(true);
  world.step(1.0 / 60.0);
  Image on = render("lamp-on");
  ASSERT_EQ(Renderer::current()->lastPointLights().size(), 1u);
  EXPECT_GT(at(on, {0, 0, 0}).r, at(before, {0, 0, 0}).r + 0.3f) << "red under the lamp";
  EXPECT_NEAR(at(on, {0, 0, 0}).g, at(before, {0, 0, 0}).g, 0.01f);
  for (Vec3 p : {Vec3(8, 0, 0), Vec3(-6, 0, 7), Vec3(0, 0, -9)})
    EXPECT_NEAR(luminance(at(on, p)), luminance(at(before, p)), 0.005f) << "beyond the lamp's range at " << p.x << ", " << p.z;
  lamp->setActive(false);
  world.step(1.0 / 60.0);
  Image after = render("lamp-after");
  EXPECT_TRUE(Renderer::current()->lastPointLights().empty());
  ASSERT_EQ(before.rgba.size(), after.rgba.size());
  int differing = 0;
  for (size_t i = 0; i < before.rgba.size(); ++i) differing += std::abs(int(before.rgba[i]) - int(after.rgba[i])) > 1;
  EXPECT_EQ(differing, 0) << "switched off, the ground is as it was";
}

TEST_F(Lights, TreesCastTheSameShadowsWithoutTheirInnerShade) {
  // The dark spheres inside the shipped crowns (seen through the cut-out
  // leaves) are left out of the shadow map: the crown around each one casts
  // that shadow already. Drawn with every part casting, the picture must not
  // change by a pixel.
  load(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 7, -12], "rotation": [22, 0, 0]},
     "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 100}]},
    {"name": "Sun", "transform": {"rotation": [40, 125, 0]},
     "components": [{"type": "Light", "shadows": true, "shadowStrength": 0.8, "shadowDistance": 40}]},
    {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [60, 60]}},
       {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [0.7, 0.7, 0.7]}}]}]},
    {"name": "Pine", "transform": {"position": [-3, 0, 2]}, "components": [{"type": "MeshFilter", "model": "Models/Pine"}, {"type": "MeshRenderer"}]},
    {"name": "Tree", "transform": {"position": [2.5, 0, 0]}, "components": [{"type": "MeshFilter", "model": "Models/Tree"}, {"type": "MeshRenderer"}]},
    {"name": "Top", "transform": {"position": [0, 0, 6]}, "components": [{"type": "MeshFilter", "model": "Models/TreeTop"}, {"type": "MeshRenderer"}]}
  ]})");
  Image shipped = render("trees-shipped");
  int shaded = 0;
  for (const char* name : {"Pine", "Tree", "Top"}) {
    MeshFilter* filter = GameObject::find(name)->getComponent<MeshFilter>();
    auto model = filter->model();
    ASSERT_TRUE(model) << name;
    auto allCasting = std::make_shared<Model>();
    allCasting->parts = model->parts;
    for (auto& part : allCasting->parts) {
      shaded += !part.castShadows;
      part.castShadows = true;
    }
    filter->setModel(allCasting);
  }
  EXPECT_GT(shaded, 3) << "the shipped crowns leave their shade out of the shadow map";
  world.step(1.0 / 60.0);
  Image allCast = render("trees-all-casting");
  ASSERT_EQ(shipped.rgba.size(), allCast.rgba.size());
  int differing = 0;
  for (size_t i = 0; i < shipped.rgba.size(); ++i) differing += shipped.rgba[i] != allCast.rgba[i];
  EXPECT_EQ(differing, 0);
  // The shadows are there to compare: under the pine it is darker than in the open.
  EXPECT_LT(luminance(at(shipped, {-3, 0, 2})), 0.8f * luminance(at(shipped, {-8, 0, -6})));
}

TEST_F(Lights, EightNearestLightsInViewAreUsed) {
  std::string lights;
  // Ten lights in a row along the ground, 2 m apart, the camera over the first.
  for (int i = 0; i < 10; ++i)
    lights += R"({"name": "L)" + std::to_string(i) + R"(", "transform": {"position": [)" + std::to_string(-9 + 2 * i) +
              R"(, 1, 0]}, "components": [{"type": "Light", "lightType": 1, "color": [0, 0, 1], "intensity": 2, "range": 1.5}]},)";
  load(darkGround(lights));
  // Wide enough to see all ten.
  GameObject::find("Cam")->transform().setPosition({-9, 20, 0});
  GameObject::find("Cam")->getComponent<Camera>()->orthographicSize = 20;
  Image img = render("eight-lights");
  const auto& used = Renderer::current()->lastPointLights();
  ASSERT_EQ(used.size(), size_t(Renderer::kMaxPointLights));
  for (size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i]->gameObject()->name(), "L" + std::to_string(i));
  EXPECT_GT(at(img, {-9, 0, 0}).b, 0.2f);
  EXPECT_GT(at(img, {5, 0, 0}).b, 0.2f) << "the eighth";
  EXPECT_LT(luminance(at(img, {9, 0, 0})), 0.004f) << "the tenth is left out";
}

// A white sphere lit by nothing but ambient, seen from the side.
const char* kAmbientSphere = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "transform": {"position": [0, 0, -6]},
   "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}]},
  {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
   "components": [{"type": "Light", "intensity": 0, "ambient": [0.5, 0.5, 0.5], "shadows": false}]},
  {"name": "Settings", "components": [{"type": "RenderSettings", "ambientMode": 1, "ambientSkyColor": [1, 0, 0],
     "ambientEquatorColor": [0, 1, 0], "ambientGroundColor": [0, 0, 1], "skyTopColor": [0.9, 0.9, 0],
     "skyHorizonColor": [0, 0.9, 0.9], "skyGroundColor": [0.9, 0, 0.9]}]},
  {"name": "Ball", "components": [{"type": "MeshFilter", "mesh": "Sphere", "params": {"radius": 1.5, "segments": 48, "rings": 32}},
     {"type": "MeshRenderer", "materials": [{"shader": "Lit", "properties": {"_Color": [1, 1, 1], "_Glossiness": 0}}]}]}
]})";

TEST_F(Lights, AmbientModesColourTheSphereByItsNormal) {
  load(kAmbientSphere);
  auto* settings = RenderSettings::active();
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->ambientMode, AmbientMode::Trilight);
  struct Case {
    const char* name;
    AmbientMode mode;
    Color top, side, bottom;  // expected near the top, the middle and the bottom
  } cases[] = {
      {"trilight", AmbientMode::Trilight, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}},
      {"skybox", AmbientMode::Skybox, {0.9f, 0.9f, 0, 1}, {0, 0.9f, 0.9f, 1}, {0.9f, 0, 0.9f, 1}},
      {"flat", AmbientMode::Flat, {0.5f, 0.5f, 0.5f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.3f, 0.3f, 0.3f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings->ambientMode = c.mode;  // at run time, read by the next frame
    world.step(1.0 / 60.0);
    Image img = render((std::string("ambient-") + c.name).c_str());
    // Points on the sphere facing the camera, at the top, the middle and the bottom.
    Color top = at(img, {0, 1.3f, -0.75f}), side = at(img, {0, 0, -1.5f}), bottom = at(img, {0, -1.3f, -0.75f});
    Vec3 nTop = glm::normalize(Vec3(0, 1.3f, -0.75f)), nBottom = glm::normalize(Vec3(0, -1.3f, -0.75f));
    Color flat{0.5f, 0.5f, 0.5f, 1};
    Color eTop = settings->ambientFor(nTop, flat), eBottom = settings->ambientFor(nBottom, flat);
    EXPECT_LT(render_test::distance(top, eTop), 0.06f) << top.r << " " << top.g << " " << top.b;
    EXPECT_LT(render_test::distance(side, c.side), 0.06f) << side.r << " " << side.g << " " << side.b;
    EXPECT_LT(render_test::distance(bottom, eBottom), 0.06f) << bottom.r << " " << bottom.g << " " << bottom.b;
    // Mostly the colour of its direction.
    EXPECT_LT(render_test::distance(top, c.top), 0.3f);
    EXPECT_LT(render_test::distance(bottom, c.bottom), 0.3f);
  }
  // Skybox ambient follows the sky when it is changed at run time.
  settings->ambientMode = AmbientMode::Skybox;
  settings->setSkyGradient({0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1});
  world.step(1.0 / 60.0);
  Image img = render("ambient-new-sky");
  Color top = at(img, {0, 1.3f, -0.75f});
  EXPECT_GT(top.b, 0.8f);
  EXPECT_LT(top.r, 0.3f);
}

TEST(RenderSettingsAtRunTime, MadeOnDemandWhenTheSceneHasNone) {
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": []})"));
  EXPECT_EQ(RenderSettings::active(), nullptr);
  RenderSettings* s = RenderSettings::activeOrCreate();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(RenderSettings::active(), s);
  EXPECT_EQ(RenderSettings::activeOrCreate(), s) << "made once";
}

}  // namespace
