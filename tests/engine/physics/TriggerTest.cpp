// Trigger callbacks: enter once, stay every step, exit once; and exits when
// the trigger or the body goes away while they overlap.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsWorldTest {
 protected:
  // A static trigger box 2 units wide at the origin, and a kinematic ball
  // whose collider sits on a child object, so events must reach both the
  // collider's object and the body's object.
  void SetUp() override {
    PhysicsWorldTest::SetUp();
    zone = box("Zone", Vec3(0, 0, 0), Vec3(2, 2, 2));
    zone->getComponent<BoxCollider>()->setTrigger(true);
    zoneLog = zone->addComponent<EventLog>();
    ball = GameObject::create("Ball");
    ball->transform().setPosition(Vec3(-5, 0, 0));
    body = ball->addComponent<Rigidbody>();
    body->setIsKinematic(true);
    probe = GameObject::create("Probe", ball);
    probe->addComponent<SphereCollider>()->setRadius(0.5f);
    ballLog = ball->addComponent<EventLog>();
    probeLog = probe->addComponent<EventLog>();
  }
  void moveBallTo(float x) { ball->transform().setPosition(Vec3(x, 0, 0)); }

  GameObject *zone, *ball, *probe;
  Rigidbody* body;
  EventLog *zoneLog, *ballLog, *probeLog;
};

TEST_F(TriggerTest, EnterOnceStayEveryStepExitOnce) {
  // The ball crosses the zone 0.2 per step; it overlaps while |x| < 1.5.
  std::vector<float> xs;
  for (int i = 0; i <= 30; ++i) xs.push_back(-3.05f + 0.2f * float(i));
  int overlapping = 0;
  for (float x : xs) {
    moveBallTo(x);
    step();
    overlapping += std::fabs(x) < 1.5f - 1e-3f;
  }
  for (EventLog* log : {zoneLog, ballLog, probeLog}) {
    SCOPED_TRACE(log->gameObject()->name());
    EXPECT_EQ(log->sequence("Trigger"), "Enter Stay Exit");
    EXPECT_EQ(log->count("TriggerEnter"), 1);
    EXPECT_EQ(log->count("TriggerExit"), 1);
    // Enter on the first overlapping step, stay on every later one.
    EXPECT_EQ(log->count("TriggerStay"), overlapping - 1);
    EXPECT_EQ(log->count("CollisionEnter"), 0);
  }
  EXPECT_EQ(zoneLog->first("TriggerEnter")->other, "Probe");
  EXPECT_EQ(ballLog->first("TriggerEnter")->other, "Zone");
  // Stays come one per step, in consecutive steps.
  uint64_t prev = zoneLog->first("TriggerEnter")->step;
  for (auto& e : zoneLog->entries) {
    if (e.kind != "TriggerStay") continue;
    EXPECT_EQ(e.step, prev + 1);
    prev = e.step;
  }
  EXPECT_EQ(zoneLog->first("TriggerExit")->step, prev + 1);
}

TEST_F(TriggerTest, StaticColliderInStaticTriggerReportsNothing) {
  GameObject* rock = box("Rock", Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 0.5f));
  auto* rockLog = rock->addComponent<EventLog>();
  step(5);
  EXPECT_TRUE(rockLog->entries.empty());
  EXPECT_EQ(zoneLog->count("TriggerEnter"), 0);
}

// Ways a contact can end while the ball sits inside the zone.
struct EndCase {
  const char* name;
  void (*end)(GameObject* zone, GameObject* ball, GameObject* probe);
  bool zoneHears;  // the zone's own components still receive the exit
  bool ballHears;
};

