// What the renderer submits: objects outside the view are skipped, objects
// sharing a mesh and a material go out as one instanced draw call, and
// cameras draw in depth order into their viewports.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "support/GLTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(Frustum, KeepsBoxesThatTouchTheViewAndDropsTheRest) {
  // With 60 degrees and a square aspect the view reaches tan(30°) = 0.577 times the distance to
  // each side, which is 5.77 at distance 10.
  Mat4 vp = glm::perspective(glm::radians(60.f), 1.f, 0.5f, 100.f);  // GL view space: looking down -Z
  Frustum f = Frustum::fromMatrix(vp);
  // Each box reaches half to either side of its centre. The one at x = 6.5 spans 5.5 to 7.5 and so
  // crosses the edge at 5.77, while the one at z = -0.2 ends at -0.3, short of the near plane at
  // -0.5.
  struct Case {
    Vec3 centre;
    float half;
    bool visible;
  } cases[] = {
      {{0, 0, -10}, 1, true},        // straight ahead
      {{0, 0, 10}, 1, false},        // behind
      {{0, 0, -150}, 1, false},      // beyond the far plane
      {{0, 0, -100.5f}, 1, true},    // straddling the far plane
      {{30, 0, -10}, 1, false},      // far off to the side
      {{6.5f, 0, -10}, 1, true},     // corner pokes into the view (edge at x = 5.77)
      {{0, 0, -0.2f}, 0.1f, false},  // in front of the near plane
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.intersects({c.centre - Vec3(c.half), c.centre + Vec3(c.half)}), c.visible)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

TEST(Prepare, CullsAndBatchesWithoutAnyGLContext) {
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Sun", "transform": {"rotation": [50, 0, 0]}, "components": [{"type": "Light"}]},
    {"name": "Ahead", "transform": {"position": [0, 0, 10]}, "components": [{"type": "MeshFilter", "mesh": "Box"},
      {"type": "MeshRenderer", "materials": ["Materials/Stone"]}]},
    {"name": "Ahead Too", "transform": {"position": [2, 0, 10]}, "components": [{"type": "MeshFilter", "mesh": "Box"},
      {"type": "MeshRenderer", "materials": ["Materials/Stone"]}]},
    {"name": "Tree", "transform": {"position": [-3, -2, 12]}, "components": [{"type": "MeshFilter", "model": "Models/Tree"},
      {"type": "MeshRenderer"}]},
    {"name": "Behind", "transform": {"position": [0, 0, -10]}, "components": [{"type": "MeshFilter", "mesh": "Box"},
      {"type": "MeshRenderer", "materials": ["Materials/Stone"]}]}]})"));
  world.step(1.0 / 60.0);
  // prepare does the culling and batching and returns the counts without drawing, which is why
  // this test needs no GL context.
  RenderStats s = Renderer::current()->prepare(*Camera::main(), 640, 360);
  // The camera looks along +Z, so the two boxes ahead and the tree count as visible and the box at
  // z = -10 is the culled one.
  EXPECT_EQ(s.visibleRenderers, 3);
  EXPECT_EQ(s.culledRenderers, 1);
  // Sky, the two stone boxes together, and the tree's bark, shade and leaves.
  EXPECT_EQ(s.drawCalls - s.shadowDrawCalls, 1 + 1 + 3);
  // The boxes and the tree use different meshes, so depth needs at least two draws. This is only a
  // lower bound.
  EXPECT_GE(s.shadowDrawCalls, 2);
}

TEST(Prepare, ALowDetailCameraDrawsTheSameObjectsWithFewerTriangles) {
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Map", "tag": "MainCamera", "transform": {"position": [0, 50, 0], "rotation": [90, 0, 0]},
     "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 20, "renderShadows": false}]},
    {"name": "Pine", "transform": {"position": [-4, 0, 3]}, "components": [{"type": "MeshFilter", "model": "Models/Pine"}, {"type": "MeshRenderer"}]},
    {"name": "Tree", "transform": {"position": [5, 0, -2]}, "components": [{"type": "MeshFilter", "model": "Models/Tree"}, {"type": "MeshRenderer"}]},
    {"name": "Ground", "components": [{"type": "MeshFilter", "mesh": "Plane", "params": {"size": [60, 60], "subdivisions": 4}},
       {"type": "MeshRenderer", "materials": ["Materials/Grass"]}]}]})"));
  world.step(1.0 / 60.0);
  Camera* cam = Camera::main();
  RenderStats full = Renderer::current()->prepare(*cam, 256, 256);
  // Nothing else changes and no frame is stepped between the two calls, so any difference in the
  // counts comes from this flag.
  cam->lowDetail = true;
  RenderStats low = Renderer::current()->prepare(*cam, 256, 256);
  EXPECT_EQ(low.visibleRenderers, full.visibleRenderers);
  EXPECT_EQ(low.drawCalls, full.drawCalls);
  // The plane has 4 by 4 squares of two triangles, 32 in all. They are the same at both detail
  // levels and are subtracted so that only the trees are compared.
  const int ground = 4 * 4 * 2;
  // The trees must fall below a third of their triangles: from 3000, say, to under 1000.
  // Multiplying avoids rounding in an integer division.
  EXPECT_LT((low.triangles - ground) * 3, full.triangles - ground);
}

