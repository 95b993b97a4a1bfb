// The vehicle camera's three modes, pointed at one machine and then another.
#include "engine/physics/PhysicsFixture.h"
#include "engine/vehicle/VehicleCameraController.h"

namespace physics_test {
namespace {

// Points a camera controller at a truck facing +x, steps the world, and compares the camera's
// position and view with values worked out from the controller's own settings. The fixture gives
// each test a fresh truck, digger and camera, with the truck already set as target. A test picks a
// mode first, then steps, because the position checks read where the camera stands after a step.
class CameraTest : public PhysicsWorldTest {
 protected:
  void SetUp() override {
    PhysicsWorldTest::SetUp();
    truck = GameObject::create("Truck");
    truck->transform().setPosition(Vec3(10, 0, 5));
    truck->transform().setEulerAngles(Vec3(0, 90, 0));  // facing +x
    digger = GameObject::create("Digger");
    digger->transform().setPosition(Vec3(-20, 0, 0));
    cam = GameObject::create("Camera")->addComponent<VehicleCameraController>();
    cam->setTarget(truck);
  }
  Vec3 camPos() { return cam->transform().position(); }
  GameObject *truck, *digger;
  VehicleCameraController* cam;
};

TEST_F(CameraTest, FixedSitsRigidlyOnTheMachine) {
  cam->setMode(0);
  step();
  EXPECT_NEAR(glm::distance(camPos(), truck->transform().transformPoint(cam->fixedOffset)), 0.f, 1e-4f);
  // The truck turns on the spot, so only an offset that rotates with it still matches.
  truck->transform().setEulerAngles(Vec3(0, 180, 0));
  step();
  EXPECT_NEAR(glm::distance(camPos(), truck->transform().transformPoint(cam->fixedOffset)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::dot(cam->transform().forward(), truck->transform().forward()), 1.f, 1e-4f);
}

TEST_F(CameraTest, SmoothFollowTrailsBehindAndCatchesUp) {
  cam->setMode(1);
  step();
  // Placed at once the first time: behind (−x) and above.
  EXPECT_NEAR(camPos().x, 10.f - cam->distance, 1e-3f);
  EXPECT_NEAR(camPos().y, cam->height, 1e-3f);
  EXPECT_GT(glm::dot(cam->transform().forward(), Vec3(1, 0, 0)), 0.9f);
  // The truck jumps ahead: the camera lags, then catches up.
  truck->transform().setPosition(Vec3(30, 0, 5));
  step();
  // The goal moved 20 units ahead, so one step may cover less than 15 of them.
  EXPECT_LT(camPos().x, 30.f - cam->distance - 5.f);
  step(120);
  EXPECT_NEAR(camPos().x, 30.f - cam->distance, 0.05f);
}

TEST_F(CameraTest, OrbitTurnsByDragAndKeepsItsDistance) {
  cam->setMode(1);
  step();
  cam->setMode(2);
  // Read after the switch to orbit, so the comparison measures the drag alone.
  float yaw0 = cam->yaw;
  cam->orbit(9, 0);
  EXPECT_NEAR(cam->yaw, yaw0 + 9 * cam->orbitSpeed, 1e-4f);
  cam->orbit(0, -1000);
  EXPECT_FLOAT_EQ(cam->pitch, cam->maxPitch);
  step();
  // The orbit radius is measured from this raised point, not from the truck's origin.
  Vec3 look = truck->transform().position() + Vec3(0, cam->lookHeight, 0);
  EXPECT_NEAR(glm::distance(camPos(), look), cam->orbitDistance, 1e-3f);
  EXPECT_NEAR(glm::dot(cam->transform().forward(), glm::normalize(look - camPos())), 1.f, 1e-4f);
}

TEST_F(CameraTest, OrbitTurnsWithAFollowedPartAndLetsGoOfItWithItsMachine) {
  GameObject* upper = GameObject::create("Upper");
  upper->transform().setParent(&truck->transform(), false);
  cam->setMode(2);
  cam->followInOrbit(upper, 0);  // straight behind the upper
  cam->orbitLookAhead = 3;
  step();
  auto behindUpper = [&] {
    // Measured about the point the view looks at, ahead of the upper.
    Vec3 f = glm::normalize(Vec3(upper->transform().forward().x, 0, upper->transform().forward().z));
    Vec3 toCam = camPos() - (truck->transform().position() + f * cam->orbitLookAhead);
    toCam.y = 0;
    return glm::dot(glm::normalize(toCam), -f);
  };
  EXPECT_NEAR(behindUpper(), 1.f, 1e-3f);
  // The upper swings a quarter turn: the view lags, then comes round with it
  // and looks ahead along the upper, not the machine.
  upper->transform().setLocalEulerAngles(Vec3(0, 90, 0));
  step();
  EXPECT_LT(behindUpper(), 0.9f);
  step(120);
  EXPECT_NEAR(behindUpper(), 1.f, 1e-3f);
  Vec3 look = truck->transform().position() + Vec3(0, cam->lookHeight, 0) + glm::normalize(upper->transform().forward()) * 3.f;
  EXPECT_NEAR(glm::dot(cam->transform().forward(), glm::normalize(look - camPos())), 1.f, 1e-4f);
  // A drag still turns the view about the upper.
  cam->orbit(18 / cam->orbitSpeed, 0);
  step();
  EXPECT_NEAR(behindUpper(), std::cos(18 * math::kDeg2Rad), 1e-3f);
  // Another machine: the upper of the first one turns nothing any more.
  cam->setTarget(digger);
  EXPECT_EQ(cam->orbitFollow.get(), nullptr);
}

TEST_F(CameraTest, PointedAtAnotherMachine) {
  cam->setMode(1);
  step();
  // The digger is unrotated and faces +z, so behind it means z = -distance at x = -20.
  cam->setTarget(digger);
  step();
  // A new target is taken at once, not flown to.
  EXPECT_NEAR(camPos().z, -cam->distance, 1e-3f);
  EXPECT_NEAR(camPos().x, -20.f, 1e-3f);
  Log::Capture log;
  Log::setQuiet(true);
  cam->setMode(7);
  Log::setQuiet(false);
  EXPECT_EQ(cam->mode, 1);
  EXPECT_TRUE(log.contains(LogLevel::Error, "camera mode 7"));
}

}  // namespace
}  // namespace physics_test
