// Euler conventions, axes and re-parenting.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace engine;
using testing_support::testConfig;

namespace {

// Compares each component by itself. Callers pass a wider eps where the values have gone through
// more float arithmetic.
void expectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesReadBackWrappedIntoZeroTo360) {
  World w(testConfig({}, {}));
  Transform& t = GameObject::create("T")->transform();
  // Angles are taken modulo 360: 725 is two full turns plus 5, and -90 reads back as 270.
  struct Case {
    Vec3 set, read;
  } cases[] = {{{359, 0, 0}, {359, 0, 0}}, {{-1, 0, 0}, {359, 0, 0}}, {{0, 360, 0}, {0, 0, 0}},
               {{0, -90, 725}, {0, 270, 5}}, {{10, 20, 30}, {10, 20, 30}}};
  for (auto& c : cases) {
    t.setLocalEulerAngles(c.set);
    expectVec(t.localEulerAngles(), c.read);
  }
  // Through a rotation (no kept angles) the same values come back.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(80, 200, 350), Vec3(300, 45, 0), Vec3(0, 359, 1)}) {
    // The angles have to be worked out from the quaternion here, hence the wider tolerance. The
    // pitches used stay away from 90 and -90, where yaw and roll can't be told apart.
    t.setLocalRotation(math::fromEuler(e));
    expectVec(t.localEulerAngles(), e, 2e-3f);
  }
}

TEST(Transform, RotationsApplyZThenXThenY) {
  // Roll 90 then yaw 90: the right axis first turns up (roll), then stays up.
  Quat q = math::fromEuler({0, 90, 90});
  expectVec(q * Vec3(1, 0, 0), {0, 1, 0});
  // Roll turns about the forward axis and leaves it alone, so only the yaw moves it.
  expectVec(q * Vec3(0, 0, 1), {1, 0, 0});
  // Pitch +90 points forward down; yaw +90 turns forward to the right.
  expectVec(math::fromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
  expectVec(math::fromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  // Pitch after roll: applied in the fixed order whatever the numbers.
  Quat zx = math::angleAxis(30, {1, 0, 0}) * math::angleAxis(60, {0, 0, 1});
  // With a yaw of 0 the order comes down to roll first, then pitch, which is what the product zx
  // spells out.
  Quat e = math::fromEuler({30, 0, 60});
  expectVec(zx * Vec3(1, 2, 3), e * Vec3(1, 2, 3));
}

TEST(Transform, WorldPlacementFollowsParentsAndReparentingKeepsItWhenAsked) {
  World w(testConfig({}, {}));
  GameObject* p = GameObject::create("P");
  GameObject* c = GameObject::create("C", p);
  p->transform().setPosition({10, 0, 0});
  p->transform().setLocalEulerAngles({0, 90, 0});
  p->transform().setLocalScale({2, 2, 2});
  c->transform().setLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0) and then moved by
  // 10 to (12, 0, 0).
  expectVec(c->transform().position(), {12, 0, 0});
  expectVec(c->transform().forward(), {1, 0, 0});
  expectVec(c->transform().right(), {0, 0, -1});
  expectVec(p->transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});

  GameObject* other = GameObject::create("O");
  other->transform().setPosition({0, 5, 0});
  // With true the world placement is kept, so the local position is rewritten relative to O: (12,
  // 0, 0) - (0, 5, 0) = (12, -5, 0).
  c->transform().setParent(&other->transform(), true);
  expectVec(c->transform().position(), {12, 0, 0});
  expectVec(c->transform().forward(), {1, 0, 0});
  expectVec(c->transform().lossyScale(), {2, 2, 2});
  // With false the local values stay as they are and now count from P, so the object moves in the
  // world.
  c->transform().setParent(&p->transform(), false);
  expectVec(c->transform().localPosition(), {12, -5, 0});
  EXPECT_EQ(c->transform().path(), "P/C");
  EXPECT_EQ(p->transform().find("C"), &c->transform());
  EXPECT_EQ(other->transform().childCount(), 0u);
}

TEST(Transform, LookAtFacesTheTarget) {
  World w(testConfig({}, {}));
  Transform& t = GameObject::create("T")->transform();
  t.setPosition({0, 0, 0});
  t.lookAt({0, 0, -5});
  expectVec(t.forward(), {0, 0, -1});
  // Facing backwards could also be reached by pitching over; the up axis shows that the turn was a
  // yaw.
  expectVec(t.up(), {0, 1, 0});
  t.lookAt({3, 0, 0});
  expectVec(t.forward(), {1, 0, 0});
  EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3);
}

}  // namespace
