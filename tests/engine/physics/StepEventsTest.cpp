// The per-step begin / end lists that systems pull after a step
// (Physics::contactBeginEvents and the like) agree with the callbacks: the
// same pairs, on the same steps, with the same contact; they hold until the
// next step; ends between steps show up with the next step's lists.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {
namespace {

class StepEventsTest : public PhysicsWorldTest {};

TEST_F(StepEventsTest, TriggerListsMatchTheCallbacksStepByStep) {
  GameObject* zone = box("Zone", Vec3(0), Vec3(2, 2, 2));
  auto* zoneCollider = zone->getComponent<BoxCollider>();
  zoneCollider->setTrigger(true);
  auto* zoneLog = zone->addComponent<EventLog>();
  GameObject* ball = GameObject::create("Ball");
  ball->addComponent<Rigidbody>()->setIsKinematic(true);
  auto* ballCollider = ball->addComponent<SphereCollider>();
  ballCollider->setRadius(0.5f);

  int begins = 0, ends = 0;
  for (int i = 0; i <= 30; ++i) {
    ball->transform().setPosition(Vec3(-3.05f + 0.2f * float(i), 0, 0));
    size_t before = zoneLog->entries.size();
    step();
    int enters = 0, exits = 0;
    for (size_t k = before; k < zoneLog->entries.size(); ++k) {
      enters += zoneLog->entries[k].kind == "TriggerEnter";
      exits += zoneLog->entries[k].kind == "TriggerExit";
    }
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_EQ(int(Physics::triggerBeginEvents().size()), enters);
    ASSERT_EQ(int(Physics::triggerEndEvents().size()), exits);
    EXPECT_TRUE(Physics::contactBeginEvents().empty());
    for (const TriggerEvent& e : Physics::triggerBeginEvents()) {
      EXPECT_EQ(e.trigger.get(), zoneCollider);
      EXPECT_EQ(e.other.get(), ballCollider);
    }
    for (const TriggerEvent& e : Physics::triggerEndEvents()) {
      EXPECT_EQ(e.trigger.get(), zoneCollider);
      EXPECT_EQ(e.other.get(), ballCollider);
    }
    begins += enters;
    ends += exits;
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
}

TEST_F(StepEventsTest, ContactListsCarryTheContactTheCallbacksSee) {
  GameObject* g = ground();
  GameObject* crate = box("Crate", Vec3(0, 1.75f, 0), Vec3(1, 1, 1), 2);
  auto* crateLog = crate->addComponent<EventLog>();
  auto* crateCollider = crate->getComponent<BoxCollider>();
  auto* groundCollider = g->getComponent<BoxCollider>();
  int beginSteps = 0;
  for (int i = 0; i < 60; ++i) {
    bool entered = crateLog->count("CollisionEnter") == 0;
    step();
    entered = entered && crateLog->count("CollisionEnter") == 1;
    ASSERT_EQ(Physics::contactBeginEvents().size(), entered ? 1u : 0u) << "step " << i;
    if (!entered) continue;
    ++beginSteps;
    const ContactBeginEvent& e = Physics::contactBeginEvents().front();
    // `a` is the collider with the smaller id: the ground, made first.
    EXPECT_EQ(e.a.get(), groundCollider);
    EXPECT_EQ(e.b.get(), crateCollider);
    const Collision& c = crateLog->first("CollisionEnter")->collision;
    // The callback's contact seen from the crate is the list's seen from b.
    EXPECT_NEAR(glm::distance(e.point, c.getContact(0).point), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(e.normal, -c.getContact(0).normal), 0.f, 1e-5f);
    EXPECT_NEAR(glm::distance(e.relativeVelocity, -c.relativeVelocity), 0.f, 1e-5f);
    EXPECT_NEAR(e.normal.y, -1.f, 1e-3f);  // towards the ground
  }
  EXPECT_EQ(beginSteps, 1);
  EXPECT_TRUE(Physics::contactEndEvents().empty());

  crate->transform().setPosition(Vec3(0, 5, 0));
  step();
  ASSERT_EQ(crateLog->count("CollisionExit"), 1);
  ASSERT_EQ(Physics::contactEndEvents().size(), 1u);
  EXPECT_EQ(Physics::contactEndEvents().front().a.get(), groundCollider);
  EXPECT_EQ(Physics::contactEndEvents().front().b.get(), crateCollider);
  step();
  EXPECT_TRUE(Physics::contactEndEvents().empty());
}

// A frame without a fixed step keeps the lists; an end caused between steps
// (the callbacks hear it at once) is listed with the next step's, and a
// collider destroyed since reads as null.
TEST_F(StepEventsTest, EndsBetweenStepsAreListedWithTheNextStep) {
  GameObject* zone = box("Zone", Vec3(0), Vec3(2, 2, 2));
  zone->getComponent<BoxCollider>()->setTrigger(true);
  GameObject* ball = GameObject::create("Ball");
  ball->addComponent<Rigidbody>()->setIsKinematic(true);
  auto* ballCollider = ball->addComponent<SphereCollider>();
  ballCollider->setRadius(0.5f);
  auto* ballLog = ball->addComponent<EventLog>();
  step();
  ASSERT_EQ(Physics::triggerBeginEvents().size(), 1u);
  uint64_t steps = Physics::stepCount();
  world->step(0.005);  // too short for a fixed step
  ASSERT_EQ(Physics::stepCount(), steps);
  EXPECT_EQ(Physics::triggerBeginEvents().size(), 1u) << "valid until the next step";

  destroy(zone);
  world->step(0.005);  // the destroy takes effect at this frame's end
  ASSERT_EQ(ballLog->count("TriggerExit"), 1);
  EXPECT_TRUE(Physics::triggerEndEvents().empty()) << "the last step's lists are unchanged";
  step();
  ASSERT_EQ(Physics::triggerEndEvents().size(), 1u);
  const TriggerEvent& e = Physics::triggerEndEvents().front();
  EXPECT_EQ(e.trigger.get(), nullptr) << "the zone was destroyed";
  EXPECT_EQ(e.other.get(), ballCollider);
  EXPECT_TRUE(Physics::triggerBeginEvents().empty());
  step();
  EXPECT_TRUE(Physics::triggerEndEvents().empty());
}

}  // namespace
}  // namespace physics_test
