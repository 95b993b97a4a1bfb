// The car controller on a real scene, stepped frame by frame: it drives,
// steers, brakes, holds on either handbrake, obeys the engine switch, the AI
// pedals and the held gas, and reports its wheels' contacts.
#include "engine/vehicle/TruckFixture.h"
#include "engine/vehicle/BrakeZone.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"

namespace physics_test {
namespace {

// Puts a truck on simple ground, writes the controller's input fields, steps the physics, and
// checks how the truck moved and what its wheels report. The usual order is ground, truck, a short
// run to settle, inputs, then a longer run, because a truck still dropping from its start height
// would blur the measurements. Fifty steps make one second. Parameterised tests reuse one body for
// several headings, brakes, pedals or poses, and tests that compare two runs build a new world for
// each.
class CarTest : public TruckWorldTest {
 protected:
  // The controller goes on after the body has been built, and the caller gets the controller, from
  // which the body, wheels and transform can be reached.
  CarController* truck(Vec3 pos, float yawDegrees = 0) {
    return truckBody(pos, Vec3(0, yawDegrees, 0))->addComponent<CarController>();
  }
  Vec3 pos(CarController* c) { return c->transform().position(); }
};

TEST_F(CarTest, SettlesOnItsWheels) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(100);
  for (WheelCollider* w : car->wheels()) {
    SCOPED_TRACE(w->gameObject()->name());
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_NEAR(hit.point.y, 0.f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
    EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
    // Each wheel should carry a quarter of the weight: 1500 * 9.81 / 4 = 3678.75, give or take
    // about 368.
    EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 1500 * 9.81f / 4 * 0.1f);
  }
  EXPECT_LT(car->speed, 0.1f);
  // Upright and level.
  EXPECT_GT(car->transform().up().y, 0.999f);
}

// Forward is the car's own +Z whichever way it faces.
class DriveTest : public CarTest, public ::testing::WithParamInterface<float> {};

TEST_P(DriveTest, ThrottleDrivesAlongItsForward) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0), GetParam());
  step(30);
  // Start and heading are taken after settling, so the drop onto the wheels does not count as
  // travel.
  Vec3 start = pos(car);
  Vec3 fwd = car->transform().forward();
  car->throttleInput = 1;
  step(150);  // three seconds
  Vec3 moved = pos(car) - start;
  EXPECT_GT(glm::dot(moved, fwd), 8.f);
  EXPECT_LT(std::fabs(glm::dot(moved, car->transform().right())), 1.f);
  EXPECT_GT(car->forwardSpeed, 4.f);
  // The two speeds use different units: a forwardSpeed of 5 m/s should show as a speed of about 18
  // km/h.
  EXPECT_NEAR(car->speed, car->forwardSpeed * 3.6f, 1.f);
  // Backwards too.
  car->throttleInput = -1;
  // Five seconds, since the truck must first lose its forward speed before it can back up.
  step(250);
  EXPECT_LT(car->forwardSpeed, -1.f);
}

INSTANTIATE_TEST_SUITE_P(Headings, DriveTest, ::testing::Values(0.f, 90.f, 225.f));

TEST_F(CarTest, SteersRightAndLeft) {
  for (float steer : {1.f, -1.f}) {
    SCOPED_TRACE(steer);
    // A new world for each side, so the second turn starts at rest and straight, not from the end
    // of the first.
    makeWorld("");
    ground();
    CarController* car = truck(Vec3(0, 0.8f, 0));
    step(30);
    car->throttleInput = 0.6f;
    car->steerInput = steer;
    step(100);
    // Brings the angle into a signed range: a left turn that reads 330 becomes -30, and times a
    // steer of -1 it gives 30, so one check serves both sides.
    float yaw = math::deltaAngle(0, car->transform().eulerAngles().y);
    // Positive steer turns right: heading towards +x, yaw growing.
    EXPECT_GT(yaw * steer, 20.f);
    EXPECT_GT(pos(car).x * steer, 1.f);
    EXPECT_NEAR(car->currentSteerAngle(), steer * car->maxSteerAngle, 1e-3f);
    // Wheels without the steer flag must stay at zero while the others take the full angle, with
    // its sign.
    for (WheelCollider* w : car->wheels()) EXPECT_NEAR(w->steerAngle(), w->steer ? steer * car->maxSteerAngle : 0.f, 1e-3f);
  }
}

