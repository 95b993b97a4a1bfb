// NavMeshAgent in a headless world stepped frame by frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixtures.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace nav_test;
using testing_support::testConfig;

namespace {

constexpr double kDt = 1.0 / 60.0;

float flatSpeed(const Vec3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

class Agent : public ::testing::Test {
 protected:
  World world{testConfig()};
  NavMeshSystem& nav = *world.system<NavMeshSystem>();
  uint32_t mesh = nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));

  NavMeshAgent* spawn(const Vec3& at) {
    GameObject* g = GameObject::create("Walker");
    g->transform().setPosition(at);
    return g->addComponent<NavMeshAgent>();
  }
  // Steps until the agent has been still at its path's end for a few
  // frames, or the time runs out; returns the positions of every frame.
  std::vector<Vec3> walk(NavMeshAgent* a, double seconds) {
    std::vector<Vec3> trail;
    int still = 0;
    for (double t = 0; t < seconds && still < 5; t += kDt) {
      world.step(kDt);
      trail.push_back(a->transform().position());
      still = (a->hasPath() && flatSpeed(a->velocity()) == 0) ? still + 1 : 0;
    }
    return trail;
  }
};

TEST_F(Agent, ReachesADestinationAroundAnObstacle) {
  NavMeshAgent* a = spawn(Vec3(-10, 0, 0));
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->setDestination(Vec3(10, 0, 0)));
  EXPECT_TRUE(a->pathPending());
  world.step(kDt);
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_GT(a->remainingDistance(), 22.5f);
  // It steers for the first corner at its top speed (vehicles steer by this).
  Vec3 toCorner = a->steeringTarget() - a->transform().position();
  EXPECT_NEAR(glm::length(a->desiredVelocity()), a->speed, 1e-3);
  EXPECT_GT(glm::dot(glm::normalize(a->desiredVelocity()), glm::normalize(toCorner)), 0.99f);

  auto trail = walk(a, 30);
  for (size_t i = 0; i < trail.size(); ++i) {
    ASSERT_FALSE(inWall(trail[i], 0.3f)) << "frame " << i << " at " << trail[i].x << "," << trail[i].z;
    if (i) {
      ASSERT_FALSE(crossesWall(trail[i - 1], trail[i])) << "frame " << i;
    }
  }
  float northmost = -100;
  for (auto& p : trail) northmost = std::max(northmost, p.z);
  EXPECT_GT(northmost, kWallNorthEnd) << "it went round the wall's end";
  EXPECT_NEAR(trail.back().x, 10, 0.05);
  EXPECT_NEAR(trail.back().z, 0, 0.05);
  EXPECT_NEAR(a->remainingDistance(), 0, 0.01);
  EXPECT_EQ(flatSpeed(a->velocity()), 0);
  EXPECT_EQ(a->desiredVelocity(), Vec3(0.f));
  // At 3.5 m/s the 23 m walk takes longer than the straight line would.
  EXPECT_GT(double(trail.size()) * kDt, 23.0 / 3.5);
}

TEST_F(Agent, KeepsToItsTopSpeedAndAcceleration) {
  NavMeshAgent* a = spawn(Vec3(-12, 0, -8));
  a->speed = 6;
  a->acceleration = 4;
  a->setDestination(Vec3(-12, 0, 8));
  Vec3 last = a->transform().position();
  float lastSpeed = 0, top = 0;
  for (int f = 0; f < 120; ++f) {
    world.step(kDt);
    Vec3 p = a->transform().position();
    float s = flatSpeed(p - last) / float(kDt);
    top = std::max(top, s);
    ASSERT_LE(std::abs(s - lastSpeed), a->acceleration * kDt + 1e-3) << "frame " << f;
    if (f == 29) {
      EXPECT_NEAR(s, 4 * 0.5, 0.1) << "half a second of acceleration";
    }
    last = p;
    lastSpeed = s;
  }
  EXPECT_LE(top, 6 + 1e-3);
}

struct StopCase {
  const char* name;
  float stoppingDistance;
  bool autoBraking;
};