class TriggerEndTest : public TriggerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, EndsWithExitsOnBothSides) {
  moveBallTo(0);
  step(3);
  ASSERT_EQ(zoneLog->count("TriggerEnter"), 1);
  ASSERT_EQ(zoneLog->count("TriggerStay"), 2);
  // The zone's log goes away with the zone in one case.
  Ref<EventLog> zoneRef(zoneLog), probeRef(probeLog);
  GetParam().end(zone, ball, probe);
  world->step(0.02);  // destroys take effect at the end of this frame
  int zoneStays = zoneRef ? zoneRef->count("TriggerStay") : 0;
  int probeStays = probeRef->count("TriggerStay");
  step(3);
  if (zoneRef) {
    EXPECT_EQ(zoneRef->count("TriggerExit"), GetParam().zoneHears ? 1 : 0);
    EXPECT_EQ(zoneRef->count("TriggerStay"), zoneStays);
    EXPECT_EQ(zoneRef->count("TriggerEnter"), 1);
  } else {
    EXPECT_FALSE(GetParam().zoneHears);
  }
  EXPECT_EQ(probeRef->count("TriggerExit"), GetParam().ballHears ? 1 : 0);
  EXPECT_EQ(probeRef->count("TriggerStay"), probeStays);
  EXPECT_EQ(probeRef->count("TriggerEnter"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerEndTest,
    ::testing::Values(
        EndCase{"DisableTrigger",
                [](GameObject* z, GameObject*, GameObject*) { z->getComponent<BoxCollider>()->setEnabled(false); }, true, true},
        EndCase{"DeactivateTriggerObject", [](GameObject* z, GameObject*, GameObject*) { z->setActive(false); }, false, true},
        EndCase{"DestroyTriggerObject", [](GameObject* z, GameObject*, GameObject*) { destroy(z); }, false, true},
        EndCase{"DisableBallCollider",
                [](GameObject*, GameObject*, GameObject* p) { p->getComponent<SphereCollider>()->setEnabled(false); }, true,
                true},
        EndCase{"DestroyBallCollider",
                [](GameObject*, GameObject*, GameObject* p) { destroy(p->getComponent<SphereCollider>()); }, true, true},
        // Without its body the ball's collider is static, and static
        // colliders do not report static triggers.
        EndCase{"RemoveBallBody", [](GameObject*, GameObject* b, GameObject*) { destroy(b->getComponent<Rigidbody>()); }, true,
                true},
        // The body goes first, while its children are still active: they
        // hear the exit on their way out.
        EndCase{"DeactivateBall", [](GameObject*, GameObject* b, GameObject*) { b->setActive(false); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ReEnablingTheTriggerEntersAgain) {
  moveBallTo(0);
  step(2);
  auto* c = zone->getComponent<BoxCollider>();
  c->setEnabled(false);
  step(2);
  c->setEnabled(true);
  step(2);
  EXPECT_EQ(zoneLog->sequence("Trigger"), "Enter Stay Exit Enter Stay");
}

TEST_F(TriggerTest, TriggerOnAMovingBodyFollowsIt) {
  // A trigger below a dynamic body (a surface detector under a machine)
  // moves with the body and meets static ground tagged by the scene.
  GameObject* water = box("Water", Vec3(20, -10, 0), Vec3(10, 2, 10));
  water->setTag("Water");
  water->getComponent<BoxCollider>()->setTrigger(true);
  GameObject* machine = box("Machine", Vec3(20, 0, 0), Vec3(1, 1, 1), 10);
  GameObject* detector = GameObject::create("Detector", machine);
  detector->transform().setLocalPosition(Vec3(0, -0.5f, 0));
  auto* dc = detector->addComponent<BoxCollider>();
  dc->setTrigger(true);
  dc->setSize(Vec3(0.8f, 0.2f, 0.8f));
  auto* log = detector->addComponent<EventLog>();
  auto* machineLog = machine->addComponent<EventLog>();
  step(80);  // falls past y = -9 after about 1.3 s
  ASSERT_NE(log->first("TriggerEnter"), nullptr);
  EXPECT_EQ(log->first("TriggerEnter")->other, "Water");
  EXPECT_NE(machineLog->first("TriggerEnter"), nullptr);
  // The machine's own colliders never trigger its detector.
  for (auto& e : log->entries) EXPECT_NE(e.other, "Machine");
}

}  // namespace
}  // namespace physics_test
