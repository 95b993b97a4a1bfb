// The vehicle's inputs on a real car, stepped frame by frame: the gas drives
// it along its own forward whatever else writes the car's throttle, steering
// turns it to the side asked, the brake stops it and then backs it up (unless
// told not to), the e-brake holds, and the read-backs match the car.
#include "VehicleFixture.h"

namespace vehiclesim_test {
namespace {

TEST_F(VehicleTest, AccelDrivesAlongItsForwardAndTheReadBacksMatchTheCar) {
  for (float yaw : {0.f, 90.f, 225.f}) {
    SCOPED_TRACE(yaw);
    makeWorld("");
    ground();
    VehicleParent* v = truck(Vec3(0, 0.8f, 0), Vec3(0, yaw, 0));
    step(30);
    EXPECT_EQ(v->groundedWheels(), 4);
    EXPECT_EQ(v->wheelCount(), 4);
    Vec3 start = pos(v);
    Vec3 fwd = v->forwardDir();
    EXPECT_NEAR(glm::dot(fwd, v->transform().forward()), 1.f, 1e-5f);
    EXPECT_NEAR(glm::dot(v->rightDir(), v->transform().right()), 1.f, 1e-5f);
    // A stray player input on the car is overridden by the computer driver.
    carOf(v)->throttleInput = -1;
    v->SetAccel(1);
    step(150);
    Vec3 moved = pos(v) - start;
    EXPECT_GT(glm::dot(moved, fwd), 8.f);
    EXPECT_LT(std::fabs(glm::dot(moved, v->rightDir())), 1.f);
    CarController* car = carOf(v);
    EXPECT_TRUE(car->AIController);
    EXPECT_GT(v->localVelocity().z, 4.f);
    EXPECT_NEAR(v->localVelocity().z, car->forwardSpeed, 0.05f);
    EXPECT_LT(std::fabs(v->localVelocity().x), 0.3f);
    EXPECT_NEAR(v->velMag(), car->speed / 3.6f, 0.05f);
    EXPECT_EQ(v->groundedWheels(), 4);
  }
}

TEST_F(VehicleTest, LocalVelocityIsInTheVehiclesOwnFrame) {
  // High in the air, tilted every way: the read-back splits a known world
  // velocity into right, up and forward parts.
  VehicleParent* v = truck(Vec3(0, 50, 0), Vec3(20, 135, -10));
  step(1);
  EXPECT_EQ(v->groundedWheels(), 0);
  Vec3 world = v->rightDir() * 2.f + v->upDir() * -1.f + v->forwardDir() * 5.f;
  v->rigidbody()->setVelocity(world);
  Vec3 local = v->localVelocity();
  EXPECT_NEAR(local.x, 2.f, 1e-3f);
  EXPECT_NEAR(local.y, -1.f, 1e-3f);
  EXPECT_NEAR(local.z, 5.f, 1e-3f);
  EXPECT_NEAR(v->velMag(), std::sqrt(30.f), 1e-3f);
}

TEST_F(VehicleTest, GroundedWheelsCountsTheWheelsOnTheGround) {
  ground();
  VehicleParent* v = truck(Vec3(0, 4, 0));
  step(5);
  EXPECT_EQ(v->groundedWheels(), 0);
  step(100);
  EXPECT_EQ(v->groundedWheels(), 4);
}

TEST_F(VehicleTest, SteersToTheSideAsked) {
  for (float steer : {1.f, -1.f}) {
    SCOPED_TRACE(steer);
    makeWorld("");
    ground();
    VehicleParent* v = truck(Vec3(0, 0.8f, 0));
    step(30);
    v->SetAccel(0.6f);
    v->SetSteer(steer);
    step(100);
    // Right is positive: heading and position swing towards +x.
    float yaw = math::deltaAngle(0, v->transform().eulerAngles().y);
    EXPECT_GT(yaw * steer, 20.f);
    EXPECT_GT(pos(v).x * steer, 1.f);
  }
}

struct BrakeCase {
  const char* name;
  bool brakeIsReverse;
  bool backsUp;
};

class BrakeTest : public VehicleTest, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(BrakeTest, BrakeStopsTheCarThenBacksItUpIfAllowed) {
  ground();
  VehicleParent* v = truck(Vec3(0, 0.8f, 0));
  v->brakeIsReverse = GetParam().brakeIsReverse;
  step(30);
  v->SetAccel(1);
  step(150);
  float cruising = v->localVelocity().z;
  ASSERT_GT(cruising, 5.f);
  v->SetAccel(0);
  v->SetBrake(1);
  // Braking, not reversing, until it has all but stopped.
  int stoppedAt = -1;
  for (int i = 0; i < 150 && stoppedAt < 0; ++i) {
    step();
    if (v->localVelocity().z < 0.5f) {
      stoppedAt = i;
    } else {
      EXPECT_FALSE(v->reversing());
    }
  }
  ASSERT_GE(stoppedAt, 0) << "still at " << v->localVelocity().z << " m/s";
  // Full brakes take it from cruising to rest in well under the coasting time.
  EXPECT_LT(stoppedAt, 100);
  float stopZ = pos(v).z;
  step(150);
  if (GetParam().backsUp) {
    EXPECT_TRUE(v->reversing());
    EXPECT_LT(v->localVelocity().z, -1.f);
    EXPECT_LT(pos(v).z, stopZ - 2.f);
  } else {
    EXPECT_FALSE(v->reversing());
    EXPECT_LT(std::fabs(v->localVelocity().z), 0.2f);
    EXPECT_NEAR(pos(v).z, stopZ, 0.5f);
  }
  // Letting go of the brake ends the reversing; the gas drives forward again.
  v->SetBrake(0);
  v->SetAccel(1);
  step(300);
  EXPECT_FALSE(v->reversing());
  EXPECT_GT(v->localVelocity().z, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Modes, BrakeTest,
                         ::testing::Values(BrakeCase{"BrakeReverses", true, true}, BrakeCase{"BrakeOnly", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HoldCase {
  const char* name;
  float ebrake, brake;
  bool handbrakeWheels;
  bool holds;
};

class EbrakeTest : public VehicleTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(EbrakeTest, HoldsOnASlope) {
  const HoldCase& c = GetParam();
  // A 10-degree slope falling towards -z; the truck faces uphill.
  GameObject* slope = box("Slope", Vec3(0, -0.5f, 0), Vec3(40, 1, 60));
  slope->transform().setEulerAngles(Vec3(-10, 0, 0));
  VehicleParent* v = truck(Vec3(0, 1.2f, 0), Vec3(-10, 0, 0), c.handbrakeWheels);
  v->SetEbrake(1);
  v->SetBrake(1);
  step(50);
  v->SetEbrake(c.ebrake);
  v->SetBrake(c.brake);
  Vec3 from = pos(v);
  step(150);
  float moved = glm::length(pos(v) - from);
  // A held e-brake never lets the brake drive backwards.
  if (c.ebrake > 0) {
    EXPECT_FALSE(v->reversing());
  }
  if (c.holds) {
    EXPECT_LT(moved, 0.3f);
  } else {
    EXPECT_GT(moved, 1.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, EbrakeTest,
                         ::testing::Values(HoldCase{"Ebrake", 1, 0, true, true},
                                           // Held with the brake too: the e-brake keeps the brake from backing it down.
                                           HoldCase{"EbrakeWithBrake", 1, 1, true, true},
                                           // No wheel on the handbrake: the e-brake uses the brakes.
                                           HoldCase{"EbrakeWithoutHandbrakeWheels", 1, 0, false, true},
                                           HoldCase{"Released", 0, 0, true, false},
                                           // The brake alone backs it down the slope.
                                           HoldCase{"BrakeAlone", 0, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleTest, WithoutACarItLogsOnceAndDoesNothing) {
  Log::Capture cap;
  GameObject* g = GameObject::create("Lonely");
  auto* v = g->addComponent<VehicleParent>();
  v->SetAccel(1);
  step(3);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "VehicleParent has no CarController"));
  EXPECT_EQ(cap.count(LogLevel::Error), 1u);
  EXPECT_EQ(v->groundedWheels(), 0);
  EXPECT_EQ(v->localVelocity(), Vec3(0));
}

}  // namespace
}  // namespace vehiclesim_test
