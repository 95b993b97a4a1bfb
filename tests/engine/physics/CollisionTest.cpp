// Collision callbacks: the first contact seen from each side, the relative
// velocity of the impact, stays while resting, exit when separated, and the
// member collider of a compound body that actually touched, and who the
// other side is (the object carrying its body, else the collider's object).
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class CollisionTest : public PhysicsWorldTest {};

TEST_F(CollisionTest, FirstContactFromBothSides) {
  GameObject* g = ground();
  auto* groundLog = g->addComponent<EventLog>();
  // Dropped from 1.25 m (bottom face): hits at about sqrt(2 g h) = 4.95 m/s.
  GameObject* crate = box("Crate", Vec3(0, 1.75f, 0), Vec3(1, 1, 1), 2);
  auto* crateLog = crate->addComponent<EventLog>();
  step(60);

  ASSERT_EQ(crateLog->count("CollisionEnter"), 1);
  ASSERT_EQ(groundLog->count("CollisionEnter"), 1);
  const Collision& c = crateLog->first("CollisionEnter")->collision;
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_EQ(c.collider, g->getComponent<BoxCollider>());
  EXPECT_EQ(c.gameObject, g);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.getContact(0).thisCollider, crate->getComponent<BoxCollider>());
  EXPECT_EQ(c.getContact(0).otherCollider, g->getComponent<BoxCollider>());
  EXPECT_NEAR(c.getContact(0).normal.y, 1.f, 1e-3f);  // pushes the crate up
  EXPECT_NEAR(c.getContact(0).point.y, 0.f, 0.05f);
  EXPECT_LE(std::fabs(c.getContact(0).point.x), 0.55f);
  // The ground is coming up at the crate.
  EXPECT_NEAR(c.relativeVelocity.y, 4.95f, 0.25f);
  EXPECT_GT(c.impulse.y, 0.f);

  const Collision& cg = groundLog->first("CollisionEnter")->collision;
  EXPECT_EQ(cg.rigidbody, crate->getComponent<Rigidbody>());
  EXPECT_EQ(cg.getContact(0).thisCollider, g->getComponent<BoxCollider>());
  EXPECT_NEAR(cg.getContact(0).normal.y, -1.f, 1e-3f);
  EXPECT_NEAR(cg.relativeVelocity.y, -4.95f, 0.25f);

  // Resting: one stay per step after the enter.
  int stays = crateLog->count("CollisionStay");
  step(10);
  EXPECT_EQ(crateLog->count("CollisionStay"), stays + 10);
  EXPECT_EQ(crateLog->count("CollisionExit"), 0);

  // Lifted away: exit on both sides, with no contacts.
  crate->transform().setPosition(Vec3(0, 5, 0));
  step(2);
  EXPECT_EQ(crateLog->count("CollisionExit"), 1);
  EXPECT_EQ(groundLog->count("CollisionExit"), 1);
  EXPECT_EQ(crateLog->first("CollisionExit")->collision.contactCount(), 0);
}

TEST_F(CollisionTest, CompoundReportsTheMemberThatTouched) {
  ground();
  // A body with two child boxes: "Foot" hangs lower than "Arm", so only the
  // foot reaches the ground. Events go to the member's object and the body's.
  GameObject* machine = GameObject::create("Machine");
  machine->transform().setPosition(Vec3(0, 2, 0));
  machine->addComponent<Rigidbody>()->setMass(50);
  GameObject* foot = box("Foot", Vec3(0, 0, 0), Vec3(2, 0.5f, 2), 0, machine);
  foot->transform().setLocalPosition(Vec3(0, -1, 0));
  GameObject* arm = box("Arm", Vec3(0, 0, 0), Vec3(0.4f, 0.4f, 3), 0, machine);
  arm->transform().setLocalPosition(Vec3(0, 0.5f, 1.5f));
  auto* machineLog = machine->addComponent<EventLog>();
  auto* footLog = foot->addComponent<EventLog>();
  auto* armLog = arm->addComponent<EventLog>();
  step(80);
  ASSERT_EQ(machineLog->count("CollisionEnter"), 1);
  EXPECT_EQ(machineLog->first("CollisionEnter")->collision.getContact(0).thisCollider, foot->getComponent<BoxCollider>());
  EXPECT_EQ(footLog->count("CollisionEnter"), 1);
  EXPECT_EQ(armLog->count("CollisionEnter"), 0);
  EXPECT_EQ(foot->getComponent<BoxCollider>()->attachedRigidbody(), machine->getComponent<Rigidbody>());
  // Resting on its foot: the foot's bottom is on the ground.
  EXPECT_NEAR(foot->transform().position().y, 0.25f, 0.05f);
}

