// The roll-over assist on a real truck dropped onto the ground in different
// poses: it reports lying on a side or the roof (only after lying so for a
// moment), not standing on its wheels; a flip puts it back on its wheels
// with its heading kept, by hand or by itself after the delay; and it
// measures against the world up the scene sets.
#include "VehicleFixture.h"

namespace vehiclesim_test {
namespace {

struct PoseCase {
  const char* name;
  Vec3 euler;
  bool rolled;
};

class RollPoseTest : public VehicleTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(RollPoseTest, ReportsLyingOnASideOrTheRoof) {
  ground();
  VehicleParent* v = truck(Vec3(0, 2.5f, 0), GetParam().euler);
  auto* assist = v->gameObject()->addComponent<VehicleAssist>();
  step(100);
  EXPECT_EQ(assist->rolledOver(), GetParam().rolled)
      << "up " << v->upDir().x << " " << v->upDir().y << " " << v->upDir().z << ", wheels down " << v->groundedWheels();
  if (GetParam().rolled) {
    EXPECT_LE(v->groundedWheels(), 1);
    EXPECT_GT(assist->rolledOverTime(), 0.f);
  } else {
    EXPECT_EQ(v->groundedWheels(), 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, RollPoseTest,
                         ::testing::Values(PoseCase{"Upright", Vec3(0, 30, 0), false},
                                           PoseCase{"LeftSide", Vec3(0, 30, 90), true},
                                           PoseCase{"RightSide", Vec3(0, 0, -90), true}, PoseCase{"Roof", Vec3(0, 0, 180), true},
                                           // Leaning 30 degrees on a drop still lands on its wheels.
                                           PoseCase{"Leaning", Vec3(0, 0, 30), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, FlipStandsItOnItsWheelsAndRollingAgainCountsOnlyAfterTheCheckTime) {
  ground();
  VehicleParent* v = truck(Vec3(0, 2.5f, 0), Vec3(0, 60, 90));
  auto* assist = v->gameObject()->addComponent<VehicleAssist>();
  step(100);
  ASSERT_TRUE(assist->rolledOver());
  assist->Flip();
  EXPECT_FALSE(assist->rolledOver());
  EXPECT_GT(v->upDir().y, 0.999f);
  step(100);
  EXPECT_FALSE(assist->rolledOver());
  EXPECT_EQ(v->groundedWheels(), 4);
  EXPECT_GT(v->upDir().y, 0.99f);
  EXPECT_NEAR(math::deltaAngle(60, v->transform().eulerAngles().y), 0.f, 5.f);

  // Knocked onto its side where it stands: not rolled over at once.
  v->transform().setRotation(math::fromEuler(Vec3(0, 0, -90)));
  v->transform().setPosition(pos(v) + Vec3(0, 0.5f, 0));
  int rolledAt = -1;
  for (int i = 0; i < 100 && rolledAt < 0; ++i) {
    step();
    if (assist->rolledOver()) rolledAt = i + 1;
  }
  ASSERT_GT(rolledAt, 0);
  EXPECT_GE(rolledAt, int(assist->rollCheckTime / 0.02f));
  EXPECT_LE(rolledAt, int(assist->rollCheckTime / 0.02f) + 30);  // plus the fall onto its side
}

TEST_F(VehicleTest, AutoFlipPutsItBackOnItsWheelsAfterTheDelay) {
  ground();
  VehicleParent* v = truck(Vec3(0, 2.5f, 0), Vec3(0, -45, 180));
  auto* assist = v->gameObject()->addComponent<VehicleAssist>();
  assist->autoFlip = true;
  assist->flipDelay = 1.f;
  int rolledAt = -1, flippedAt = -1;
  for (int i = 0; i < 400 && flippedAt < 0; ++i) {
    step();
    if (rolledAt < 0 && assist->rolledOver()) rolledAt = i;
    if (rolledAt >= 0 && !assist->rolledOver()) flippedAt = i;
  }
  ASSERT_GE(rolledAt, 0);
  ASSERT_GE(flippedAt, 0);
  EXPECT_NEAR(float(flippedAt - rolledAt) * 0.02f, assist->flipDelay, 0.05f);
  step(100);
  EXPECT_FALSE(assist->rolledOver());
  EXPECT_EQ(v->groundedWheels(), 4);
  EXPECT_GT(v->upDir().y, 0.99f);
  EXPECT_NEAR(math::deltaAngle(-45, v->transform().eulerAngles().y), 0.f, 10.f);
  // And it drives away.
  v->SetAccel(1);
  step(100);
  EXPECT_GT(v->localVelocity().z, 2.f);
}

TEST_F(VehicleTest, WithoutAutoFlipItStaysOverturned) {
  ground();
  VehicleParent* v = truck(Vec3(0, 2.5f, 0), Vec3(0, 0, 180));
  auto* assist = v->gameObject()->addComponent<VehicleAssist>();
  assist->flipDelay = 0.5f;
  step(300);
  EXPECT_TRUE(assist->rolledOver());
  EXPECT_LT(v->upDir().y, -0.9f);
  EXPECT_NEAR(assist->rolledOverTime(), 6.f - 0.5f - 0.3f, 0.4f);  // less the check time and the fall
}

TEST_F(VehicleTest, WorldUpComesFromTheSceneAndIsPerWorld) {
  EXPECT_EQ(worldUp(), Vec3(0, 1, 0));
  ASSERT_TRUE(world->loadSceneFromString(R"({"objects": [
    {"name": "Settings", "components": [{"type": "GlobalControl", "worldUpDir": [0, 0, 2]}]}]})"));
  EXPECT_NEAR(glm::length(worldUp() - Vec3(0, 0, 1)), 0.f, 1e-6f);
  setWorldUp(Vec3(0));
  EXPECT_NEAR(glm::length(worldUp() - Vec3(0, 0, 1)), 0.f, 1e-6f);
  makeWorld("");
  EXPECT_EQ(worldUp(), Vec3(0, 1, 0));
}

TEST_F(VehicleTest, RollingOverIsMeasuredAgainstTheWorldUp) {
  ground();
  VehicleParent* v = truck(Vec3(0, 2.5f, 0), Vec3(0, 0, 90));
  auto* assist = v->gameObject()->addComponent<VehicleAssist>();
  step(100);
  ASSERT_TRUE(assist->rolledOver());
  // In a world whose up is where the truck's up points, it stands upright.
  setWorldUp(v->upDir());
  step(2);
  EXPECT_FALSE(assist->rolledOver());
  step(50);
  EXPECT_FALSE(assist->rolledOver());
}

}  // namespace
}  // namespace vehiclesim_test