class AgentStops : public Agent, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AgentStops, AtItsStoppingDistance) {
  NavMeshAgent* a = spawn(Vec3(-12, 0, -8));
  a->stoppingDistance = GetParam().stoppingDistance;
  a->autoBraking = GetParam().autoBraking;
  a->setDestination(Vec3(-12, 0, 6));
  // Top speed over the last 30 cm before the stopping point: braking from
  // 3.5 m/s at 8 m/s^2 takes the last 77 cm.
  float lastBit = 0;
  std::vector<Vec3> trail;
  for (int f = 0; f < 60 * 10; ++f) {
    world.step(kDt);
    trail.push_back(a->transform().position());
    float left = a->remainingDistance() - a->stoppingDistance;
    if (left > 0 && left < 0.3f) lastBit = std::max(lastBit, flatSpeed(a->velocity()));
  }
  EXPECT_NEAR(trail.back().z, 6 - GetParam().stoppingDistance, 0.05);
  EXPECT_EQ(trail[trail.size() - 1], trail[trail.size() - 30]) << "it has come to rest";
  if (GetParam().autoBraking) {
    EXPECT_LT(lastBit, 2.5f) << "braked before the stop";
  } else {
    EXPECT_NEAR(lastBit, a->speed, 0.05) << "ran at full speed up to the stop";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AgentStops,
                         ::testing::Values(StopCase{"OnTheSpot", 0, true}, StopCase{"ShortWithBraking", 2, true},
                                           StopCase{"ShortWithoutBraking", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Agent, IsStoppedHoldsTheAgentButKeepsItsPath) {
  NavMeshAgent* a = spawn(Vec3(-12, 0, -8));
  a->setDestination(Vec3(-12, 0, 8));
  testing_support::stepSeconds(world, 1);
  a->isStopped = true;
  testing_support::stepSeconds(world, 1);
  Vec3 held = a->transform().position();
  EXPECT_EQ(flatSpeed(a->velocity()), 0);
  testing_support::stepSeconds(world, 0.5);
  EXPECT_EQ(a->transform().position(), held);
  EXPECT_TRUE(a->hasPath());
  // A new destination does not release it either.
  a->setDestination(Vec3(-12, 0, 9));
  testing_support::stepSeconds(world, 0.5);
  EXPECT_EQ(a->transform().position(), held);
  a->isStopped = false;
  auto trail = walk(a, 10);
  EXPECT_NEAR(trail.back().z, 9, 0.05);
}

TEST_F(Agent, TurnsTowardItsWayAtItsAngularSpeed) {
  NavMeshAgent* a = spawn(Vec3(-12, 0, 0));  // faces +z
  a->angularSpeed = 90;
  a->setDestination(Vec3(-12, 0, -8));  // straight behind
  float lastYaw = 0;
  for (int f = 0; f < 150; ++f) {
    world.step(kDt);
    float yaw = a->transform().eulerAngles().y;
    ASSERT_LE(std::abs(math::deltaAngle(lastYaw, yaw)), 90 * kDt + 1e-2) << "frame " << f;
    lastYaw = yaw;
  }
  EXPECT_NEAR(std::abs(math::deltaAngle(0, lastYaw)), 180, 1) << "it faces the way it went";
}

TEST_F(Agent, WarpAndHandMovesPutItElsewhereAndItCarriesOn) {
  NavMeshAgent* a = spawn(Vec3(-10, 0, 0));
  EXPECT_FALSE(a->warp(Vec3(100, 0, 0)));
  EXPECT_LT(glm::distance(a->transform().position(), Vec3(-10, 0, 0)), 1e-3f);
  ASSERT_TRUE(a->warp(Vec3(-6, 0, -6)));
  EXPECT_NEAR(a->transform().position().x, -6, 1e-4);
  EXPECT_FALSE(a->hasPath());

  a->setDestination(Vec3(10, 0, 0));
  testing_support::stepSeconds(world, 1);
  // Respawned by hand on the far side: it walks from there, not from where it was.
  a->transform().setPosition(Vec3(8, 0, -6));
  world.step(kDt);
  EXPECT_NEAR(a->transform().position().z, -6, 0.1);
  EXPECT_LT(a->remainingDistance(), 7.f);
  auto trail = walk(a, 10);
  EXPECT_NEAR(trail.back().x, 10, 0.05);
  for (auto& p : trail) EXPECT_GT(p.x, 0) << "it never went back across";
}

TEST_F(Agent, StaysOffTheMeshUntilOneIsThere) {
  nav.remove(mesh);
  NavMeshAgent* a = spawn(Vec3(-10, 0.6f, 0));
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->setDestination(Vec3(10, 0, 0)));
  testing_support::stepFrames(world, 5);
  EXPECT_EQ(a->transform().position(), Vec3(-10, 0.6f, 0));

  mesh = nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  world.step(kDt);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_NEAR(a->transform().position().y, 0, 0.05) << "stood on the floor";
  EXPECT_TRUE(a->setDestination(Vec3(10, 0, 0)));
  testing_support::stepSeconds(world, 1);

  // Disabled: off the mesh and still; enabled again: back on it.
  a->setEnabled(false);
  EXPECT_FALSE(a->isOnNavMesh());
  Vec3 held = a->transform().position();
  testing_support::stepFrames(world, 10);
  EXPECT_EQ(a->transform().position(), held);
  a->setEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath()) << "re-enabled agents wait for orders";

  // The mesh taken away under it.
  a->setDestination(Vec3(10, 0, 0));
  world.step(kDt);
  nav.remove(mesh);
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0);
  testing_support::stepFrames(world, 3);
}