TEST_F(CollisionTest, BounceAndFrictionAverageBothColliders) {
  ground()->getComponent<BoxCollider>()->setBounciness(1.f);
  GameObject* lively = sphere("Lively", Vec3(-2, 3, 0), 0.5f, 1);
  lively->getComponent<SphereCollider>()->setBounciness(1.f);
  GameObject* dull = sphere("Dull", Vec3(2, 3, 0), 0.5f, 1);
  float best[2] = {0, 0};
  bool bounced[2] = {false, false};
  for (int i = 0; i < 120; ++i) {
    step();
    for (int k = 0; k < 2; ++k) {
      Rigidbody* r = (k == 0 ? lively : dull)->getComponent<Rigidbody>();
      if (r->velocity().y > 0.5f) bounced[k] = true;
      if (bounced[k]) best[k] = std::max(best[k], (k == 0 ? lively : dull)->transform().position().y);
    }
  }
  // Fully elastic pair climbs back near its start; the half-elastic one less.
  EXPECT_GT(best[0], 2.4f);
  EXPECT_LT(best[1], best[0] - 0.5f);
}

// The other side of a contact is the object that carries the other body (a
// machine of child colliders reports as its root), or the collider's own
// object when it has no body; `collider` is always the part that touched.
struct OtherSideCase {
  const char* name;
  // Where the collider the probe lands on sits, from the root down; the
  // collider is on the last object. 'K' marks an object with a kinematic
  // body, '-' a plain one.
  std::vector<std::pair<const char*, char>> chain;
  const char* expectedObject;
  const char* expectedBody;  // object of the expected body, or "" for none
};

class OtherSideTest : public CollisionTest, public ::testing::WithParamInterface<OtherSideCase> {};

TEST_P(OtherSideTest, IsTheObjectCarryingTheBody) {
  const OtherSideCase& tc = GetParam();
  GameObject* parent = nullptr;
  for (auto [name, kind] : tc.chain) {
    GameObject* g = GameObject::create(name, parent);
    g->setTag(std::string("Tag") + name);
    if (kind == 'K') g->addComponent<Rigidbody>()->setIsKinematic(true);
    parent = g;
  }
  GameObject* part = parent;
  auto* partCollider = part->addComponent<BoxCollider>();
  partCollider->setSize(Vec3(4, 1, 4));
  GameObject* probe = box("Probe", Vec3(0, 1.5f, 0), Vec3(1, 1, 1), 1);
  auto* log = probe->addComponent<EventLog>();
  step(30);

  ASSERT_GE(log->count("CollisionEnter"), 1);
  const Collision& c = log->first("CollisionEnter")->collision;
  EXPECT_EQ(c.collider, partCollider);
  ASSERT_NE(c.gameObject, nullptr);
  EXPECT_EQ(c.gameObject->name(), tc.expectedObject);
  EXPECT_EQ(c.gameObject->tag(), std::string("Tag") + tc.expectedObject);
  EXPECT_EQ(c.transform, &c.gameObject->transform());
  if (*tc.expectedBody) {
    ASSERT_NE(c.rigidbody, nullptr);
    EXPECT_EQ(c.rigidbody->gameObject()->name(), tc.expectedBody);
  } else {
    EXPECT_EQ(c.rigidbody, nullptr);
  }

  // The exit names the same side.
  probe->transform().setPosition(Vec3(0, 10, 0));
  step(2);
  ASSERT_EQ(log->count("CollisionExit"), 1);
  EXPECT_EQ(log->first("CollisionExit")->collision.gameObject, c.gameObject);
  EXPECT_EQ(log->first("CollisionExit")->collision.collider, partCollider);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OtherSideTest,
    ::testing::Values(OtherSideCase{"StaticOnItsOwn", {{"Rock", '-'}}, "Rock", ""},
                      OtherSideCase{"StaticUnderAPlainParent", {{"Wall", '-'}, {"Brick", '-'}}, "Brick", ""},
                      OtherSideCase{"BodyWithItsOwnCollider", {{"Cart", 'K'}}, "Cart", "Cart"},
                      OtherSideCase{"ChildColliderOfABody", {{"Machine", 'K'}, {"Frame", '-'}, {"Blade", '-'}}, "Machine",
                                    "Machine"},
                      OtherSideCase{"NearestBodyWins", {{"Machine", 'K'}, {"Arm", 'K'}, {"Tip", '-'}}, "Arm", "Arm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionTest, TriggerHandsOverTheColliderWhoseBodyNamesTheMachine) {
  // Trigger callbacks get the collider itself; game code goes from it to
  // the machine the same way a contact's gameObject does.
  GameObject* zone = box("Zone", Vec3(0, 0.5f, 0), Vec3(4, 1, 4));
  zone->getComponent<BoxCollider>()->setTrigger(true);
  auto* log = zone->addComponent<EventLog>();
  GameObject* machine = GameObject::create("Machine");
  machine->transform().setPosition(Vec3(0, 0.5f, 0));
  machine->addComponent<Rigidbody>()->setIsKinematic(true);
  GameObject* blade = box("Blade", Vec3(0, 0.5f, 0), Vec3(1, 0.2f, 1), 0, machine);
  step(2);
  ASSERT_EQ(log->count("TriggerEnter"), 1);
  EXPECT_EQ(log->first("TriggerEnter")->other, "Blade");
  EXPECT_EQ(blade->getComponent<BoxCollider>()->attachedRigidbody()->gameObject(), machine);
}

}  // namespace
}  // namespace physics_test
