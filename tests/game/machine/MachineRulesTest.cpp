// Rules of the machines as tables: input ramps, track clips, the joint
// rule, the bucket's carry angle, the tool mount's shake, surface speed
// steps and buoyancy.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "machine/ArmController.h"
#include "machine/Buoyancy.h"
#include "machine/CraneOperator.h"
#include "machine/SurfaceDetector.h"
#include "machine/TankMovement.h"
#include "machine/VehicleInputController.h"
#include "support/TestWorld.h"

using namespace game;

// Each call adds 0.01 to the value it is given, so the caller must feed the result back in.
// Release is not a ramp: one call without the button returns 0 whatever was built up.
TEST(MachineRules, AcceleratorAndButtonSteeringRamp) {
  float race = 0;
  // The ramp is full after 100 calls; the other 50 show that the value holds at 1 and does not run
  // past it.
  for (int f = 1; f <= 150; ++f) {
    race = VehicleInputController::rampRace(race, true);
    if (f == 1) {
      EXPECT_FLOAT_EQ(race, 0.01f);
    }
    if (f == 2) {
      EXPECT_FLOAT_EQ(race, 0.02f);
    }
  }
  EXPECT_FLOAT_EQ(race, 1.f) << "full after 100 frames and held there";
  EXPECT_EQ(VehicleInputController::rampRace(race, false), 0.f) << "release drops at once";

  // Fifty steps of 0.01 give 0.5, with a tolerance because the float sum picks up rounding. With
  // both buttons down the result is 0.51, not 0.49 or 0, and a full left of -1 stays at -1.
  float steer = 0;
  for (int f = 0; f < 50; ++f) steer = VehicleInputController::rampSteer(steer, true, false);
  EXPECT_NEAR(steer, 0.5f, 1e-4);
  EXPECT_EQ(VehicleInputController::rampSteer(steer, false, false), 0.f);
  EXPECT_NEAR(VehicleInputController::rampSteer(0.5f, true, true), 0.51f, 1e-6) << "right wins";
  EXPECT_FLOAT_EQ(VehicleInputController::rampSteer(-1.f, false, true), -1.f);
}

// Any steering in the table picks a one-sided clip, even at full throttle or none. Straight ahead,
// the playback speed is the throttle itself; when turning, it is -0.5 for steering of either sign.
TEST(MachineRules, TrackClipFollowsSteeringAndThrottle) {
  struct Case {
    float h, v;
    const char* clip;
    float playback;
  } cases[] = {{0, 1, "ExcavatorBothRails", 1}, {0, -1, "ExcavatorBothRails", -1}, {0, 0, "ExcavatorBothRails", 0},
               {-0.5f, 1, "ExcavatorLeftRails", -0.5f}, {0.5f, 0, "ExcavatorRightRails", -0.5f}};
  for (auto& c : cases) {
    auto p = TankMovement::railAnimationFor(c.h, c.v, 10, 0.1f);
    EXPECT_STREQ(p.clip, c.clip) << c.h << "," << c.v;
    EXPECT_FLOAT_EQ(p.playbackSpeed, c.playback) << c.h << "," << c.v;
  }
}

// Angles come in as 0..360 and are judged as signed ones: 359 counts as -1, and a step of 2 down
// gives -3. A step that would cross a limit is refused whole, so 69.5 stays put instead of going
// to 70, as 71.5 lies outside.
TEST(MachineRules, JointStepStaysWithinLimitsWithoutClamping) {
  struct Case {
    float angle, slider;
    bool moves;
    float to;
  } cases[] = {
      {70, 1, false, 0}, {70, -1, true, 68}, {69.5f, 1, false, 0}, {359, -1, true, -3}, {0, 0.5f, true, 1},
      {290, -1, false, 0},  // -70 is the lower limit
      {180, 1, false, 0},
  };
  for (auto& c : cases) {
    auto n = CraneOperator::nextAngle(c.angle, c.slider, 2, -70, 70);
    EXPECT_EQ(n.has_value(), c.moves) << c.angle << " slider " << c.slider;
    // An empty result holds no angle to read, so the value is compared only where a move came
    // back. The 0 in the refused rows is just a filler.
    if (n && c.moves) {
      EXPECT_FLOAT_EQ(*n, c.to) << c.angle;
    }
  }
  EXPECT_TRUE(CraneOperator::canCarryAt(50));
  EXPECT_FALSE(CraneOperator::canCarryAt(49.9f));
  EXPECT_TRUE(CraneOperator::canCarryAt(350)) << "a negative curl reads 290..360 and counts";
}