// Gives each test a fresh world and helpers to fill and draw it. build() loads a camera and a
// light, then adds boxes that share one material; render() draws a frame and hands back its
// counts. Tests usually build, change a few boxes and render again. Some load a scene of their own
// instead and leave boxes empty.
class Submission : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_GL(); }

  // A camera at the origin looking along +Z, a light without shadows (so the
  // counts are the scene's own) and a grid of boxes.
  void build(int columns, int rows, float z, const char* material = R"({"shader": "Lit"})") {
    // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on,
    // though it is marked as failed.
    ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": "SolidColor", "farClipPlane": 500}]},
      {"name": "Sun", "transform": {"rotation": [50, 0, 0]}, "components": [{"type": "Light", "shadows": false}]}]})"));
    auto mat = MaterialRef();
    std::string err;
    LoadContext ctx;
    ASSERT_TRUE(FieldCodec<MaterialRef>::read(mat, Json::parse(material), ctx, err)) << err;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        GameObject* g = GameObject::create("Box");
        // The halves are integer divisions. Ten columns run from -5 to 4, which gives x from -7.5
        // to 6, while three columns run from -1 to 1 and are centred.
        g->transform().setPosition({(c - columns / 2) * 1.5f, (r - rows / 2) * 1.5f, z});
        g->addComponent<MeshFilter>()->meshName = "Box";
        g->addComponent<MeshRenderer>()->materials = {mat};
        boxes.push_back(g);
      }
    world.step(1.0 / 60.0);
  }

  // The reference shows the renderer's own counters, so read the numbers of one frame before
  // rendering the next.
  const RenderStats& render() {
    Renderer::current()->renderToImage(96, 96);
    return Renderer::current()->stats();
  }

  // data must stay declared before world: the world's configuration uses its path, and members are
  // destroyed in reverse order, so the folder outlives the world.
  testing_support::TempDir data;
  World world{testing_support::testConfig(data.path)};
  // Filled row by row, so the box at row r and column c has index r * columns + c. The fixture
  // does not delete these objects.
  std::vector<GameObject*> boxes;
};

TEST_F(Submission, BoxesSharingMeshAndMaterialAreOneDrawCall) {
  build(10, 10, 40);
  const RenderStats& s = render();
  EXPECT_EQ(s.visibleRenderers, 100);
  EXPECT_EQ(s.culledRenderers, 0);
  EXPECT_EQ(s.drawCalls, 1);
  // A box has six faces of two triangles. Every instance is counted, although there is just one
  // draw call.
  EXPECT_EQ(s.triangles, 100 * 12);
}

TEST_F(Submission, EachDistinctMaterialOrMeshOrInstanceIsAnotherDrawCall) {
  build(4, 4, 30);
  auto red = std::make_shared<Material>("Lit");
  red->setColor({1, 0, 0});
  boxes[0]->getComponent<MeshRenderer>()->setSharedMaterial(red);
  boxes[1]->getComponent<MeshRenderer>()->setSharedMaterial(red);
  // The two red boxes share one material object and form a batch of their own beside the other
  // fourteen.
  EXPECT_EQ(render().drawCalls, 2);
  // material() gives this renderer a private copy, whereas setSharedMaterial above keeps both red
  // boxes on the same object.
  boxes[2]->getComponent<MeshRenderer>()->material()->setColor({0, 1, 0});
  EXPECT_EQ(render().drawCalls, 3) << "a renderer's own material copy no longer batches";
  boxes[3]->getComponent<MeshFilter>()->setMesh(Mesh::primitive("Sphere"));
  // The sphere keeps the shared material but has another mesh. The batches are now twelve boxes,
  // two red ones, the green one and the sphere.
  EXPECT_EQ(render().drawCalls, 4);
}