TEST_F(Agent, UnreachableDestinationEndsAtTheClosestPoint) {
  nav.remove(mesh);
  nav.add(islands(), Vec3(0), Quat(1, 0, 0, 0));
  NavMeshAgent* a = spawn(Vec3(-10, 0, 2));
  ASSERT_TRUE(a->setDestination(Vec3(8, 0, 0)));
  auto trail = walk(a, 10);
  EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::Partial);
  EXPECT_NEAR(trail.back().x, -3.5f, 0.5);
  EXPECT_LT(a->remainingDistance(), 0.01f);
}

std::vector<Vec3> run() {
  World world{testConfig()};
  world.system<NavMeshSystem>()->add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  GameObject* g = GameObject::create("Walker");
  g->transform().setPosition(Vec3(-10, 0, -3));
  auto* a = g->addComponent<NavMeshAgent>();
  a->speed = 5;
  a->setDestination(Vec3(10, 0, -3));
  std::vector<Vec3> trail;
  for (int f = 0; f < 60 * 8; ++f) {
    world.step(kDt);
    trail.push_back(g->transform().position());
  }
  return trail;
}

TEST(AgentDeterminism, SameFramesSameMotion) {
  EXPECT_EQ(run(), run());
}

// ---- an agent and a rigid body on one object ----
// A rider on the wall yard: a 1.8 m box body standing on a physics floor
// that matches the mesh. Frames of one fixed step each.
constexpr double kPhysicsDt = 0.02;

class AgentWithBody : public Agent, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GameObject* floor = GameObject::create("Floor");
    floor->transform().setPosition(Vec3(0, -0.5f, 0));
    floor->addComponent<BoxCollider>()->setSize(Vec3(30, 1, 20));
  }
  NavMeshAgent* rider(const Vec3& at, bool kinematic) {
    GameObject* g = GameObject::create("Rider");
    g->transform().setPosition(at + Vec3(0, 0.9f, 0));
    body = g->addComponent<Rigidbody>();
    body->setMass(70);
    body->setIsKinematic(kinematic);
    g->addComponent<BoxCollider>()->setSize(Vec3(0.6f, 1.8f, 0.6f));
    auto* a = g->addComponent<NavMeshAgent>();
    a->baseOffset = 0.9f;
    return a;
  }
  Rigidbody* body = nullptr;
};