// The angle stays within a few degrees of zero here, far from the limits of 70, so each refusal
// comes from the contact and not from the joint's range.
TEST(MachineRules, JointBlockedByContactUntilMovedTheOtherWay) {
  game::registerGameTypes();
  engine::World world(testing_support::testConfig(testing_support::makeTempDir()));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "Boom"}]})"));
  auto* boom = engine::GameObject::find("Boom");
  int prev = 1;
  bool changed = false;
  // The direction and the changed flag live outside the lambda and carry over from call to call.
  // The expectations below are one sequence; moving or dropping one changes what the later ones
  // should return.
  auto turn = [&](float a, bool touching) { return CraneOperator::Rotate(boom, a, prev, changed, -70, 70, 2, 1, touching); };
  EXPECT_TRUE(turn(-1, false));
  EXPECT_NEAR(boom->transform().localEulerAngles().x, 358, 1e-3);
  EXPECT_FALSE(turn(-1, true)) << "touching, same direction: blocked";
  EXPECT_FALSE(turn(-1, true));
  EXPECT_TRUE(turn(1, true)) << "the other way frees it";
  EXPECT_TRUE(turn(-1, true)) << "then both ways until contact ends";
  EXPECT_TRUE(turn(-1, false));
  EXPECT_FALSE(turn(-1, true)) << "contact ended and began again: blocked again";
}

// The arm keeps the phase and the caller keeps the position: the same -0.65 goes to -0.6 in the
// first frame but to -0.75 in the fourth. The eight steps add up to zero, so the mount does not
// drift; 16 frames check that over two periods.
TEST(MachineRules, ToolMountShakesWithAnEightFramePeriod) {
  ArmController arm;
  float z = -0.65f;
  std::vector<float> seen;
  for (int f = 0; f < 16; ++f) seen.push_back(z = arm.shakeStep(z));
  const float expected[] = {-0.6f, -0.6f, -0.65f, -0.75f, -0.8f, -0.8f, -0.75f, -0.65f};
  for (int f = 0; f < 16; ++f) EXPECT_NEAR(seen[f], expected[f % 8], 1e-4) << "frame " << f;
}

// Slowing down into the swamp and speeding up onto land are gradual, while water and the opposite
// directions take effect in one call.
TEST(MachineRules, SurfaceSpeedSteps) {
  TankMovement drive;
  // Counts the calls needed to bring the speed within 0.001 of the target. The cap of 10000 ends
  // the loop if a rule never gets there, and the count then fails the expectation.
  auto stepsTo = [&](auto& settings, float from, float target) {
    drive.speed = from;
    int n = 0;
    while (std::abs(drive.speed - target) > 1e-3f && n < 10000) {
      settings.SetPlayerSpeed(&drive, 0.01f);
      ++n;
    }
    return n;
  };
  PlayerSwampSettings swamp;
  swamp.tankSpeed = 4;
  swamp.tankRotateSpeed = 0.5f;
  // From 10 to 4 is 6 / 0.05 = 120 calls, and from 4 to 10 on land 6 / 0.01 = 600; one call of
  // slack covers float rounding.
  EXPECT_NEAR(stepsTo(swamp, 10, 4), 120, 1) << "into the swamp: 0.05 per step";
  EXPECT_FLOAT_EQ(drive.rotationSpeed, 0.5f);
  EXPECT_EQ(stepsTo(swamp, 2, 4), 1) << "from below the swamp speed: at once";
  PlayerWaterSettings water;
  water.tankSpeed = 6;
  EXPECT_EQ(stepsTo(water, 10, 6), 1);
  PlayerLandSettings land;
  land.tankSpeed = 10;
  EXPECT_NEAR(stepsTo(land, 4, 10), 600, 1) << "out onto land: 0.01 per step";
  EXPECT_EQ(stepsTo(land, 12, 10), 1);
}

