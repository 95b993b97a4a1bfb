// The state dump and scene writing are one walk of the object tree: the dump
// is the scene form of each object with its live state added, so nothing a
// scene file could say about an object is missing from the dump.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/Application.h"
#include "engine/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace core_test;
using testing_support::testConfig;

namespace {

class StateDump : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRecorder();
    take();
  }
  World world{testConfig({}, {})};
};

TEST_F(StateDump, HoldsEveryComponentAndTheLiveStateOfEachObject) {
  GameObject* root = GameObject::create("Rig");
  root->transform().setPosition(Vec3(10, 0, 0));
  root->addComponent<Recorder>()->label = "first";
  auto* second = root->addComponent<Recorder>();
  second->label = "second";
  second->setEnabled(false);
  GameObject* arm = GameObject::create("Arm", root);
  arm->transform().setLocalPosition(Vec3(0, 2, 0));
  GameObject* hidden = GameObject::create("Hidden", arm);
  arm->setActive(false);
  world.step(0.02);

  Json dump = Application::dumpState(world);
  const Json* rig = nullptr;
  for (const Json& o : dump["objects"])
    if (o["name"] == "Rig") rig = &o;
  ASSERT_NE(rig, nullptr);
  // Two components of one type are both there, each with its own fields.
  ASSERT_EQ((*rig)["components"].size(), 2u);
  EXPECT_EQ((*rig)["components"][0]["type"], "Recorder");
  EXPECT_EQ((*rig)["components"][0]["label"], "first");
  EXPECT_EQ((*rig)["components"][0]["enabled"], true);
  EXPECT_EQ((*rig)["components"][1]["label"], "second");
  EXPECT_EQ((*rig)["components"][1]["enabled"], false);
  EXPECT_EQ((*rig)["tag"], "Untagged");
  EXPECT_EQ((*rig)["layer"], 0);
  const Json& armJson = (*rig)["children"][0];
  EXPECT_EQ(armJson["active"], false);
  EXPECT_EQ(armJson["activeInHierarchy"], false);
  EXPECT_EQ(armJson["position"], Json::array({10.f, 2.f, 0.f}));              // world
  EXPECT_EQ(armJson["transform"]["position"], Json::array({0.f, 2.f, 0.f}));  // local
  const Json& hiddenJson = armJson["children"][0];
  EXPECT_EQ(hiddenJson["name"], "Hidden");
  EXPECT_EQ(hiddenJson["active"], true);
  EXPECT_EQ(hiddenJson["activeInHierarchy"], false);
  EXPECT_TRUE(hiddenJson["components"].empty());
  EXPECT_TRUE(hiddenJson["children"].empty());
  (void)hidden;

  // The scene form is the same walk without the live state: written back,
  // it builds the same tree.
  Json scene = SceneLoader::serialize(*root);
  EXPECT_FALSE(scene.contains("activeInHierarchy"));
  EXPECT_FALSE(scene["components"][0].contains("enabled"));
  EXPECT_EQ(scene["components"][1]["enabled"], false);
  EXPECT_EQ(scene["components"], Json::array({Json{{"type", "Recorder"}, {"label", "first"}},
                                              Json{{"type", "Recorder"}, {"enabled", false}, {"label", "second"}}}));
  GameObject* copy = SceneLoader::buildPrefab(scene, "copy", nullptr);
  Json again = SceneLoader::serialize(*copy);
  again["name"] = scene["name"];
  EXPECT_EQ(again, scene);
}

}  // namespace
