// Rigid bodies: force modes, force at a point (the buoyancy lift point),
// freezing, kinematic switching, and transforms and bodies in step both ways.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class BodyTest : public PhysicsWorldTest {
 protected:
  Rigidbody* floatingBox(float mass, Vec3 pos = Vec3(0, 10, 0)) {
    GameObject* g = box("Box", pos, Vec3(1, 1, 1), mass);
    auto* r = g->getComponent<Rigidbody>();
    r->setUseGravity(false);
    r->setAngularDrag(0);
    step();  // the body exists from the first step after it was enabled
    return r;
  }
};

struct ModeCase {
  ForceMode mode;
  float expectedDv;  // for 10 units on a 2 kg body over one 0.02 s step
};

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, VelocityAfterOneStep) {
  Rigidbody* r = floatingBox(2);
  r->addForce(Vec3(10, 0, 0), GetParam().mode);
  step();
  EXPECT_NEAR(r->velocity().x, GetParam().expectedDv, 1e-4f);
  // Continuous forces last one step only.
  step();
  EXPECT_NEAR(r->velocity().x, GetParam().expectedDv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{ForceMode::Force, 10.f / 2 * 0.02f},
                                           ModeCase{ForceMode::Acceleration, 10.f * 0.02f},
                                           ModeCase{ForceMode::Impulse, 10.f / 2}, ModeCase{ForceMode::VelocityChange, 10.f}));

// The buoyancy rule: a lift point 1 below waterLevel + floatHeight (2) gets
// k = 0.5 and an upward acceleration of half of gravity, whatever the mass.
class LiftPointTest : public BodyTest, public ::testing::WithParamInterface<float> {};

