// Moving and parking: the truck's speed gate and one-shot zone, zones and
// checkpoints that answer once per machine, the guidance arrow, the
// TankMove and DumperMove starts and ends, and the bystanders.
#include "TaskFixture.h"
#include "engine/Event.h"
#include "tasks/DumperParking.h"
#include "tasks/MyTaskCharacterController.h"
#include "tasks/ParkingController.h"
#include "tasks/PlayerArrowScript.h"
#include "tasks/TankParkingController.h"

namespace tasks_test {
namespace {

class ParkingTest : public TaskTest {
 protected:
  // Drives a body at a steady speed along x (a body left to coast would fall asleep).
  void glide(engine::Rigidbody* body, float speed, double s) {
    // One pass covers 0.02 s, the same length as a step, so a glide of 1 s takes about fifty
    // steps. The velocity is set again before each of them, which also overrides what the physics
    // did to it.
    for (double t = 0; t < s; t += 0.02) {
      body->setVelocity({speed, 0, 0});
      steps(1);
    }
  }
};

// A truck gliding along x with no friction or gravity, through a zone at x = 0.
const char* kDumperZone = R"([
 {"name": "Truck", "tag": "DumperTruck", "transform": {"position": [-6, 0, 0]},
  "components": [{"type": "Rigidbody", "useGravity": false, "drag": 0, "angularDrag": 0},
                 {"type": "BoxCollider", "size": [1, 1, 1]}]},
 {"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "DumperParking"}]}
])";

TEST_F(ParkingTest, TheTruckMustStandStillInItsZone) {
  // The limit lies between the last two speeds: 0.5 is still too fast and 0.4 is slow enough.
  struct Case {
    float speed;
    bool completes;
  } cases[] = {{1.0f, false}, {0.5f, false}, {0.4f, true}};
  for (auto c : cases) {
    SCOPED_TRACE(c.speed);
    // Each case needs a fresh scene, because a completed zone has lost its component and could not
    // answer the next speed.
    load(kDumperZone);
    auto* body = find("Truck")->getComponent<engine::Rigidbody>();
    // The truck is 1 long and the zone reaches from -2 to 2, so at -1.5 the truck spans -2 to -1
    // and begins just inside the edge.
    moveTo("Truck", {-1.5f, 0, 0});
    // Dividing by the speed gives each case the same 3 units of travel: 3 s at 1.0, 6 s at 0.5 and
    // 7.5 s at 0.4. The truck ends near x = 1.5, still within the zone, so speed alone decides the
    // result.
    glide(body, c.speed, 3.0 / c.speed);  // across the zone
    EXPECT_EQ(mission->barShows, c.completes ? 1 : 0);
    // The component removes itself on completion, so its absence must go together with the bar
    // being shown.
    EXPECT_EQ(find("Zone")->getComponent<game::DumperParking>() == nullptr, c.completes);
  }
}

TEST_F(ParkingTest, ATruckStoppingInsideCompletesOnceInTheStepItIsSlowEnough) {
  load(kDumperZone);
  auto* body = find("Truck")->getComponent<engine::Rigidbody>();
  moveTo("Truck", {-1.5f, 0, 0});
  // One second at speed 1 takes the truck from -1.5 to about -0.5. It is well inside but too fast,
  // so the zone must keep watching it after the entry.
  glide(body, 1, 1);
  EXPECT_EQ(mission->barShows, 0);
  // Just two steps are given, so the completion has to come almost as soon as the speed drops.
  // Slowing to 0.44 is enough, and a full stop is not needed.
  glide(body, 0.44f, 0.04);
  EXPECT_EQ(mission->barShows, 1);
  EXPECT_EQ(find("Zone")->getComponent<game::DumperParking>(), nullptr);
  // Gone: stopping again, or a bar hidden meanwhile, brings no second completion.
  mission->barVisible = false;
  // The recorder counts a show only when the bar was hidden. With the flag cleared above, a second
  // request would raise barShows to 2 and be noticed.
  body->setVelocity({0, 0, 0});
  seconds(1);
  EXPECT_EQ(mission->barShows, 1);
}

// A machine of two colliders, and a second machine, driving into a zone.
const char* kTwoMachines = R"([
 {"name": "Excavator", "tag": "Vehicle", "transform": {"position": [-10, 0, 0]},
  "components": [{"type": "Rigidbody", "isKinematic": true}],
  "children": [
   {"name": "Front", "transform": {"position": [1.5, 0, 0]}, "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
   {"name": "Back", "transform": {"position": [-1.5, 0, 0]}, "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
   {"name": "Arrow", "components": [{"type": "PlayerArrowScript"}], "children": [{"name": "Mesh"}]}]},
 {"name": "Other", "tag": "Vehicle", "transform": {"position": [0, 0, -10]},
  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
 {"name": "Zone", "active": false, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
   {"type": "TankParkingController"}]},
 {"name": "Checkpoint", "active": false, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 2]},
   {"type": "ParkingController"}]}
])";