// Runs the same drive twice, index 0 coasting and index 1 braking, and keeps the distance covered
// after the throttle is let go.
TEST_F(CarTest, BrakesStopItSoonerThanCoasting) {
  float stopDistance[2];
  for (int braking = 0; braking < 2; ++braking) {
    makeWorld("");
    ground();
    CarController* car = truck(Vec3(0, 0.8f, 0));
    step(30);
    car->throttleInput = 1;
    step(150);
    car->throttleInput = 0;
    car->brakeInput = float(braking);
    // The truck faces +z, so the change in z is the distance rolled.
    float from = pos(car).z;
    // The coasting truck need not have stopped after these six seconds; its distance so far is
    // enough for the comparison.
    step(300);
    stopDistance[braking] = pos(car).z - from;
    if (braking) {
      EXPECT_LT(car->speed, 0.5f);
    }
  }
  // Braking must take less than a third of the way: if coasting covers 60, braking has to stay
  // under 20.
  EXPECT_LT(stopDistance[1] * 3, stopDistance[0]);
}

struct HoldCase {
  const char* name;
  float handbrake, handbrake1;
  bool holds;
};

class HandbrakeTest : public CarTest, public ::testing::WithParamInterface<HoldCase> {};

// Each handbrake input is tried alone and then neither, to show that one is enough and that the
// slope really pulls the truck down when both are off.
TEST_P(HandbrakeTest, HoldsOnASlope) {
  // A 10-degree slope falling towards -z.
  GameObject* slope = box("Slope", Vec3(0, -0.5f, 0), Vec3(40, 1, 60));
  slope->transform().setEulerAngles(Vec3(-10, 0, 0));
  CarController* car = truck(Vec3(0, 1.2f, 0));
  // Pitched like the slope, so the wheels meet it evenly.
  car->transform().setEulerAngles(Vec3(-10, 0, 0));
  // Held while it settles, whatever the case; otherwise the truck could already be rolling when
  // its start position is taken.
  car->handbrakeInput = 1;
  step(50);
  car->handbrakeInput = GetParam().handbrake;
  car->handbrakeInput1 = GetParam().handbrake1;
  Vec3 from = pos(car);
  step(150);
  float moved = glm::length(pos(car) - from);
  if (GetParam().holds) {
    EXPECT_LT(moved, 0.05f);
  } else {
    EXPECT_GT(moved, 1.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, HandbrakeTest,
                         ::testing::Values(HoldCase{"First", 1, 0, true}, HoldCase{"Second", 0, 1, true},
                                           HoldCase{"Released", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, HandbrakeHoldsAgainstHalfThrottle) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(30);
  Vec3 from = pos(car);
  // Rear wheels held, all wheels driven: the held ones give no drive.
  car->handbrakeInput1 = 1;
  // The limit is one unit in two seconds, so a little creep passes but driving off does not.
  car->throttleInput = 0.3f;
  step(100);
  EXPECT_LT(glm::length(pos(car) - from), 1.f);
}

struct PedalCase {
  const char* name;
  bool ai, permanentGas;
  int direction;
  float throttle, gas, brake;
  int expectSign;  // of the forward speed after two seconds
};

class PedalTest : public CarTest, public ::testing::WithParamInterface<PedalCase> {};

// A player drives by throttleInput and gasInput is ignored. With permanentGas, gasInput drives and
// its sign picks the way. An AI driver uses the pedals and ignores throttleInput; with direction
// -1 they swap, so brake 1 drives backwards and gas 1 holds the truck still.
TEST_P(PedalTest, WhichInputDrives) {
  const PedalCase& c = GetParam();
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(30);
  car->AIController = c.ai;
  car->permanentGas = c.permanentGas;
  car->direction = c.direction;
  car->throttleInput = c.throttle;
  car->gasInput = c.gas;
  car->brakeInput = c.brake;
  step(100);
  if (c.expectSign > 0) {
    EXPECT_GT(car->forwardSpeed, 1.f);
  } else if (c.expectSign < 0) {
    EXPECT_LT(car->forwardSpeed, -1.f);
  } else {
    // Not exactly zero, because a standing truck may still shift slightly on its wheels.
    EXPECT_LT(std::fabs(car->forwardSpeed), 0.2f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PedalTest,
                         ::testing::Values(PedalCase{"PlayerThrottle", false, false, 1, 1, 0, 0, +1},
                                           PedalCase{"PlayerIgnoresGas", false, false, 1, 0, 1, 0, 0},
                                           PedalCase{"PermanentGas", false, true, 1, 0, 0.5f, 0, +1},
                                           PedalCase{"PermanentGasBackwards", false, true, 1, 0, -0.5f, 0, -1},
                                           PedalCase{"AiGas", true, false, 1, 0, 1, 0, +1},
                                           PedalCase{"AiIgnoresThrottle", true, false, 1, 1, 0, 0, 0},
                                           PedalCase{"AiReverseUsesBrakePedal", true, false, -1, 0, 0, 1, -1},
                                           PedalCase{"AiReverseGasBrakes", true, false, -1, 0, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, EngineSwitchAndControl) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(30);
  // The throttle stays down for the whole test, so each change in speed comes from the switch or
  // from canControl.
  car->throttleInput = 1;
  car->killEngine();
  step(60);
  EXPECT_LT(car->speed, 0.3f);
  // This call toggles: it starts the engine here only because killEngine stopped it before.
  car->killOrStartEngine();
  EXPECT_TRUE(car->engineRunning);
  // The engine is running now, so standing still shows that canControl blocks the throttle by
  // itself.
  car->canControl = false;
  step(60);
  EXPECT_LT(car->speed, 0.3f);
  car->canControl = true;
  step(60);
  EXPECT_GT(car->speed, 5.f);
}

TEST_F(CarTest, TopSpeedCutsTheEngine) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  car->maxSpeed = 20;
  step(30);
  car->throttleInput = 1;
  step(400);
  // Some overshoot above the limit of 20 is accepted; the lower bound shows that the truck gets
  // near it at all.
  EXPECT_LT(car->speed, 23.f);
  EXPECT_GT(car->speed, 15.f);
}

TEST_F(CarTest, SlidingSidewaysShowsInTheWheelSlip) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(30);
  car->throttleInput = 1;
  step(60);
  WheelHit hit;
  ASSERT_TRUE(car->wheels()[0]->getGroundHit(hit));
  EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.05f);
  EXPECT_NEAR(hit.forwardDir.z, 1.f, 0.01f);
  // Shoved sideways: the tyres slide across.
  car->rigidbody()->setVelocity(car->rigidbody()->velocity() + Vec3(6, 0, 0));
  // The contact is worked out during a step, so the new velocity shows in the slip only after one.
  step();
  ASSERT_TRUE(car->wheels()[0]->getGroundHit(hit));
  EXPECT_GT(std::fabs(hit.sidewaysSlip), 0.21f);
  // In the air nothing is reported.
  car->transform().setPosition(pos(car) + Vec3(0, 5, 0));
  // One step lets the wheels notice the lift; after that a query must fail and not hand back the
  // last contact.
  step();
  EXPECT_FALSE(car->wheels()[0]->isGrounded());
  EXPECT_FALSE(car->wheels()[0]->getGroundHit(hit));
}

TEST_F(CarTest, WheelsIgnoreTriggersAndTheCarItself) {
  ground();
  // The zone fills the space from the ground up to y = 1 around the truck, so a wheel that took
  // triggers for ground would report "Zone".
  GameObject* zone = box("Zone", Vec3(0, 0.5f, 0), Vec3(10, 1, 10));
  zone->getComponent<BoxCollider>()->setTrigger(true);
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(60);
  WheelHit hit;
  ASSERT_TRUE(car->wheels()[0]->getGroundHit(hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "Ground");
  EXPECT_EQ(car->frontLeftWheel()->gameObject()->name(), "FL");
}

TEST_F(CarTest, KnowsTheBrakeZoneItIsIn) {
  ground();
  GameObject* zone = box("Bend", Vec3(0, 1, 15), Vec3(8, 2, 6));
  zone->getComponent<BoxCollider>()->setTrigger(true);
  zone->addComponent<BrakeZone>()->targetSpeed = 30;
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(30);
  car->throttleInput = 1;
  // The checks inside the loop run only while a zone is reported, so without this flag a truck
  // that never met one would pass.
  bool seen = false;
  for (int i = 0; i < 300 && pos(car).z < 30; ++i) {
    step();
    if (car->brakeZone()) {
      seen = true;
      EXPECT_FLOAT_EQ(car->brakeZone()->targetSpeed, 30.f);
      // The position is the truck's origin, while its body enters earlier and leaves later, hence
      // more room than the zone's half length of 3.
      EXPECT_NEAR(pos(car).z, 15.f, 6.f);
    }
  }
  EXPECT_TRUE(seen);
  EXPECT_EQ(car->brakeZone(), nullptr);  // left it behind
}

// A computer driver on full gas brakes down to the zone's speed inside it and
// picks up again once out.
TEST_F(CarTest, ComputerDriversSlowInBrakeZones) {
  ground();
  GameObject* zone = box("Bend", Vec3(0, 1, 30), Vec3(8, 2, 24));
  zone->getComponent<BoxCollider>()->setTrigger(true);
  zone->addComponent<BrakeZone>()->targetSpeed = 15;
  CarController* car = truck(Vec3(0, 0.8f, 0));
  car->AIController = true;
  car->gasInput = 1;
  step(30);
  // A negative entry means the zone has not been reached. The other two start at values that the
  // first reading replaces.
  float entry = -1, slowest = 1e9f, after = 0;
  for (int i = 0; i < 900 && pos(car).z < 70; ++i) {
    step();
    if (car->brakeZone()) {
      if (entry < 0) entry = car->speed;
      // The zone spans z 18 to 42, so only its last part counts, once the truck has had room to
      // brake. If it never got there, slowest would stay at 1e9 and fail the check.
      if (pos(car).z > 36) slowest = std::min(slowest, car->speed);
    } else if (entry >= 0) {
      after = std::max(after, car->speed);
    }
  }
  // Without a fast entry, a low speed inside would prove nothing about braking.
  ASSERT_GT(entry, 25.f) << "reaches the zone faster than its speed";
  EXPECT_LT(slowest, 18.f);
  EXPECT_GT(after, slowest + 5.f) << "speeds up again past the zone";
}

TEST_F(CarTest, ResetStandsItUpright) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0));
  step(10);
  // Nearly on its roof with a heading of 30: the reset must remove the roll and keep the heading.
  car->transform().setEulerAngles(Vec3(0, 30, 170));
  step();
  car->resetVehicle();
  step(100);
  EXPECT_GT(car->transform().up().y, 0.99f);
  EXPECT_NEAR(math::deltaAngle(0, car->transform().eulerAngles().y), 30.f, 2.f);
}

TEST_F(CarTest, WithoutARigidbodyItLogsOnce) {
  Log::Capture log;
  Log::setQuiet(true);
  GameObject* g = GameObject::create("Cart");
  g->addComponent<CarController>();
  step(5);
  Log::setQuiet(false);
  // Exactly one error after five steps, so the message must not repeat with every step.
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains("needs a Rigidbody"));
}

