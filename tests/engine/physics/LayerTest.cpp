// Layers by name, the collision matrix (from the shipped layers file and
// changed at run time), and what bad layer files do.
#include <fstream>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// The tests read the layer name table and the ignore matrix directly, or step falling boxes and
// judge from their height whether a pair still collides. Each starts in the world SetUp makes with
// no content directory. Tests that need the shipped names call makeWorld again, which destroys the
// old world first, so no object pointer may be kept across that call.
class LayerTest : public PhysicsWorldTest {};

TEST_F(LayerTest, BuiltInAndShippedNames) {
  makeWorld(EXCAVATOR_CONTENT_DIR);
  struct Case {
    int layer;
    const char* name;
  };
  for (Case c : {Case{0, "Default"}, Case{2, "Ignore Raycast"}, Case{4, "Water"}, Case{5, "UI"}, Case{8, "Stones"},
                 Case{9, "Trees"}, Case{10, "PlayerTrailCollider"}, Case{11, "EnemyTrailCollider"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Layers::nameToLayer(c.name), c.layer);
    EXPECT_EQ(Layers::layerToName(c.layer), c.name);
  }
  // Lookups that fail do not throw: an unknown name gives -1 and an index past the 32 layers gives
  // an empty string.
  EXPECT_EQ(Layers::nameToLayer("NoSuchLayer"), -1);
  EXPECT_EQ(Layers::layerToName(40), "");
  // A mask has one bit per layer, so layers 0 and 8 give 1 + 256 = 257.
  EXPECT_EQ(Layers::getMask({"Default", "Stones"}), (1u << 0) | (1u << 8));
  // A rider's own trail never blocks it.
  int trail = Layers::nameToLayer("PlayerTrailCollider");
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(trail, trail));
  EXPECT_FALSE(Physics::getIgnoreLayerCollision(0, trail));
}

TEST_F(LayerTest, SceneFilesNameLayers) {
  makeWorld(EXCAVATOR_CONTENT_DIR);
  // A scene may give a layer by name or by number: the name resolves to 11 through the shipped
  // table, while 8 is used as it stands.
  ASSERT_TRUE(world->loadSceneFromString(R"({"objects": [{"name": "Wall", "layer": "EnemyTrailCollider"}, {"name": "Rock", "layer": 8}]})"));
  EXPECT_EQ(GameObject::find("Wall")->layer(), 11);
  EXPECT_EQ(GameObject::find("Rock")->layer(), 8);
  Log::Capture cap;
  Log::setQuiet(true);
  // An unknown name fails the load. Quiet mode does not keep the message from the capture, which
  // has to exist before the load.
  EXPECT_FALSE(world->loadSceneFromString(R"({"objects": [{"name": "Wall", "layer": "Lava"}]})", "bad.json"));
  Log::setQuiet(false);
  EXPECT_TRUE(cap.contains("unknown layer name 'Lava'"));
}

TEST_F(LayerTest, EachWorldStartsFromItsOwnTable) {
  Layers::setName(20, "Scratch");
  Physics::ignoreLayerCollision(0, 20);
  EXPECT_EQ(Layers::nameToLayer("Scratch"), 20);
  // The new world replaces both the name table and the matrix, so neither the name nor the ignored
  // pair carries over.
  makeWorld("");
  EXPECT_EQ(Layers::nameToLayer("Scratch"), -1);
  EXPECT_FALSE(Physics::getIgnoreLayerCollision(0, 20));
  EXPECT_FALSE(Layers::setName(4, "NotWater"));  // built-in names stay
  EXPECT_EQ(Layers::layerToName(4), "Water");
}

TEST_F(LayerTest, IgnoredPairsPassThrough) {
  ground()->setLayer(8);
  GameObject* ghost = box("Ghost", Vec3(-2, 2, 0), Vec3(1, 1, 1), 1);
  ghost->setLayer(9);
  GameObject* solid = box("Solid", Vec3(2, 2, 0), Vec3(1, 1, 1), 1);
  solid->setLayer(10);
  Physics::ignoreLayerCollision(8, 9);
  // Two seconds of falling. The ground's top is at 0, so a 1 m box that collides rests with its
  // centre at 0.5.
  step(100);
  EXPECT_LT(ghost->transform().position().y, -5.f);
  EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.05f);
  // Changed at run time, the matrix applies to pairs already touching.
  Physics::ignoreLayerCollision(8, 10);
  step(30);
  EXPECT_LT(solid->transform().position().y, -0.5f);
}

TEST_F(LayerTest, ChangingAnObjectsLayerAppliesAtTheNextStep) {
  GameObject* g = ground();
  GameObject* crate = box("Crate", Vec3(0, 2, 0), Vec3(1, 1, 1), 1);
  step(60);
  ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  // The pair is ignored while nothing is on layer 12, so the crate stays up until the ground
  // itself changes layer.
  Physics::ignoreLayerCollision(0, 12);
  g->setLayer(12);
  step(30);
  EXPECT_LT(crate->transform().position().y, -0.5f);
}

TEST_F(LayerTest, BadLayerFilesAreLoggedAndSkipped) {
  auto write = [&](const std::string& text) {
    auto file = dataDir / "layers.json";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(file) << text;
    return file;
  };
  Log::Capture log;
  Log::setQuiet(true);
  EXPECT_FALSE(Layers::loadFile(write("{ not json")));
  EXPECT_FALSE(Layers::loadFile(dataDir / "missing.json"));
  // Partly bad: the good entries are kept, the bad ones logged.
  EXPECT_FALSE(Layers::loadFile(write(R"({"layers": {"3": "Low", "12": "Good", "x": "Bad", "13": 5},
                                           "ignore": [["Good", "Nowhere"], ["Good"], ["Good", "Default"]]})")));
  Log::setQuiet(false);
  // A false result does not mean nothing was applied: layer 12 has its name, and the valid pair
  // counts although two bad ones precede it.
  EXPECT_EQ(Layers::nameToLayer("Good"), 12);
  EXPECT_EQ(Layers::nameToLayer("Low"), -1);
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(12, 0));
  EXPECT_TRUE(log.contains(LogLevel::Error, "\"ignore\" names an unknown layer"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "user layers are 8..31"));
}

}  // namespace
}  // namespace physics_test
