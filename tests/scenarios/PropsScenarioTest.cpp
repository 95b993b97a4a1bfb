// The world props in the real scenes, headless: the haul trucks lap their
// roads, well clear of the mission, while it plays; the gameplay scene stays
// frozen behind its objective panel (no orbit camera there resets the time
// scale); the arena menu's orbit camera turns under a player's drag within
// its limits; the yard truck crawls through the yard gate's brake zone, and
// the runner's trail of colliders stays short however long the menu is open.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/vehicle/CarController.h"
#include "props/AICarControllerVuxel.h"
#include "props/CameraControls.h"
#include "props/FollowAIVuxel.h"
#include "support/ScenePaths.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;
using testing_support::objectAt;

namespace {

class PropsScenario : public ::testing::Test {
 protected:
  void SetUp() override { registerGameTypes(); }
  void TearDown() override { world.reset(); }
  void load(const std::string& scene, int level = 0) {
    auto cfg = testing_support::testConfig(data.path);
    if (level) cfg.options["level"] = {std::to_string(level)};
    world = std::make_unique<World>(cfg);
    Time::setTimeScale(1);
    ASSERT_TRUE(world->loadSceneNow(scene));
    step(2);
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(1.0 / 60.0);
  }
  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(PropsScenario, HaulTrucksLapTheirRoadsFarFromTheMissionWhileItPlays) {
  load("Gameplay", 1);
  EXPECT_TRUE(GameObject::findObjectsOfType<MouseOrbitScript>(true).empty()) << "it would unfreeze the objective panel";
  step(60);
  EXPECT_EQ(Time::timeScale(), 0.f) << "frozen behind the objective panel";
  testing_support::playScript(*world, R"([{"waitFor": "Canvas/Objective/Level 1/OK"}, {"tap": "Canvas/Objective/Level 1/OK"}, {"wait": 2}])");

  std::vector<AICarControllerVuxel*> trucks;
  for (const char* name : {"Haul Truck 1", "Haul Truck 2"}) {
    GameObject* g = objectAt(name);
    ASSERT_NE(g, nullptr) << name;
    trucks.push_back(g->getComponent<AICarControllerVuxel>());
    ASSERT_NE(trucks.back(), nullptr);
  }
  // Every mission's machines, zones, checkpoints and props, wherever they
  // stand: the trucks keep their distance from all of them.
  std::vector<Vec3> missionPlaces;
  objectAt("Game Manager/Levels")->walk(true, [&](const GameObject& g) {
    missionPlaces.push_back(g.transform().position());
    return true;
  });
  objectAt("Machines")->walk(true, [&](const GameObject& g) {
    missionPlaces.push_back(g.transform().position());
    return true;
  });
  ASSERT_GT(missionPlaces.size(), 100u);
  float nearest = 1e9f;
  for (int f = 0; f < 60 * 60 && (trucks[0]->lap < 1 || trucks[1]->lap < 1); ++f) {
    world->step(1.0 / 60.0);
    for (int i = 0; i < 2; ++i) {
      Vec3 p = trucks[i]->transform().position();
      if (f % 20 == 0)
        for (const Vec3& m : missionPlaces) nearest = std::min(nearest, std::hypot(p.x - m.x, p.z - m.z));
      EXPECT_FALSE(trucks[i]->getComponent<CarController>()->rolledOver()) << i;
    }
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(trucks[i]->lap, 1) << "truck " << i + 1 << " passed " << trucks[i]->totalWaypointPassed;
  }
  // The closest they come (the level 7 parking zone, cutting the loop's
  // eastern bend) is about 15 m.
  EXPECT_GT(nearest, 12.f);
}

TEST_F(PropsScenario, TheArenaMenusOrbitCameraFollowsADragWithinItsLimits) {
  load("MainMenu");
  auto* orbit = GameObject::findObjectOfType<MouseOrbitScript>();
  ASSERT_NE(orbit, nullptr);
  const float startYaw = orbit->x, startPitch = orbit->y;
  EXPECT_NEAR(startPitch, 9.f, 0.5f);
  // A drag on the empty backdrop, right and down: the view swings round and
  // rises, but stops at its highest pitch.
  testing_support::playScript(*world, R"([{"dragAt": [560, 300], "by": [300, 0], "seconds": 0.5}, {"wait": 0.2},
                                          {"dragAt": [560, 200], "by": [0, 500], "seconds": 0.5}, {"wait": 0.2}])");
  EXPECT_GT(std::fabs(orbit->x - startYaw), 5.f);
  EXPECT_FLOAT_EQ(orbit->y, orbit->yMaxLimit);
  Vec3 target = objectAt("Stage/Turntable")->transform().position() + orbit->offset;
  EXPECT_NEAR(glm::length(orbit->transform().position() - target), orbit->distance, 1e-3f);
  // A drag that starts on a button leaves the camera alone.
  float yaw = orbit->x;
  testing_support::playScript(*world, R"([{"drag": "Canvas/MainPanel/Buttons/Garage", "by": [200, 0], "seconds": 0.3}, {"wait": 0.2}])");
  EXPECT_FLOAT_EQ(orbit->x, yaw);
}

TEST_F(PropsScenario, TheYardTrucksDriveOnCrawlThroughTheGateAndTheRunnersTrailStaysShort) {
  load("MainMenu");
  GameObject* runner = objectAt("Yard Runner");
  GameObject* truck = objectAt("Yard Truck");
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(truck, nullptr);
  auto* follow = runner->getComponent<FollowAIVuxel>();
  ASSERT_NE(follow, nullptr);
  auto* hauler = truck->getComponent<AICarControllerVuxel>();
  int most = 0;
  bool gated = false;
  float crawl = 1e9f, top = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    world->step(1.0 / 60.0);
    float speed = truck->getComponent<CarController>()->speed;
    top = std::max(top, speed);
    if (hauler->inBrakeZone) {
      gated = true;
      crawl = std::min(crawl, speed);
    }
    if (f % 30 == 0) {
      int segments = 0;
      for (GameObject* g : GameObject::allObjects())
        if (g->name() == "Trail Collider" && !g->destroyRequested()) ++segments;
      most = std::max(most, segments);
    }
  }
  // Four seconds of segments, one every quarter second.
  EXPECT_GT(most, 0);
  EXPECT_LE(most, 18);
  EXPECT_GE(hauler->lap, 1);
  EXPECT_TRUE(gated);
  EXPECT_LT(crawl, 11.f) << "slowed towards the gate's 8 km/h";
  EXPECT_GT(top, 18.f);
  EXPECT_NE(follow->target.get(), nullptr);
  EXPECT_EQ(runner->tag(), "Ship");
  Vec3 p = runner->transform().position();
  EXPECT_GT(p.z, 10.f) << "still in the yard behind the stage";
}