TEST_F(ParkingTest, AZoneAnswersOncePerMachineHoweverManyCollidersEnter) {
  load(kTwoMachines);
  mission->machines[Machine::Current] = find("Excavator");
  find("Zone")->setActive(true);
  int events = 0;
  // The listener is added before the machine moves, so the first contact is counted too.
  get<game::TankParkingController>("Zone")->eventOnParkingComplete.addListener([&] { ++events; });
  // Front collider enters, leaves, then the back one enters: one machine.
  for (float x : {-1.5f, 0.f, 1.5f, 3.f}) {
    moveTo("Excavator", {x, 0, 0});
    steps(3);
  }
  EXPECT_EQ(events, 1);
  EXPECT_EQ(mission->barShows, 1);
  // Leaving does not hide the bar.
  moveTo("Excavator", {-10, 0, 0});
  // A request to hide the bar would set barVisible to false, so the flag staying true shows that
  // none came.
  steps(3);
  EXPECT_TRUE(mission->barVisible);
  // Having answered one machine does not close the zone to others: the second machine raises the
  // event count to 2.
  moveTo("Other", {0, 0, 0});
  steps(3);
  EXPECT_EQ(events, 2);
}

TEST_F(ParkingTest, TheArrowPointsAtTheActiveZoneAndLetsGoWhenItGoes) {
  load(kTwoMachines);
  mission->machines[Machine::Current] = find("Excavator");
  // With no target set, the arrow needs a step to hide its mesh.
  steps(1);
  auto* arrow = get<game::PlayerArrowScript>("Excavator/Arrow");
  EXPECT_FALSE(find("Excavator/Arrow/Mesh")->activeSelf());
  find("Zone")->setActive(true);
  steps(1);
  EXPECT_EQ(arrow->arrowTarget.get(), find("Zone"));
  EXPECT_TRUE(find("Excavator/Arrow/Mesh")->activeSelf());
  // Another target took the arrow: the zone going leaves it alone.
  find("Checkpoint")->setActive(true);
  // The target is checked right after this call with no step between, so the zone must decide
  // during its own deactivation whether the arrow is still pointing at it.
  find("Zone")->setActive(false);
  EXPECT_EQ(arrow->arrowTarget.get(), find("Checkpoint"));
  // The checkpoint disappears when reached, and lets go of the arrow.
  int events = 0;
  get<game::ParkingController>("Checkpoint")->eventOnTrigger.addListener([&] { ++events; });
  // The checkpoint spans -2 to 2 and the colliders sit at 1.5 and -1.5, so both enter in the same
  // step. The event must still come once.
  moveTo("Excavator", {0, 0, 0});  // both colliders inside at once
  steps(3);
  EXPECT_FALSE(find("Checkpoint")->activeSelf());
  EXPECT_EQ(events, 1);
  EXPECT_EQ(arrow->arrowTarget.get(), nullptr);
  // The target is cleared at once, but the mesh follows on the arrow's next step.
  steps(1);
  EXPECT_FALSE(find("Excavator/Arrow/Mesh")->activeSelf());
}

const char* kMoveTasks = R"([
 {"name": "Cutter", "tag": "Vehicle"},
 {"name": "Claw", "tag": "Vehicle"},
 {"name": "Truck", "tag": "DumperTruck", "active": false, "components": [{"type": "Rigidbody", "isKinematic": true}],
  "children": [{"name": "Cab"}, {"name": "Load", "active": false}]},
 {"name": "Bare Truck", "tag": "DumperTruck", "active": false},
 {"name": "TankMove Task", "active": false, "components": [{"type": "TankMoveTaskController", "hasStartingPoint": true}],
  "children": [{"name": "Start", "transform": {"position": [7, 0, 0]}}]},
 {"name": "DumperMove Task", "active": false, "components": [{"type": "DumperMoveTaskController", "hasStartingPoint": true}],
  "children": [{"name": "Start", "transform": {"position": [0, 0, 9]}}]}
])";