// Rolled over: lying tipped on its side or roof, no wheel down, for a short
// while. Standing on its wheels, or tumbling through the air, never counts.
struct RollCase {
  const char* name;
  float rollDegrees;  // about its forward axis
  bool rolledOver;
};

class RollOverTest : public CarTest, public ::testing::WithParamInterface<RollCase> {};

// Settles the truck, lifts it and drops it in the given pose, then checks the report at three
// moments: just after tipping, after lying for a while, and after a reset.
TEST_P(RollOverTest, ReportsWhileLyingTipped) {
  ground();
  CarController* car = truck(Vec3(0, 0.8f, 0), 25);
  step(20);
  EXPECT_FALSE(car->rolledOver());
  car->transform().setPosition(Vec3(0, 2.5f, 0));
  car->transform().setEulerAngles(Vec3(0, 25, GetParam().rollDegrees));
  step();
  EXPECT_FALSE(car->rolledOver()) << "not the moment it tips";
  step(150);
  EXPECT_EQ(car->rolledOver(), GetParam().rolledOver) << "up.y " << car->transform().up().y;
  if (GetParam().rolledOver) {
    // Stood up again, it is not rolled over from the first step.
    car->resetVehicle();
    // Asked before any step, so the reset itself has to clear the state.
    EXPECT_FALSE(car->rolledOver());
    step(100);
    EXPECT_FALSE(car->rolledOver());
    EXPECT_GT(car->transform().up().y, 0.99f);
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, RollOverTest,
                         ::testing::Values(RollCase{"OnItsWheels", 0, false}, RollCase{"OnItsSide", 90, true},
                                           RollCase{"OnItsOtherSide", -90, true}, RollCase{"OnItsRoof", 180, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarTest, TumblingThroughTheAirIsNotRolledOver) {
  ground();
  CarController* car = truck(Vec3(0, 40, 0));
  step();
  // Thrown off a ramp upside down and spinning: in the air for over two
  // seconds, tipped most of the time, but touching nothing.
  car->transform().setEulerAngles(Vec3(0, 0, 180));
  car->rigidbody()->setAngularVelocity(Vec3(0, 0, 2));
  // Counts steps in a row with the truck tipped; one step above the threshold starts the count
  // again.
  int run = 0, longestRun = 0;
  // Stops well above the ground, so no contact can come into play.
  while (car->transform().position().y > 4.f) {
    step();
    ASSERT_FALSE(car->rolledOver()) << "at height " << car->transform().position().y;
    run = car->transform().up().y < car->rollOverThreshold ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  // Turns steps into seconds, 100 being 2 s. A shorter run would make the test pass for the wrong
  // reason, since the time limit alone would explain the silence.
  EXPECT_GT(float(longestRun) * 0.02f, car->rollOverTime) << "tipped long enough to count, were it lying";
}

}  // namespace
}  // namespace physics_test
