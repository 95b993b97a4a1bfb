// The physics demo scene, headless: the truck drives itself over the
// heightfield into the trigger zone, upright, on its wheels.
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/vehicle/CarController.h"

namespace physics_test {
namespace {

// Loads the demo scene from the real content folder and checks it in two ways: by letting the
// truck drive until the zone reports an entry, and by comparing the drawn hills with the collider.
// The fixture's set-up makes the world with that folder, and each test then loads the scene itself
// and finds its objects by name.
class PhysicsDemoTest : public PhysicsWorldTest {
 protected:
  void SetUp() override { makeWorld(EXCAVATOR_CONTENT_DIR); }
};

TEST_F(PhysicsDemoTest, TruckDrivesOverTheHillsIntoTheZone) {
  ASSERT_TRUE(world->loadSceneFile(std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "scenes/PhysicsDemo.json"));
  GameObject* zone = GameObject::find("Zone");
  GameObject* truck = GameObject::find("Truck");
  ASSERT_TRUE(zone && truck);
  // Attached before the first step, so the log cannot miss the entry that ends the loop.
  auto* log = zone->addComponent<EventLog>();
  auto* car = truck->getComponent<CarController>();
  auto* hills = GameObject::find("Hills")->getComponent<HeightfieldCollider>();
  float lowest = 1e9f, highest = -1e9f;
  int frames = 0;
  for (; frames < 1500 && !log->first("TriggerEnter"); ++frames) {
    step();
    ASSERT_GT(truck->transform().up().y, 0.8f) << "tipped over at frame " << frames;
    float ground = hills->sampleHeight(truck->transform().position());
    // Frames for which the field gives no height are left out of the range.
    if (!std::isnan(ground)) {
      lowest = std::min(lowest, ground);
      highest = std::max(highest, ground);
    }
  }
  ASSERT_NE(log->first("TriggerEnter"), nullptr) << "truck at " << truck->transform().position().z;
  // The event names the object whose collider went in, which is "Body" and not the "Truck" object
  // itself.
  EXPECT_EQ(log->first("TriggerEnter")->other, "Body");
  // Over swells, not a flat floor.
  EXPECT_GT(highest - lowest, 0.3f);
  EXPECT_GT(car->speed, 5.f);
  int groundedWheels = 0;
  for (WheelCollider* w : car->wheels()) {
    WheelHit hit;
    // Only contacts with the heightfield count, not a wheel resting on something else.
    if (w->getGroundHit(hit) && hit.collider == hills) ++groundedWheels;
  }
  EXPECT_GE(groundedWheels, 3);
  // The camera followed it there.
  GameObject* cam = GameObject::find("Main Camera");
  EXPECT_LT(glm::distance(cam->transform().position(), truck->transform().position()), 15.f);
}

// The ground that is drawn is the ground the wheels touch: every triangle's
// centre of the drawn hills lies on the collider's surface.
TEST_F(PhysicsDemoTest, TheDrawnHillsAreTheColliderSurface) {
  ASSERT_TRUE(world->loadSceneFile(std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "scenes/PhysicsDemo.json"));
  GameObject* hills = GameObject::find("Hills");
  auto* collider = hills->getComponent<HeightfieldCollider>();
  auto* filter = hills->getComponent<MeshFilter>();
  ASSERT_TRUE(collider && filter);
  std::shared_ptr<Mesh> mesh = filter->mesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertexCount(), collider->heights().size());
  // Two triangles for each grid cell: 3 columns by 3 rows make 2 * 2 * 2 = 8.
  ASSERT_EQ(mesh->triangleCount(), size_t(collider->columns() - 1) * size_t(collider->rows() - 1) * 2);
  float worst = 0, spread = 0;
  for (size_t t = 0; t < mesh->triangleCount(); ++t) {
    Vec3 centre(0);
    // Corners match however a cell is split, but centres do not. With corner heights 0, 0, 0 and
    // 1, a triangle of the three zeros has its centre at 0, while the other diagonal gives 1/3 at
    // that point.
    for (int k = 0; k < 3; ++k) centre += mesh->positions[mesh->indices[t * 3 + size_t(k)]] / 3.f;
    // The collider is sampled at world positions, so the centre is moved there first. Inside the
    // loop this name hides the fixture's world.
    Vec3 world = hills->transform().transformPoint(centre);
    worst = std::max(worst, std::abs(collider->sampleHeight(world) - world.y));
    // Height differences from the surface at the hills' own origin; flat ground would match
    // everywhere and prove little.
    spread = std::max(spread, std::abs(world.y - collider->sampleHeight(hills->transform().position())));
  }
  EXPECT_LT(worst, 1e-4f) << "the drawn triangles follow another split than the collider's";
  EXPECT_GT(spread, 0.3f) << "drawn flat";
}

}  // namespace
}  // namespace physics_test
