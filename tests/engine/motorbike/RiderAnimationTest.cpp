// The rider thrown off a moving bike and put back on it, in a stepped
// physics world.
#include <gtest/gtest.h>

#include "MotorbikeFixture.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"

namespace motorbike_test {
namespace {

struct Pose {
  GameObject* part;
  Transform* parent;
  int sibling;
  Vec3 localPosition;
  Quat localRotation;
  Vec3 offsetFromBike;  // in the bike's frame
};

class RiderAnimationTest : public MotorbikeTest {
 protected:
  void SetUp() override {
    MotorbikeTest::SetUp();
    ground();
    makeBike();
    run(1.0, 50);  // riding at speed
    for (GameObject* g : {torso, head, arms, legs})
      poses.push_back({g, g->transform().parent(), g->transform().siblingIndex(), g->transform().localPosition(),
                       g->transform().localRotation(), offsetFromBike(g)});
  }
  Vec3 offsetFromBike(GameObject* g) const { return bike->transform().inverseTransformPoint(g->transform().position()); }

  // What the rider's death does around makeDie: the bike is stopped.
  void crash() {
    rider->makeDie();
    driver->riding = false;
    bikeBody->setVelocity(Vec3(0));
  }

  std::vector<Pose> poses;
};

TEST_F(RiderAnimationTest, ThePartsFlyOnAtTheBikesSpeedThenFallToTheGround) {
  const float v0 = bikeBody->velocity().z;
  ASSERT_NEAR(v0, driver->speed, 0.3f);
  std::vector<GameObject*> parts = rider->parts();
  EXPECT_EQ(parts.size(), 4u) << "the seat marker is not a body part";
  std::vector<Vec3> cutAt;
  for (GameObject* g : parts) cutAt.push_back(g->transform().position());

  crash();
  EXPECT_TRUE(rider->isDead());
  run(0.1, 50);
  for (size_t i = 0; i < parts.size(); ++i) {
    GameObject* g = parts[i];
    SCOPED_TRACE(g->name());
    EXPECT_EQ(g->transform().parent(), nullptr) << "cut loose from the bike";
    auto* rb = g->getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->enabled());
    EXPECT_FALSE(rb->isKinematic());
    // Moving on with the bike's speed (the bike itself has stopped) and tumbling.
    EXPECT_NEAR(rb->velocity().z, v0, 1.0f);
    EXPECT_NEAR(rb->velocity().x, 0.f, 0.5f);
    EXPECT_GT(glm::length(rb->angularVelocity()), 1.f);
    // Where it would be had it flown on from the moment of the crash.
    EXPECT_NEAR(g->transform().position().z - cutAt[i].z, v0 * 0.1f, 0.1f);
  }
  EXPECT_LT(glm::length(bikeBody->velocity()), 1.f);
  // The parts carry the rider's collision shapes now, not the bike.
  EXPECT_EQ(torso->getComponent<Collider>()->attachedRigidbody(), torso->getComponent<Rigidbody>());
  EXPECT_NE(arms->getComponent<Collider>(), nullptr) << "a part with only a mesh gets a collider to fall with";