TEST_F(Submission, ObjectsOutsideTheViewAreCulled) {
  build(5, 2, 20);
  // Move half of them behind the camera and one far beyond the far plane.
  for (int i = 0; i < 5; ++i) boxes[i]->transform().setPosition({0, 0, -20.f - i});
  // The camera's far plane is at 500. Together with the first row, now behind the camera, that
  // makes six culled and leaves boxes 6 to 9 visible.
  boxes[5]->transform().setPosition({0, 0, 900});
  const RenderStats& s = render();
  EXPECT_EQ(s.visibleRenderers, 4);
  EXPECT_EQ(s.culledRenderers, 6);
  // Turning the camera round brings the ones behind into view.
  GameObject::find("Cam")->transform().setEulerAngles({0, 180, 0});
  // The five boxes stand one behind another, yet all count, because culling tests the view volume
  // and not whether something hides them. The boxes still in front of the old view are now the
  // culled ones.
  EXPECT_EQ(render().visibleRenderers, 5);
}

TEST_F(Submission, CullingMaskAndInactiveObjectsHideRenderers) {
  build(3, 1, 10);
  boxes[0]->setLayer(5);
  boxes[1]->setActive(false);
  // The new layer alone hides nothing, since the camera's mask still includes it. Only the
  // inactive box is missing.
  EXPECT_EQ(render().visibleRenderers, 2);
  // This clears bit 5 and leaves the others set, so the camera skips layer 5 only and boxes[0]
  // disappears.
  GameObject::find("Cam")->getComponent<Camera>()->cullingMask = ~(1 << 5);
  EXPECT_EQ(render().visibleRenderers, 1);
  boxes[1]->setActive(true);
  boxes[2]->getComponent<MeshRenderer>()->setEnabled(false);
  // One box came back and another was disabled, so the count is the same but the visible box is
  // now boxes[1].
  EXPECT_EQ(render().visibleRenderers, 1);
}

TEST_F(Submission, ShadowCastersAreBatchedByMeshInTheShadowPass) {
  build(6, 1, 10);
  GameObject::find("Sun")->getComponent<Light>()->shadows = true;
  auto other = std::make_shared<Material>("Lit");
  boxes[0]->getComponent<MeshRenderer>()->setSharedMaterial(other);
  boxes[1]->getComponent<MeshRenderer>()->castShadows = false;
  const RenderStats& s = render();
  // Five boxes still cast and share a mesh, so one depth draw covers them, even though boxes[0]
  // has a different material.
  EXPECT_EQ(s.shadowDrawCalls, 1) << "materials do not matter to depth";
  // drawCalls includes the shadow draws, hence the subtraction. The colour pass needs one draw for
  // boxes[0] and one for the other five, since castShadows does not keep boxes[1] out of it.
  EXPECT_EQ(s.drawCalls - s.shadowDrawCalls, 2);
}

TEST_F(Submission, DynamicMeshesDrawForOneFrame) {
  build(2, 1, 10);
  auto skid = std::make_shared<Material>("Unlit");
  // The quad belongs to no game object. It is queued for the current frame and adds one draw call
  // to that of the two boxes.
  Renderer::current()->drawMesh(Mesh::primitive("Quad"), skid, glm::translate(Mat4(1.f), Vec3(0, 0, 8)));
  EXPECT_EQ(render().drawCalls, 2);
  EXPECT_EQ(render().drawCalls, 2) << "still there until the next frame begins";
  // Stepping the world begins the next frame and drops the queued quad; rendering alone does not.
  world.step(1.0 / 60.0);
  EXPECT_EQ(render().drawCalls, 1);
}

TEST_F(Submission, CamerasDrawByDepthIntoTheirViewports) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 1]}]},
    {"name": "Inset", "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [1, 0, 0],
       "depth": 1, "rect": [0.5, 0.5, 0.5, 0.5]}]},
    {"name": "Under", "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0, 1, 0],
       "depth": -1}]}]})"));
  world.step(1.0 / 60.0);
  Image img = Renderer::current()->renderToImage(64, 64);
  EXPECT_EQ(Renderer::current()->stats().cameras, 3);
  // The main camera (depth 0) covers the one below it; the inset (depth 1)
  // draws last in the top-right quarter.
  EXPECT_EQ(img.pixel(10, 54), (Color{0, 0, 1, 1}));
  // The viewport rect is measured from the bottom left, but image rows count from the top. The
  // inset therefore covers columns 32 to 63 and rows 0 to 31.
  EXPECT_EQ(img.pixel(54, 10), (Color{1, 0, 0, 1}));
  EXPECT_EQ(img.pixel(10, 10), (Color{0, 0, 1, 1}));
}

