// Rotation locks about the body's own axes: a tall box standing on the
// ground with its roll (about its forward axis) locked is shoved sideways,
// turned to face 90° by its free yaw, and shoved about its new forward. Only
// the lock about its own axes keeps it standing through both shoves; the
// world-axis lock (the default) holds the first shove only.
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct LockCase {
  const char* name;
  int constraints;
  bool localFrame;
  bool standsAfterFirstShove;
  bool standsAtTheEnd;
};

class RotationLockTest : public PhysicsWorldTest, public ::testing::WithParamInterface<LockCase> {
 protected:
  // A torque about `axis` for a fifth of a second, then a second to settle.
  void shove(Rigidbody* r, Vec3 axis) {
    for (int i = 0; i < 10; ++i) {
      r->addTorque(axis * 120.f);
      step();
    }
    step(50);
  }
  static float yawOf(const Transform& t) { return std::atan2(t.forward().x, t.forward().z) * math::kRad2Deg; }
};

TEST_P(RotationLockTest, RollLockedAboutItsOwnForward) {
  const LockCase& tc = GetParam();
  ground();
  GameObject* post = box("Post", Vec3(0, 1.f, 0), Vec3(0.5f, 2, 0.5f), 10);
  auto* r = post->getComponent<Rigidbody>();
  r->setConstraints(tc.constraints);
  r->setFreezeRotationInLocalFrame(tc.localFrame);
  step(20);

  shove(r, post->transform().forward());
  EXPECT_EQ(post->transform().up().y > 0.99f, tc.standsAfterFirstShove) << "up.y " << post->transform().up().y;
  if (!tc.standsAfterFirstShove) return;

  // Turn to face +x (yaw 90°) by steering its spin about its up axis.
  for (int i = 0; i < 200; ++i) {
    // The ground's friction holds a slow spin: spin fast enough to slip
    // until it is within a degree of the way.
    float err = math::deltaAngle(yawOf(post->transform()), 90.f) * math::kDeg2Rad;
    float w = std::fabs(err) < 0.02f ? 0.f : std::copysign(std::clamp(10.f * std::fabs(err), 1.5f, 2.f), err);
    r->setAngularVelocity(Vec3(0, w, 0));
    step();
  }
  r->setAngularVelocity(Vec3(0));
  step(10);
  EXPECT_NEAR(yawOf(post->transform()), 90.f, 2.f) << "yaw is free";
  EXPECT_GT(post->transform().up().y, 0.99f);

  // The same shove about its new forward, which is now the world's x axis.
  shove(r, post->transform().forward());
  EXPECT_EQ(post->transform().up().y > 0.99f, tc.standsAtTheEnd) << "up.y " << post->transform().up().y;
  if (tc.standsAtTheEnd) {
    EXPECT_NEAR(post->transform().position().y, 1.f, 0.02f);
    EXPECT_NEAR(yawOf(post->transform()), 90.f, 2.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RotationLockTest,
                         ::testing::Values(LockCase{"OwnAxes", FreezeRotationZ, true, true, true},
                                           LockCase{"WorldAxes", FreezeRotationZ, false, true, false},
                                           LockCase{"Unlocked", None, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class OwnAxisLockTest : public PhysicsWorldTest {};

TEST_F(OwnAxisLockTest, HoldsAgainstAnOffCentreHit) {
  // A heavy ball thrown at the top of a post facing 45°, locked about its
  // own forward and right axes: the hit and the ground's friction would
  // knock it over, but it can only slide and spin about its up axis.
  ground();
  GameObject* post = box("Post", Vec3(0, 1.f, 0), Vec3(0.5f, 2, 0.5f), 10);
  post->transform().setEulerAngles(Vec3(0, 45, 0));
  auto* r = post->getComponent<Rigidbody>();
  r->setConstraints(FreezeRotationX | FreezeRotationZ);
  r->setFreezeRotationInLocalFrame(true);
  step(10);
  Vec3 right = post->transform().right();
  GameObject* ball = sphere("Ball", post->transform().position() + right * 3.f + Vec3(0, 0.8f, 0), 0.2f, 20);
  ball->getComponent<Rigidbody>()->setUseGravity(false);
  ball->getComponent<Rigidbody>()->setVelocity(-right * 15.f);
  float lowestUp = 1;
  for (int i = 0; i < 100; ++i) {
    step();
    lowestUp = std::min(lowestUp, post->transform().up().y);
    Vec3 w = r->angularVelocity();
    ASSERT_LT(std::fabs(glm::dot(w, post->transform().forward())), 1e-3f) << "step " << i;
    ASSERT_LT(std::fabs(glm::dot(w, post->transform().right())), 1e-3f) << "step " << i;
  }
  EXPECT_GT(lowestUp, 0.999f);
  EXPECT_NEAR(post->transform().position().y, 1.f, 0.02f);
  EXPECT_LT(glm::dot(ball->getComponent<Rigidbody>()->velocity(), -right), 14.f) << "the ball hit the post";
  EXPECT_GT(glm::distance(post->transform().position(), Vec3(0, 1, 0)), 0.05f) << "and shoved it";
}

}  // namespace
}  // namespace physics_test
