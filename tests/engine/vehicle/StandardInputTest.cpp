// The standard input's mapping of its four values onto the car, hardware
// axis precedence, and the dumper truck's way of driving: accelerator or
// handbrake.
#include "engine/input/Input.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleStandardInput.h"
#include "engine/vehicle/WheelCollider.h"

namespace physics_test {
namespace {

// Checks how the four written values become car inputs, and how those inputs move a truck. Most
// tests write values or axis overrides on one bare object, call Update directly and read the car's
// inputs or transform straight back. No physics step runs in between, so any speed a case needs is
// set by hand. The last test builds its own truck in a fresh world and steps it, leaving the
// fixture's car and input unused.
class StandardInputTest : public PhysicsWorldTest {
 protected:
  void SetUp() override {
    PhysicsWorldTest::SetUp();
    GameObject* g = GameObject::create("Truck");
    car = g->addComponent<CarController>();
    input = g->addComponent<VehicleStandardInput>();
  }
  CarController* car;
  VehicleStandardInput* input;
};

// One row holds the state before a single Update and the car inputs expected after it. A negative
// wantThrottle means driving backwards.
struct MapCase {
  const char* name;
  bool continuous;
  float speed;  // forward m/s
  float steer, forward, reverse, brake;
  float wantSteer, wantThrottle, wantBrake, wantHandbrake;
};

class MappingTest : public StandardInputTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MappingTest, ValuesToCarInputs) {
  const MapCase& c = GetParam();
  EXPECT_EQ(input->target.get(), car);  // found on its own object
  input->continuousForwardAndReverse = c.continuous;
  input->steerAxis = input->throttleAxis = "";
  // The sign and size of this speed decide whether a pedal value drives or brakes when the
  // continuous mode is on.
  car->forwardSpeed = c.speed;
  input->SteerValue = c.steer;
  input->ForwardValue = c.forward;
  input->ReverseValue = c.reverse;
  input->BrakeValue = c.brake;
  input->Update();
  EXPECT_FLOAT_EQ(car->steerInput, c.wantSteer);
  EXPECT_FLOAT_EQ(car->throttleInput, c.wantThrottle);
  EXPECT_FLOAT_EQ(car->brakeInput, c.wantBrake);
  EXPECT_FLOAT_EQ(car->handbrakeInput, c.wantHandbrake);
}

INSTANTIATE_TEST_SUITE_P(Cases, MappingTest,
                         ::testing::Values(
                             // continuous, speed, steer, fwd, rev, brake -> steer, throttle, brake, handbrake
                             MapCase{"MovingForwardGasAndBrake", true, 5, 0.5f, 0.8f, 0.3f, 0, 0.5f, 0.8f, 0.3f, 0},
                             MapCase{"AtRestReverseBacksUp", true, 0, 0, 0.9f, 0.6f, 0, 0, -0.6f, 0, 0},
                             MapCase{"RollingBackForwardBrakes", true, -2, 0, 0.7f, 0, 0, 0, 0, 0.7f, 0},
                             MapCase{"AtRestForwardDrives", true, 0.05f, 0, 0.7f, 0, 0, 0, 0.7f, 0, 0},
                             MapCase{"AtRestSmallValuesDoNothing", true, 0, 0, 0.05f, 0.1f, 0, 0, 0, 0, 0},
                             MapCase{"ValuesAreClamped", true, 5, -3, 2, -1, 1, -1, 1, 0, 1},
                             MapCase{"SeparatePedals", false, 0, 0, 0.4f, 0.9f, 1, 0, 0.4f, 0.9f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandardInputTest, HardwareAxesWinWhenNonZero) {
  input->SteerValue = -1;
  input->ForwardValue = 1;
  Input::setAxisOverride("Horizontal", 0.3f);
  Input::setAxisOverride("Vertical", -0.5f);
  input->Update();
  // Both axes must be back at zero before the second Update, or 0.3 would replace the -1 written
  // below.
  Input::clearAxisOverride("Horizontal");
  Input::clearAxisOverride("Vertical");
  EXPECT_FLOAT_EQ(input->SteerValue, 0.3f);
  EXPECT_FLOAT_EQ(car->steerInput, 0.3f);
  EXPECT_FLOAT_EQ(input->ForwardValue, -0.5f);
  // One vertical axis feeds both pedals: -0.5 is stored as it is in ForwardValue and negated in
  // ReverseValue.
  EXPECT_FLOAT_EQ(input->ReverseValue, 0.5f);
  EXPECT_FLOAT_EQ(car->throttleInput, -0.5f);  // at rest: backs up
  // Axes at zero leave the written values alone.
  input->SteerValue = -1;
  input->Update();
  EXPECT_FLOAT_EQ(car->steerInput, -1.f);
}

TEST_F(StandardInputTest, ResetRequestResetsOnce) {
  car->transform().setPosition(Vec3(3, 0, 0));
  car->transform().setEulerAngles(Vec3(0, 0, 120));
  input->requestReset();
  input->Update();
  EXPECT_FALSE(input->resetRequested);
  // The reset lifts the truck from height 0 to 1 and takes out the 120 degree roll.
  EXPECT_NEAR(car->transform().position().y, 1.f, 1e-4f);
  EXPECT_GT(car->transform().up().y, 0.999f);
  input->Update();
  EXPECT_NEAR(car->transform().position().y, 1.f, 1e-4f);
}

TEST_F(StandardInputTest, DumperTruckDrivesOnlyWhileTheAcceleratorIsHeld) {
  // The driving controls write ForwardValue while the accelerator is held
  // and BrakeValue 1 the rest of the time.
  makeWorld("");
  box("Ground", Vec3(0, -0.5f, 0), Vec3(200, 1, 200));
  GameObject* t = GameObject::create("Dumper");
  t->transform().setPosition(Vec3(0, 0.8f, 0));
  t->addComponent<Rigidbody>()->setMass(2000);
  box("Bed", Vec3(0, 1.4f, 0), Vec3(2.2f, 1, 5), 0, t);
  for (Vec3 at : {Vec3(-1, 0, 1.6f), Vec3(1, 0, 1.6f), Vec3(-1, 0, -1.6f), Vec3(1, 0, -1.6f)}) {
    GameObject* w = GameObject::create("Wheel", t);
    w->transform().setLocalPosition(at);
    auto* wc = w->addComponent<WheelCollider>();
    wc->steer = at.z > 0;
    wc->handbrake = at.z < 0;
  }
  auto* c = t->addComponent<CarController>();
  auto* in = t->addComponent<VehicleStandardInput>();
  in->BrakeValue = 1;
  step(50);
  // Measured after the truck has settled, so the drop onto its wheels does not count as driving.
  float z0 = t->transform().position().z;
  EXPECT_LT(c->speed, 0.2f);
  in->BrakeValue = 0;
  in->ForwardValue = 1;
  step(100);
  EXPECT_GT(t->transform().position().z - z0, 5.f);
  in->ForwardValue = 0;
  in->BrakeValue = 1;
  step(150);
  // This speed is in km/h, unlike forwardSpeed, so the limit is about 0.14 m/s.
  EXPECT_LT(c->speed, 0.5f);
  EXPECT_FLOAT_EQ(c->handbrakeInput, 1.f);
}

}  // namespace
}  // namespace physics_test
