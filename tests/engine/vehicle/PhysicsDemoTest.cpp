// The physics demo scene, headless: the truck drives itself over the
// heightfield into the trigger zone, upright, on its wheels.
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/vehicle/CarController.h"

namespace physics_test {
namespace {

class PhysicsDemoTest : public PhysicsWorldTest {
 protected:
  void SetUp() override { makeWorld(EXCAVATOR_CONTENT_DIR); }
};

TEST_F(PhysicsDemoTest, TruckDrivesOverTheHillsIntoTheZone) {
  ASSERT_TRUE(world->loadSceneFile(std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "scenes/PhysicsDemo.json"));
  GameObject* zone = GameObject::find("Zone");
  GameObject* truck = GameObject::find("Truck");
  ASSERT_TRUE(zone && truck);
  auto* log = zone->addComponent<EventLog>();
  auto* car = truck->getComponent<CarController>();
  auto* hills = GameObject::find("Hills")->getComponent<HeightfieldCollider>();
  float lowest = 1e9f, highest = -1e9f;
  int frames = 0;
  for (; frames < 1500 && !log->first("TriggerEnter"); ++frames) {
    step();
    ASSERT_GT(truck->transform().up().y, 0.8f) << "tipped over at frame " << frames;
    float ground = hills->sampleHeight(truck->transform().position());
    if (!std::isnan(ground)) {
      lowest = std::min(lowest, ground);
      highest = std::max(highest, ground);
    }
  }
  ASSERT_NE(log->first("TriggerEnter"), nullptr) << "truck at " << truck->transform().position().z;
  EXPECT_EQ(log->first("TriggerEnter")->other, "Body");
  // Over swells, not a flat floor.
  EXPECT_GT(highest - lowest, 0.3f);
  EXPECT_GT(car->speed, 5.f);
  int groundedWheels = 0;
  for (WheelCollider* w : car->wheels()) {
    WheelHit hit;
    if (w->getGroundHit(hit) && hit.collider == hills) ++groundedWheels;
  }
  EXPECT_GE(groundedWheels, 3);
  // The camera followed it there.
  GameObject* cam = GameObject::find("Main Camera");
  EXPECT_LT(glm::distance(cam->transform().position(), truck->transform().position()), 15.f);
}

}  // namespace
}  // namespace physics_test