// The lift is gravity reversed, scaled by how deep the point lies within the float height: 1 above
// the water with a height of 2 gives 1 - 1/2 = 0.5. Rising at 2 with damping 0.05 takes off 0.1,
// leaving 0.9.
TEST(MachineRules, BuoyancyForce) {
  engine::Vec3 g(0, -9.81f, 0);
  EXPECT_NEAR(buoyancyForce(1, 0, 0, 2, 0.05f, g).y, 4.905f, 1e-4) << "k = 0.5 at rest";
  EXPECT_EQ(buoyancyForce(2.5f, 0, 0, 2, 0.05f, g), engine::Vec3(0)) << "above waterLevel + floatHeight";
  EXPECT_EQ(buoyancyForce(2, 0, 0, 2, 0.05f, g), engine::Vec3(0)) << "k = 0";
  EXPECT_NEAR(buoyancyForce(0, 2, 0, 2, 0.05f, g).y, 9.81f * 0.9f, 1e-4) << "rising damps the lift";
  EXPECT_EQ(buoyancyForce(0, 0, 0, 0, 0.05f, g), engine::Vec3(0)) << "no float height: no force, no division by zero";
}

// The per-frame rules are counted in 60 fps frames: a phone at 30, 50 or 100
// fps ramps the accelerator, turns the tracks and moves a joint as far per
// second as one at 60, and a joint still ends on its limit.
TEST(MachineRules, PerFrameRulesGoAsFarPerSecondAtAnyFrameRate) {
  game::registerGameTypes();
  for (int fps : {30, 50, 60, 100}) {
    SCOPED_TRACE(fps);
    engine::World world(testing_support::testConfig(testing_support::makeTempDir()));
    ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
      {"name": "Driver", "components": [{"type": "TankMovement"}]},
      {"name": "Turner", "components": [{"type": "TankMovement", "horizontal": 1}]},
      {"name": "Controls", "components": [{"type": "VehicleInputController", "_tankController": "Driver"}]},
      {"name": "Boom"}, {"name": "Stick"}]})"));
    auto* input = engine::GameObject::find("Controls")->getComponent<VehicleInputController>();
    auto* driver = engine::GameObject::find("Driver");
    auto* turner = engine::GameObject::find("Turner");
    auto* boom = engine::GameObject::find("Boom");
    auto* stick = engine::GameObject::find("Stick");
    input->isRacePressed = true;
    // Rotate remembers direction and contact through these, so the two joints must not share a
    // pair.
    int prevBoom = 1, prevStick = 1;
    bool changedBoom = false, changedStick = false;
    const double dt = 1.0 / fps;
    float stickAtHalf = 0;
    for (int f = 1; f <= fps; ++f) {
      // The step comes first because the frame count read below belongs to the frame just stepped:
      // 2 at 30 fps, 1.2 at 50, 1 at 60 and 0.6 at 100.
      world.step(dt);
      // What the crane does each frame for two joints held full on: the boom
      // runs into its 70 degree limit, the stick (limit 100) does not.
      float frames = engine::Time::referenceFrames();
      CraneOperator::Rotate(boom, 1, prevBoom, changedBoom, -70, 70, 2, 1, false, frames);
      CraneOperator::Rotate(stick, 1, prevStick, changedStick, -100, 100, 1.2f, 1, false, frames);
      // All four rates are even, so this frame falls exactly on half a second: 30 reference frames
      // of 1.2 degrees make 36.
      if (f == fps / 2) stickAtHalf = stick->transform().localEulerAngles().x;
    }
    // Sixty reference frames of 0.01 make 0.6; the tolerance leaves room for one frame at 30 fps,
    // which is worth 0.02.
    EXPECT_NEAR(input->raceValue, 0.6f, 0.021f) << "the ramp after one second";
    // The tracks use the throttle of the frame before, so a slower frame rate
    // lags by its longer frame: 2.90 m at 30 fps, 2.95 at 60, 2.97 at 100.
    EXPECT_NEAR(driver->transform().position().z, 2.95f, 0.06f) << "ground covered in that second";
    float yaw = turner->transform().localEulerAngles().y;
    EXPECT_NEAR(yaw, 120.f, 0.5f) << "two degrees per 60 fps frame, for a second";
    // Whole steps do not always meet the limit: at 50 fps a step is 2.4 degrees and 29 of them
    // reach 69.6. The last, shorter move to 70 has to happen too.
    EXPECT_NEAR(boom->transform().localEulerAngles().x, 70.f, 1e-3) << "on the limit, not short of it";
    EXPECT_NEAR(stick->transform().localEulerAngles().x, 72.f, 0.01f);
    EXPECT_NEAR(stickAtHalf, 36.f, 0.01f);
  }
}