TEST_P(LiftPointTest, HalfOfGravityAtHalfDepth) {
  GameObject* g = box("Hull", Vec3(0, 1, 0), Vec3(2, 0.5f, 2), GetParam());
  auto* r = g->getComponent<Rigidbody>();
  step();
  r->setVelocity(Vec3(0));
  g->transform().setPosition(Vec3(0, 1, 0));
  float waterLevel = 0, floatHeight = 2;
  Vec3 p = g->transform().position();
  float k = 1 - (p.y - waterLevel) / floatHeight;
  ASSERT_FLOAT_EQ(k, 0.5f);
  Vec3 lift = -Physics::gravity() * k;
  EXPECT_NEAR(lift.y, 4.905f, 1e-4f);
  r->addForceAtPosition(lift, p, ForceMode::Acceleration);
  step();
  // Gravity minus the lift: -4.905 m/s² over one step.
  EXPECT_NEAR(r->velocity().y, -4.905f * 0.02f, 1e-4f);
  EXPECT_NEAR(glm::length(r->angularVelocity()), 0.f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Masses, LiftPointTest, ::testing::Values(1.f, 1500.f));

TEST_F(BodyTest, ForceAwayFromTheCentreAlsoTurns) {
  Rigidbody* r = floatingBox(1);
  Vec3 c = r->worldCenterOfMass();
  // Up at the +x edge: lifts and turns about +z (the +x side rises).
  r->addForceAtPosition(Vec3(0, 10, 0), c + Vec3(0.5f, 0, 0));
  step();
  EXPECT_NEAR(r->velocity().y, 0.2f, 1e-4f);
  EXPECT_GT(r->angularVelocity().z, 0.1f);
  EXPECT_NEAR(r->angularVelocity().x, 0.f, 1e-5f);
}

TEST_F(BodyTest, FrozenAxesDoNotMove) {
  Rigidbody* r = floatingBox(1);
  r->setConstraints(FreezePositionX | FreezeRotation);
  r->addForce(Vec3(5, 5, 0), ForceMode::VelocityChange);
  r->addForceAtPosition(Vec3(0, 0, 10), r->worldCenterOfMass() + Vec3(0.5f, 0.5f, 0), ForceMode::Impulse);
  step(10);
  EXPECT_NEAR(r->gameObject()->transform().position().x, 0.f, 1e-5f);
  EXPECT_GT(r->gameObject()->transform().position().y, 10.5f);
  EXPECT_NEAR(glm::length(r->angularVelocity()), 0.f, 1e-6f);
}

TEST_F(BodyTest, DragSlowsTheBody) {
  Rigidbody* r = floatingBox(1);
  r->setDrag(1.f);
  r->setVelocity(Vec3(10, 0, 0));
  step(50);  // one second: v / (1 + 0.02)^50 = v * 0.372
  EXPECT_NEAR(r->velocity().x, 10.f * std::pow(1.f / 1.02f, 50.f), 0.05f);
}

TEST_F(BodyTest, KinematicSwitchingHoldsAndReleases) {
  ground();
  GameObject* truck = box("Truck", Vec3(0, 6, 0), Vec3(2, 1, 4), 1000);
  auto* r = truck->getComponent<Rigidbody>();
  step(20);
  float y = truck->transform().position().y;
  ASSERT_LT(y, 5.5f);  // falling
  r->setIsKinematic(true);
  step(30);
  EXPECT_FLOAT_EQ(truck->transform().position().y, y);
  EXPECT_EQ(r->velocity(), Vec3(0));
  // Forces do nothing to a kinematic body...
  r->addForce(Vec3(0, 1e6f, 0), ForceMode::Impulse);
  step(5);
  EXPECT_FLOAT_EQ(truck->transform().position().y, y);
  // ...but moving its transform pushes dynamic bodies out of the way.
  GameObject* crate = box("Crate", Vec3(3, 0.5f, 0), Vec3(1, 1, 1), 5);
  step(20);
  truck->transform().setPosition(Vec3(0, 0.5f, 0));
  for (int i = 1; i <= 50; ++i) {
    truck->transform().setPosition(Vec3(0.05f * float(i), 0.5f, 0));
    step();
  }
  EXPECT_GT(crate->transform().position().x, 3.8f);
  // Dynamic again: it falls from where it stood.
  truck->transform().setPosition(Vec3(0, 6, 0));
  step();
  r->setIsKinematic(false);
  step(30);
  EXPECT_LT(truck->transform().position().y, 5.f);
  EXPECT_FALSE(r->isKinematic());
}

TEST_F(BodyTest, TransformsAndBodiesStayInStep) {
  ground();
  GameObject* crate = box("Crate", Vec3(0, 3, 0), Vec3(1, 1, 1), 1);
  auto* r = crate->getComponent<Rigidbody>();
  step(10);
  // The simulation wrote the transform.
  EXPECT_LT(crate->transform().position().y, 3.f);
  EXPECT_LT(r->velocity().y, 0.f);
  // Game code teleports it: the body starts from there, keeping velocity.
  crate->transform().setPosition(Vec3(20, 10, 5));
  crate->transform().setEulerAngles(Vec3(0, 45, 0));
  step();
  EXPECT_NEAR(crate->transform().position().x, 20.f, 1e-4f);
  EXPECT_NEAR(crate->transform().position().z, 5.f, 1e-4f);
  EXPECT_LT(crate->transform().position().y, 10.f);
  EXPECT_NEAR(crate->transform().eulerAngles().y, 45.f, 0.01f);
  step(200);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(crate->transform().position().x, 20.f, 0.01f);
  EXPECT_TRUE(r->isSleeping() || glm::length(r->velocity()) < 0.01f);
}

TEST_F(BodyTest, ChildCollidersBelongToTheNearestBody) {
  GameObject* root = box("Root", Vec3(0, 0, 0), Vec3(1, 1, 1), 10);
  GameObject* part = box("Part", Vec3(2, 0, 0), Vec3(1, 1, 1), 0, root);
  GameObject* trailer = box("Trailer", Vec3(-3, 0, 0), Vec3(1, 1, 1), 5, root);
  GameObject* hitch = box("Hitch", Vec3(-4, 0, 0), Vec3(0.5f, 0.5f, 0.5f), 0, trailer);
  step();
  EXPECT_EQ(part->getComponent<BoxCollider>()->attachedRigidbody(), root->getComponent<Rigidbody>());
  EXPECT_EQ(hitch->getComponent<BoxCollider>()->attachedRigidbody(), trailer->getComponent<Rigidbody>());
  // Removing the trailer's body hands its colliders to the body above.
  destroy(trailer->getComponent<Rigidbody>());
  step(2);
  EXPECT_EQ(hitch->getComponent<BoxCollider>()->attachedRigidbody(), root->getComponent<Rigidbody>());
  // A body added at run time takes its subtree over.
  trailer->addComponent<Rigidbody>();
  step();
  EXPECT_EQ(hitch->getComponent<BoxCollider>()->attachedRigidbody(), trailer->getComponent<Rigidbody>());
  EXPECT_EQ(part->getComponent<BoxCollider>()->attachedRigidbody(), root->getComponent<Rigidbody>());
}

TEST_F(BodyTest, CentreOfMassSetAndAutomatic) {
  GameObject* g = GameObject::create("Body");
  g->transform().setPosition(Vec3(0, 10, 0));
  auto* r = g->addComponent<Rigidbody>();
  r->setUseGravity(false);
  box("A", Vec3(-1, 10, 0), Vec3(1, 1, 1), 0, g);
  box("B", Vec3(3, 10, 0), Vec3(1, 1, 1), 0, g);
  step();
  // Equal volumes: halfway between them.
  EXPECT_NEAR(r->centerOfMass().x, 1.f, 1e-4f);
  EXPECT_NEAR(r->worldCenterOfMass().x, 1.f, 1e-4f);
  r->setCenterOfMass(Vec3(0, -0.5f, 0));
  step();
  EXPECT_NEAR(r->worldCenterOfMass().y, 9.5f, 1e-4f);
  EXPECT_NEAR(g->transform().position().y, 10.f, 1e-4f);  // the object does not jump
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(BodyTest, PushedInTheFrameItAppears) {
  // A body added by game code can be given a velocity at once (a spawned
  // projectile), before any step has run for it.
  GameObject* g = box("Shot", Vec3(0, 5, 0), Vec3(0.2f, 0.2f, 0.2f), 1);
  auto* r = g->getComponent<Rigidbody>();
  r->setUseGravity(false);
  r->setVelocity(Vec3(0, 0, 20));
  EXPECT_EQ(r->velocity(), Vec3(0, 0, 20));
  step(5);
  EXPECT_NEAR(g->transform().position().z, 2.f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