TEST_F(ParkingTest, ATankMoveTaskEndsWithTheMachineItDrove) {
  load(kMoveTasks);
  // Current and Cutter are different machines here, so the test can tell which of them the task
  // acts on.
  mission->machines[Machine::Current] = find("Claw");
  mission->machines[Machine::Cutter] = find("Cutter");
  // Switched off first, so that finding the Claw active below proves the task brought it out.
  find("Claw")->setActive(false);
  find("TankMove Task")->setActive(true);
  EXPECT_TRUE(find("Claw")->activeSelf());
  EXPECT_NEAR(find("Claw")->transform().position().x, 7, 1e-4);
  EXPECT_EQ(mission->activateUI, 1);
  EXPECT_EQ(mission->resetControls, 1);
  // Deactivating the task object is what ends it. The Cutter was active throughout and must stay
  // so, since the Claw did the driving.
  find("TankMove Task")->setActive(false);
  EXPECT_FALSE(find("Claw")->activeSelf());
  EXPECT_TRUE(find("Cutter")->activeSelf());
}

TEST_F(ParkingTest, ADumperMoveTaskBringsOutTheLoadedTruck) {
  load(kMoveTasks);
  mission->machines[Machine::Dumper] = find("Truck");
  mission->machines[Machine::Current] = find("Claw");
  find("DumperMove Task")->setActive(true);
  steps(1);
  auto* truck = find("Truck");
  EXPECT_TRUE(truck->activeSelf());
  EXPECT_TRUE(find("Truck/Load")->activeSelf());
  EXPECT_NEAR(truck->transform().position().z, 9, 1e-4);
  EXPECT_EQ(mission->machine(Machine::Current), truck);
  // The scene makes this body kinematic. The task has to release it, or setting a velocity would
  // not drive the truck.
  EXPECT_FALSE(truck->getComponent<engine::Rigidbody>()->isKinematic());
  find("DumperMove Task")->setActive(false);
  EXPECT_FALSE(truck->activeSelf());
}

TEST_F(ParkingTest, ATruckWithNoLoadChildIsLoggedAndStillDriven) {
  load(kMoveTasks);
  // This truck has neither children nor a rigidbody, so the start must cope without both.
  mission->machines[Machine::Dumper] = find("Bare Truck");
  engine::Log::Capture log;
  find("DumperMove Task")->setActive(true);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no load child"));
  EXPECT_TRUE(find("Bare Truck")->activeSelf());
  EXPECT_EQ(mission->machine(Machine::Current), find("Bare Truck"));
}

TEST_F(ParkingTest, BystandersComeAndGoWithTheirTask) {
  // The three entries cover a character with a point, a character without one, and a point with no
  // character. The last must be passed over without disturbing the other two.
  load(R"([
   {"name": "Spot", "transform": {"position": [3, 0, 4], "rotation": [0, 90, 0]}},
   {"name": "Worker", "active": false},
   {"name": "Walker", "active": false, "transform": {"position": [-2, 0, 0]}},
   {"name": "Site", "active": false, "components": [{"type": "MyTaskCharacterController", "m_Characters": [
     {"m_CharacterObject": "Worker", "m_CharacterTransform": "Spot"},
     {"m_CharacterObject": "Walker"},
     {"m_CharacterTransform": "Spot"}]}]}
  ])");
  find("Site")->setActive(true);
  EXPECT_TRUE(find("Worker")->activeSelf());
  EXPECT_TRUE(find("Walker")->activeSelf());
  EXPECT_NEAR(find("Worker")->transform().position().x, 3, 1e-4);
  // The Worker takes the Spot's rotation as well as its position.
  EXPECT_NEAR(find("Worker")->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(find("Walker")->transform().position().x, -2, 1e-4);  // no point: only shown
  find("Site")->setActive(false);
  EXPECT_FALSE(find("Worker")->activeSelf());
  EXPECT_FALSE(find("Walker")->activeSelf());
}

}  // namespace
}  // namespace tasks_test