TEST_P(AgentWithBody, KinematicWhileDrivenThenPhysicsTakesOver) {
  bool startsKinematic = GetParam();
  NavMeshAgent* a = rider(Vec3(-12, 0, -8), startsKinematic);
  EXPECT_TRUE(body->isKinematic()) << "held by the agent from the start";
  ASSERT_TRUE(a->setDestination(Vec3(-12, 0, 9)));
  testing_support::stepFrames(world, 60, kPhysicsDt);
  EXPECT_TRUE(body->isKinematic());
  // The body moves with the agent, and knows how fast.
  EXPECT_GT(a->transform().position().z, -6.f);
  EXPECT_NEAR(flatSpeed(a->velocity()), a->speed, 0.05f);
  EXPECT_LT(glm::distance(body->velocity(), a->velocity()), 0.1f);

  Vec3 lastVelocity = a->velocity();
  a->setEnabled(false);
  EXPECT_EQ(body->isKinematic(), startsKinematic) << "its own kind again";
  if (startsKinematic) {
    testing_support::stepFrames(world, 20, kPhysicsDt);
    EXPECT_EQ(body->velocity(), Vec3(0.f));
    return;
  }
  EXPECT_LT(glm::distance(body->velocity(), lastVelocity), 1e-4f) << "carries on at the agent's velocity";

  // Knocked off: thrown up, it flies on along its way and lands on the floor.
  float releasedAt = a->transform().position().z;
  body->addForce(Vec3(0, 70 * 4.f, 0), ForceMode::Impulse);
  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    world.step(kPhysicsDt);
    highest = std::max(highest, a->transform().position().y);
  }
  EXPECT_GT(highest, 0.9f + 0.6f);
  // Down on the floor (standing or fallen over), at rest further on.
  EXPECT_LT(a->transform().position().y, 0.95f);
  EXPECT_GT(a->transform().position().y, 0.25f);
  EXPECT_LT(glm::length(body->velocity()), 0.1f);
  EXPECT_GT(a->transform().position().z, releasedAt + 1.f);

  // Back on its feet: the agent holds the body again.
  a->transform().setRotation(Quat(1, 0, 0, 0));
  a->setEnabled(true);
  EXPECT_TRUE(body->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(StartingKind, AgentWithBody, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Kinematic") : std::string("Dynamic"); });

// ---- an agent that plans but leaves its Transform to game code ----
// A car-like driver: it cannot strafe, turns at a limited rate toward the
// agent's desired velocity and drives along its own heading.
class Driver : public Behaviour {
 public:
  NavMeshAgent* agent = nullptr;
  float topSpeed = 3.f;
  float turnRate = 360.f;  // degrees/s
  Vec3 lastSet{0.f};
  void Update() override {
    float dt = Time::deltaTime();
    Vec3 want = agent->desiredVelocity();
    want.y = 0;
    if (glm::length(want) > 1e-3f) {
      float have = std::atan2(transform().forward().x, transform().forward().z) * math::kRad2Deg;
      float to = std::atan2(want.x, want.z) * math::kRad2Deg;
      float turn = std::clamp(math::deltaAngle(have, to), -turnRate * dt, turnRate * dt);
      transform().setRotation(math::angleAxis(turn, Vec3(0, 1, 0)) * transform().rotation());
      transform().translate(transform().forward() * std::min(glm::length(want), topSpeed) * dt, true);
    }
    lastSet = transform().position();
  }
};

TEST_F(Agent, LeavesItsTransformToADriverAndPlansOnlyWhenPutFarAway) {
  GameObject* car = GameObject::create("Car");
  car->transform().setPosition(Vec3(-10, 0, 0));
  auto* a = car->addComponent<NavMeshAgent>();
  a->updatePosition = false;
  a->updateRotation = false;
  auto* d = car->addComponent<Driver>();
  d->agent = a;
  ASSERT_TRUE(a->setDestination(Vec3(10, 0, 0)));
  world.step(kDt);
  EXPECT_EQ(a->planCount(), 1);

  bool arrived = false;
  for (int f = 0; f < 60 * 30 && !arrived; ++f) {
    world.step(kDt);
    Vec3 p = car->transform().position();
    ASSERT_EQ(p, d->lastSet) << "the agent never moves it, frame " << f;
    ASSERT_FALSE(inWall(p, 0.2f)) << "frame " << f;
    // The agent keeps to where the driver is, a step ahead at most.
    ASSERT_LT(flatSpeed(a->nextPosition() - p), 0.2f) << "frame " << f;
    arrived = glm::distance(p, Vec3(10, 0, 0)) < 0.3f;
  }
  EXPECT_TRUE(arrived) << "ended at " << car->transform().position().x << "," << car->transform().position().z;
  EXPECT_EQ(a->planCount(), 1) << "following the driver needs no new plan";
  EXPECT_LT(a->remainingDistance(), 0.5f);

  // Put back far away by game code: one new plan, from there.
  a->setDestination(Vec3(-10, 0, 0));
  world.step(kDt);
  EXPECT_EQ(a->planCount(), 2);
  car->transform().setPosition(Vec3(8, 0, -6));
  world.step(kDt);
  EXPECT_EQ(a->planCount(), 3);
  EXPECT_LT(flatSpeed(a->nextPosition() - car->transform().position()), 0.2f);
  EXPECT_NEAR(a->destination().x, -10, 0.05) << "the same destination";
  // Warped: both the object and the agent move, with nothing to plan.
  ASSERT_TRUE(a->warp(Vec3(-6, 0, -6)));
  EXPECT_LT(flatSpeed(car->transform().position() - Vec3(-6, 0, -6)), 0.05f);
  EXPECT_EQ(a->nextPosition(), car->transform().position());
  world.step(kDt);
  EXPECT_EQ(a->planCount(), 3);
}

}  // namespace