  run(5.0, 50);
  for (size_t i = 0; i < parts.size(); ++i) {
    GameObject* g = parts[i];
    SCOPED_TRACE(g->name());
    EXPECT_LT(g->transform().position().y, 0.5f) << "lying on the ground";
    EXPECT_GT(g->transform().position().y, -0.05f) << "not through it";
    EXPECT_GT(g->transform().position().z - cutAt[i].z, 3.f) << "thrown forward";
    EXPECT_LT(glm::length(g->getComponent<Rigidbody>()->velocity()), 2.f);
  }
  EXPECT_EQ(seat->transform().parent(), &rider->transform());
}

TEST_F(RiderAnimationTest, ResetPutsTheRiderBackOnTheBikeAsBefore) {
  crash();
  run(3.0, 50);
  rider->makeDie();  // already down: nothing more happens
  rider->reset();
  EXPECT_FALSE(rider->isDead());
  run(0.1, 50);
  auto checkSeated = [&](const char* when) {
    SCOPED_TRACE(when);
    for (const Pose& p : poses) {
      SCOPED_TRACE(p.part->name());
      EXPECT_EQ(p.part->transform().parent(), p.parent);
      EXPECT_EQ(p.part->transform().siblingIndex(), p.sibling);
      EXPECT_LT(glm::distance(p.part->transform().localPosition(), p.localPosition), 1e-4f);
      EXPECT_GT(std::abs(glm::dot(p.part->transform().localRotation(), p.localRotation)), 0.9999f);
      EXPECT_LT(glm::distance(offsetFromBike(p.part), p.offsetFromBike), 1e-3f);
    }
    // Bodies back as they were: the legs' own kinematic one, the others' off.
    EXPECT_TRUE(legs->getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(legs->getComponent<Rigidbody>()->enabled());
    EXPECT_FALSE(torso->getComponent<Rigidbody>()->enabled());
    EXPECT_EQ(torso->getComponent<Collider>()->attachedRigidbody(), bikeBody);
    EXPECT_FALSE(arms->getComponent<Collider>()->enabled());
  };
  checkSeated("after reset");

  // Ride on: the rider goes with the bike.
  driver->riding = true;
  run(2.0, 50);
  EXPECT_GT(bikeBody->velocity().z, driver->speed - 0.5f);
  checkSeated("after riding on");

  // And falls again the same way, with the bodies it was given before.
  size_t components = torso->components().size() + arms->components().size();
  crash();
  run(0.1, 50);
  EXPECT_EQ(torso->components().size() + arms->components().size(), components);
  for (const Pose& p : poses) {
    SCOPED_TRACE(p.part->name());
    EXPECT_EQ(p.part->transform().parent(), nullptr);
    EXPECT_NEAR(p.part->getComponent<Rigidbody>()->velocity().z, driver->speed, 1.0f);
  }
}

TEST_F(RiderAnimationTest, LooseRemainsGoWithTheirBike) {
  crash();
  run(0.5, 50);
  Ref<GameObject> loose = head;
  destroy(bike);
  run(1.0 / 50, 50);
  EXPECT_FALSE(loose);
}

// A rider drawn in one piece falls by animation.
class OnePieceRiderTest : public MotorbikeTest {};

TEST_F(OnePieceRiderTest, PlaysTheFallStateAndBackToRiding) {
  GameObject* bikeObj = GameObject::create("Bike");
  GameObject* riderObj = GameObject::create("Rider", bikeObj);
  auto* animator = riderObj->addComponent<Animator>();
  std::string err;
  auto ctrl = AnimatorController::fromJson(Json::parse(R"({"defaultState": "Ride",
      "states": [{"name": "Ride"}, {"name": "Fall"}]})"), err);
  ASSERT_TRUE(ctrl) << err;
  animator->setController(ctrl);
  auto* anim = riderObj->addComponent<RiderAnimation>();
  run(0.1, 60);
  ASSERT_EQ(anim->animator.get(), animator);
  anim->makeDie();
  EXPECT_TRUE(anim->isDead());
  EXPECT_TRUE(animator->isInState("Fall"));
  anim->reset();
  EXPECT_FALSE(anim->isDead());
  EXPECT_TRUE(animator->isInState("Ride"));

  // Nothing to fall with at all: said in the log, and still counted as down.
  GameObject* bare = GameObject::create("Bare");
  auto* bareRider = bare->addComponent<RiderAnimation>();
  Log::Capture log;
  Log::setQuiet(true);
  bareRider->makeDie();
  Log::setQuiet(false);
  EXPECT_TRUE(bareRider->isDead());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no body parts"));
}

}  // namespace
}  // namespace motorbike_test