TEST_F(Submission, CameraDrawsIntoATextureThatTheScreenThenShows) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 1]}]},
    {"name": "Map", "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 1, 0], "depth": 5}]}]})"));
  world.step(1.0 / 60.0);
  auto map = std::make_shared<RenderTexture>(32, 16);
  // At depth 5 this camera would draw last and turn the whole screen green. With a target texture
  // its output goes there instead.
  GameObject::find("Map")->getComponent<Camera>()->targetTexture = map;
  Renderer* r = Renderer::current();
  // Overlay coordinates are pixels from the top left, so the quad covers (10, 10) and leaves (40,
  // 40) to the main camera.
  r->addOverlayPass(0, [&](int, int) { r->drawQuad2D(map.get(), {0, 0}, {20, 20}); });
  Image screen = r->renderToImage(64, 64);
  EXPECT_EQ(screen.pixel(40, 40), (Color{0, 0, 1, 1})) << "the map camera drew nothing on the screen";
  EXPECT_EQ(screen.pixel(10, 10), (Color{0, 1, 0, 1})) << "the overlay shows this frame's map";
  Image pixels = map->readPixels();
  ASSERT_EQ(pixels.width, 32);
  EXPECT_EQ(pixels.pixel(5, 5), (Color{0, 1, 0, 1}));
  // The aspect is 32 / 16, taken from the target texture and not from the square screen image.
  EXPECT_NEAR(GameObject::find("Map")->getComponent<Camera>()->aspect(), 2.f, 1e-5f);
}

TEST_F(Submission, OverlayPassesRunInOrderAfterTheCameras) {
  build(1, 1, 5);
  std::vector<int> order;
  Renderer* r = Renderer::current();
  // The later pass is added first on purpose: the order must come from the number given and not
  // from the order of adding.
  int late = r->addOverlayPass(20, [&](int, int) {
    order.push_back(20);
    r->drawQuad2D(nullptr, {0, 0}, {16, 16}, {0, 0, 1, 1}, {1, 1, 0, 1});
  });
  r->addOverlayPass(10, [&](int w, int h) {
    order.push_back(10);
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 96);
    r->drawQuad2D(nullptr, {0, 0}, {32, 32}, {0, 0, 1, 1}, {1, 0, 1, 1});
  });
  Image img = r->renderToImage(96, 96);
  EXPECT_EQ(order, (std::vector<int>{10, 20}));
  EXPECT_EQ(img.pixel(4, 4), (Color{1, 1, 0, 1})) << "the later pass draws over the earlier one";
  // (24, 24) lies in the 32-pixel quad but outside the 16-pixel one, so the first pass still shows
  // there.
  EXPECT_EQ(img.pixel(24, 24), (Color{1, 0, 1, 1}));
  EXPECT_EQ(r->stats().overlayDrawCalls, 2);
  // Removal goes by the id that addOverlayPass returned, not by the order number 20.
  r->removeOverlayPass(late);
  order.clear();
  r->renderToImage(96, 96);
  EXPECT_EQ(order, (std::vector<int>{10}));
}

TEST_F(Submission, CameraProjectsPointsBackAndForth) {
  build(1, 1, 5);
  Camera* cam = Camera::main();
  cam->transform().setPosition({1, 2, -3});
  cam->transform().setEulerAngles({20, 30, 0});
  Vec3 p(4, 1, 8);
  // The z of the screen point carries the depth, which screenToWorldPoint needs to find the same
  // point again. The ray below uses x and y only.
  Vec3 screen = cam->worldToScreenPoint(p);
  Vec3 back = cam->screenToWorldPoint(screen);
  EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f);
  Ray ray = cam->screenPointToRay(Vec2(screen));
  // The cross product of two unit vectors has the sine of their angle as its length, so zero means
  // that the ray runs along the line to p.
  EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(p - ray.origin))), 0.f, 1e-3f);
  Vec3 centre = cam->worldToViewportPoint(cam->transform().position() + cam->transform().forward() * 10.f);
  EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
  // The viewport z is the distance in front of the camera in world units, not a depth value from 0
  // to 1.
  EXPECT_NEAR(centre.z, 10.f, 1e-3f);
}

}  // namespace
