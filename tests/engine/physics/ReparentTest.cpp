// Colliders follow their object when it is re-parented: a stone put into a
// moving bucket rides with the bucket's body and pushes as part of it, is
// static again where it lies once set down at the root, and a part moved
// from one dynamic body to another leaves the first one's shape.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class ReparentTest : public PhysicsWorldTest {
 protected:
  // The collider the first hit straight down from high above (x, z) belongs
  // to, and the height of that hit.
  std::pair<Collider*, float> below(float x, float z) {
    RaycastHit hit;
    if (!Physics::raycast(Vec3(x, 20, z), Vec3(0, -1, 0), &hit)) return {nullptr, 0.f};
    return {hit.collider, hit.point.y};
  }
};

TEST_F(ReparentTest, StoneRidesInAKinematicBucketThenLiesStaticWhereItIsPutDown) {
  ground();
  // The bucket's floor hangs 1.6 m up; it is moved by setting its transform.
  GameObject* bucket = box("Bucket", Vec3(0, 1.6f, 0), Vec3(2, 0.2f, 2));
  bucket->setTag("Vehicle");
  auto* bucketBody = bucket->addComponent<Rigidbody>();
  bucketBody->setIsKinematic(true);
  // A loose stone lying on the ground to one side (static: no body).
  GameObject* stone = box("Stone", Vec3(-6, 0.5f, 0), Vec3(1, 1, 1));
  auto* stoneCollider = stone->getComponent<BoxCollider>();
  // A crate in the bucket's way, 2 m beyond where the stone will hang.
  GameObject* crate = box("Crate", Vec3(3, 0.5f, 0), Vec3(1, 1, 1), 1);
  auto* crateLog = crate->addComponent<EventLog>();
  step(10);
  ASSERT_EQ(stoneCollider->attachedRigidbody(), nullptr);
  ASSERT_EQ(below(-6, 0).first, stoneCollider);

  // Into the bucket: it hangs under the floor, just clear of the ground.
  stone->transform().setParent(&bucket->transform(), false);
  stone->transform().setLocalPosition(Vec3(0, -1.0f, 0));
  step();
  EXPECT_EQ(stoneCollider->attachedRigidbody(), bucketBody);
  EXPECT_NE(below(-6, 0).first, stoneCollider) << "nothing is left where the stone was";
  EXPECT_EQ(below(0, 0).first, bucket->getComponent<BoxCollider>());

  // The bucket swings toward the crate at 2 m/s: the stone shoves it.
  for (int i = 0; i < 100; ++i) {
    bucket->transform().translate(Vec3(0.04f, 0, 0), true);
    step();
  }
  EXPECT_NEAR(stone->transform().position().x, 4.f, 1e-3f);
  EXPECT_GT(crate->transform().position().x, 4.8f) << "pushed ahead of the stone";
  const EventLog::Entry* hit = nullptr;
  for (auto& e : crateLog->entries)
    if (e.kind == "CollisionEnter" && e.other == "Stone" && !hit) hit = &e;
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->collision.collider, stoneCollider);
  EXPECT_EQ(hit->collision.rigidbody, bucketBody);
  EXPECT_EQ(hit->collision.gameObject, bucket);
  EXPECT_TRUE(hit->collision.gameObject->compareTag("Vehicle"));

  // Put down at the root: static, at its world place, and the bucket goes
  // on without it.
  Vec3 putDown = stone->transform().position();
  stone->transform().setParent(nullptr);
  step();
  EXPECT_EQ(stoneCollider->attachedRigidbody(), nullptr);
  EXPECT_EQ(stone->transform().position(), putDown);
  for (int i = 0; i < 50; ++i) {
    bucket->transform().translate(Vec3(0, 0, 0.1f), true);
    step();
  }
  EXPECT_EQ(stone->transform().position(), putDown);
  auto [under, top] = below(putDown.x, putDown.z);
  EXPECT_EQ(under, stoneCollider);
  EXPECT_NEAR(top, putDown.y + 0.5f, 1e-3f);
}

TEST_F(ReparentTest, PartMovesFromOneDynamicBodyToAnother) {
  ground();
  // Two crates on the ground; A carries a second box stacked on top of it
  // as a child collider.
  GameObject* a = box("A", Vec3(-5, 0.5f, 0), Vec3(1, 1, 1), 1);
  GameObject* b = box("B", Vec3(5, 0.5f, 0), Vec3(1, 1, 1), 1);
  GameObject* top = box("Top", Vec3(0), Vec3(1, 1, 1), 0, a);
  top->transform().setLocalPosition(Vec3(0, 1, 0));
  auto* topCollider = top->getComponent<BoxCollider>();
  step(30);
  ASSERT_EQ(topCollider->attachedRigidbody(), a->getComponent<Rigidbody>());
  ASSERT_NEAR(below(-5, 0).second, 2.f, 0.02f);

  // Onto B, at the same place relative to it.
  top->transform().setParent(&b->transform(), false);
  step(30);
  EXPECT_EQ(topCollider->attachedRigidbody(), b->getComponent<Rigidbody>());
  EXPECT_EQ(below(-5, 0).first, a->getComponent<BoxCollider>());
  EXPECT_NEAR(below(-5, 0).second, 1.f, 0.02f) << "A lost its top";
  EXPECT_EQ(below(5, 0).first, topCollider);
  EXPECT_NEAR(below(5, 0).second, 2.f, 0.02f);

  // B carries it along; A stays.
  b->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 3));
  step(20);
  EXPECT_GT(b->transform().position().z, 0.5f);
  EXPECT_LT(glm::distance(top->transform().position() - b->transform().position(), b->transform().up()), 0.02f);
  EXPECT_NEAR(a->transform().position().z, 0.f, 0.01f);
  EXPECT_EQ(below(b->transform().position().x, b->transform().position().z).first, topCollider);
}

TEST_F(ReparentTest, MovedWhileInactiveJoinsItsNewBodyWhenActivated) {
  GameObject* body = box("Body", Vec3(0, 5, 0), Vec3(1, 1, 1), 1);
  body->getComponent<Rigidbody>()->setUseGravity(false);
  GameObject* part = box("Part", Vec3(4, 5, 0), Vec3(1, 1, 1));
  step();
  part->setActive(false);
  part->transform().setParent(&body->transform());
  step();
  EXPECT_EQ(part->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
  part->setActive(true);
  step();
  EXPECT_EQ(part->getComponent<BoxCollider>()->attachedRigidbody(), body->getComponent<Rigidbody>());
}

}  // namespace
}  // namespace physics_test
