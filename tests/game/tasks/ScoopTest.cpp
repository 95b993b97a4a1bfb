// Scooping and loading: the task start, the bucket's carry gate and one-load
// rule, tipping into the truck bed, loose stones riding in the bucket and
// sand puffs that clear themselves away.
#include "TaskFixture.h"
#include "engine/hud/MiniMap.h"
#include "engine/physics/Collider.h"
#include "tasks/EnableParticlesOnTrigger.h"
#include "tasks/ScoopController.h"
#include "tasks/ScoopTaskController.h"

namespace tasks_test {
namespace {

// The bucket has no offset from its tank, so moving the tank puts the bucket's centre on the same
// spot. The Bed is a child of the Truck, so its local z of -10 becomes -20 in the world. Load
// starts hidden with an Old Stone in it, as if left from an earlier run.
const char* kScoopSite = R"([
 {"name": "Scoop Tank", "tag": "Vehicle", "active": false, "transform": {"position": [0, 0, -30]},
  "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false}],
  "children": [
   {"name": "Bucket", "components": [
     {"type": "SphereCollider", "isTrigger": true, "radius": 0.8},
     {"type": "ScoopController", "StoneParkingInDumperTransform": "Truck/Bed Point"}],
    "children": [
     {"name": "Load", "active": false, "children": [{"name": "Old Stone"}]},
     {"name": "P1", "transform": {"position": [0.2, 0, 0]}},
     {"name": "P2", "transform": {"position": [-0.2, 0, 0]}},
     {"name": "P3", "transform": {"position": [0, 0, 0.2]}},
     {"name": "P4", "transform": {"position": [0, 0, -0.2]}}]}]},
 {"name": "Pile Site", "components": [{"type": "MiniMapItem"}], "children": [
   {"name": "Pile", "transform": {"position": [0, 0, 10]}, "components": [
     {"type": "SphereCollider", "isTrigger": true, "radius": 2},
     {"type": "StoneDetector", "_scoopController": "Scoop Tank/Bucket"}],
    "children": [
     {"name": "Stone A", "layer": "Stones", "components": [{"type": "SphereCollider", "radius": 0.2}]},
     {"name": "Stone B", "layer": "Stones", "transform": {"position": [0.5, 0, 0]},
      "components": [{"type": "SphereCollider", "radius": 0.2}]}]}]},
 {"name": "Truck", "tag": "DumperTruck", "transform": {"position": [0, 0, -10]},
  "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}],
  "children": [
   {"name": "Bed", "tag": "DumperBase", "transform": {"position": [0, 0, -10]},
    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]}]},
   {"name": "Bed Point", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]}}]},
 {"name": "Scoop Task", "active": false, "components": [{"type": "ScoopTaskController", "hasStartingPoint": true}],
  "children": [
   {"name": "Start", "transform": {"position": [5, 0, 5], "rotation": [0, 45, 0]}},
   {"name": "Pile Marker Site", "children": [{"name": "Spare"}, {"name": "Marker"}]},
   {"name": "Drop Marker"}]}
])";

class ScoopTest : public TaskTest {
 protected:
  // Order matters here. The machines must be known before the task is activated, because its start
  // looks them up. The carry signal comes after that, since it reaches only the listeners already
  // registered and the tank is inactive until the task brings it out.
  void start(bool canCarry) {
    load(kScoopSite);
    mission->machines[Machine::Scoop] = find("Scoop Tank");
    mission->machines[Machine::Dumper] = find("Truck");
    find("Scoop Task")->setActive(true);
    mission->raiseCanCarry(canCarry);
    steps(1);
  }
  // Puts the bucket on a spot; its trigger sees what lies there from the next step.
  void bucketTo(engine::Vec3 p) {
    moveTo("Scoop Tank", p);
    // Several steps are given because the trigger reports contacts only while physics runs, not
    // when the transform is set.
    steps(3);
  }
  engine::Vec3 stoneA() { return find("Pile Site/Pile/Stone A")->transform().position(); }
  // The Load child's own active flag serves as the sign of a full bucket.
  bool loaded() { return find("Scoop Tank/Bucket/Load")->activeSelf(); }
};

TEST_F(ScoopTest, TaskStartPlacesTheExcavatorAndHandsTheMarkerToTheBucket) {
  start(true);
  auto* tank = find("Scoop Tank");
  EXPECT_NEAR(tank->transform().position().x, 5, 1e-4);
  EXPECT_NEAR(tank->transform().eulerAngles().y, 45, 1e-3);
  EXPECT_EQ(mission->machine(Machine::Current), tank);
  EXPECT_EQ(mission->activateUI, 1);
  EXPECT_EQ(mission->resetControls, 1);
  EXPECT_FALSE(find("Scoop Task/Drop Marker")->activeSelf());
  // The marker belongs to the task while the bucket decides when to show it, so the start has to
  // hand it over.
  EXPECT_EQ(get<game::ScoopController>("Scoop Tank/Bucket")->StoneParkingInDumper.get(), find("Scoop Task/Drop Marker"));
  // The bucket holds the truck still and empties what an earlier load left.
  EXPECT_TRUE(find("Truck")->getComponent<engine::Rigidbody>()->isKinematic());
  // The Old Stone from the scene must be gone, or it would reappear as soon as Load is shown for
  // the new stone.
  EXPECT_EQ(find("Scoop Tank/Bucket/Load")->transform().childCount(), 0u);
}

TEST_F(ScoopTest, WithoutAGameManagerTheMachineIsLeftAlone) {
  load(kScoopSite);
  // Set before the task is activated, since the start runs within that activation and asks for the
  // manager then.
  mission->gameManager = false;
  mission->machines[Machine::Scoop] = find("Scoop Tank");
  find("Scoop Tank")->setActive(false);
  find("Scoop Task")->setActive(true);
  steps(1);
  EXPECT_FALSE(find("Scoop Tank")->activeSelf());
  EXPECT_EQ(mission->activateUI, 0);
}

TEST_F(ScoopTest, ABucketLoadsOnlyWhenCurledFarEnough) {
  // start() loads a new world for each pass, so the stone taken in the curled case cannot affect
  // the flat one.
  for (bool carry : {false, true}) {
    SCOPED_TRACE(carry ? "curled" : "flat");
    start(carry);
    bucketTo(stoneA());
    EXPECT_EQ(loaded(), carry);
    EXPECT_EQ(find("Pile Site/Pile/Stone A")->activeSelf(), !carry);
    // The two markers swap: the drop marker shows when the bucket is loaded, and the pile marker
    // shows when it is not. The pile's minimap item is hidden together with the pile marker.
    EXPECT_EQ(find("Scoop Task/Drop Marker")->activeSelf(), carry);
    EXPECT_EQ(find("Scoop Task/Pile Marker Site/Marker")->activeSelf(), !carry);
    EXPECT_EQ(find("Pile Site")->getComponent<engine::hud::MiniMapItem>()->hidden, carry);
    if (carry) {
      // The marker waits in the truck bed.
      EXPECT_NEAR(find("Scoop Task/Drop Marker")->transform().position().y, find("Truck/Bed Point")->transform().position().y, 1e-4);
    }
  }
}

TEST_F(ScoopTest, ALoadedBucketTakesNoSecondStone) {
  start(true);
  // The stones are 0.5 apart, so a quarter of a unit puts the bucket midway. Each stone then
  // reaches 0.25 + 0.2 = 0.45 from the centre, well within the trigger radius of 0.8.
  bucketTo(stoneA() + engine::Vec3(0.25f, 0, 0));  // both stones inside the bucket
  EXPECT_TRUE(loaded());
  // Physics may report either stone first, so the test counts the hidden ones and does not name
  // one.
  int hidden = !find("Pile Site/Pile/Stone A")->activeSelf() + !find("Pile Site/Pile/Stone B")->activeSelf();
  EXPECT_EQ(hidden, 1);

  // The other stone leaving the loaded bucket puts the marker back but stays where it is.
  find("Scoop Task/Drop Marker")->setActive(false);
  // Moving far away makes the stone that is still lying there leave the trigger, and that exit is
  // what the next check depends on.
  bucketTo({0, 0, -30});
  EXPECT_TRUE(find("Scoop Task/Drop Marker")->activeSelf());
  EXPECT_EQ(!find("Pile Site/Pile/Stone A")->activeSelf() + !find("Pile Site/Pile/Stone B")->activeSelf(), 1);
}

TEST_F(ScoopTest, TippingIntoTheTruckBedShowsTheBarFourSecondsLater) {
  start(true);
  auto bed = find("Truck/Bed")->transform().position();
  bucketTo(bed);  // empty bucket: nothing happens
  // Six seconds is longer than the four-second delay, so a show wrongly scheduled by the empty
  // bucket would have appeared by now.
  seconds(6);
  EXPECT_EQ(mission->barShows, 0);

  bucketTo(stoneA());
  ASSERT_TRUE(loaded());
  bucketTo(bed);
  // Read after bucketTo has run its three steps, so the real tipping may be up to 0.06 s earlier.
  // The tolerance of 0.07 below allows for that.
  double tippedAt = engine::Time::time();
  EXPECT_FALSE(loaded());
  // With its collider off, the bucket can neither pick up nor tip again while the delay runs.
  EXPECT_FALSE(find("Scoop Tank/Bucket")->getComponent<engine::Collider>()->enabled());
  ASSERT_EQ(mission->uiConfig.size(), 1u);
  // The second member is the enabled flag, so the single recorded call switched the player's
  // controls display off.
  EXPECT_FALSE(mission->uiConfig[0].second);
  // The two waits bracket the delay: 3.8 s falls short of four seconds, and 0.4 s more passes it.
  seconds(3.8);
  EXPECT_EQ(mission->barShows, 0);
  seconds(0.4);
  EXPECT_EQ(mission->barShows, 1);
  // Tipped within the steps the bucket took to reach the bed.
  EXPECT_NEAR(mission->lastBarShowAt - tippedAt, 4.0, 0.07);
}

TEST_F(ScoopTest, AStoneDraggedOutOfThePileRidesInTheBucket) {
  load(kScoopSite);
  auto* stone = find("Pile Site/Pile/Stone A");
  // Kinematic, so the stone stays where the test puts it and does not fall or get pushed.
  stone->addComponent<engine::Rigidbody>()->setIsKinematic(true);
  // The pile must first register the stone as inside, because a trigger reports an exit only after
  // an overlap.
  steps(2);
  stone->transform().setPosition({0, 0, 20});
  steps(3);
  // The body has to go before the stone can ride along, since a rigidbody of its own would move it
  // apart from the bucket.
  EXPECT_EQ(stone->getComponent<engine::Rigidbody>(), nullptr);
  auto* load = find("Scoop Tank/Bucket/Load");
  EXPECT_EQ(stone->parent(), load);
  bool atAPoint = false;
  // Any of the four points is accepted, so the test does not depend on how one is chosen.
  for (const char* p : {"P1", "P2", "P3", "P4"})
    atAPoint |= glm::length(stone->transform().position() - find(std::string("Scoop Tank/Bucket/") + p)->transform().position()) < 1e-4f;
  EXPECT_TRUE(atAPoint);
}

TEST_F(ScoopTest, AStoneLeavingAnEmptyPileStaysWithoutItsBody) {
  // The Stone is a root object here and the Pile has no children, which sets this case apart from
  // the one above.
  load(R"([
   {"name": "Bucket", "components": [{"type": "ScoopController"}], "children": [{"name": "Load", "active": false}, {"name": "P1"}]},
   {"name": "Pile", "transform": {"position": [0, 0, 10]}, "components": [
     {"type": "SphereCollider", "isTrigger": true, "radius": 2}, {"type": "StoneDetector", "_scoopController": "Bucket"}]},
   {"name": "Stone", "layer": "Stones", "transform": {"position": [0, 0, 10]},
    "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "isKinematic": true}]}
  ])");
  steps(2);
  moveTo("Stone", {3, 0, 20});
  steps(3);
  auto* stone = find("Stone");
  EXPECT_EQ(stone->getComponent<engine::Rigidbody>(), nullptr);
  // Still a root object: the stone was not moved into the bucket's Load, and it keeps the place it
  // was dragged to.
  EXPECT_EQ(stone->parent(), nullptr);
  EXPECT_NEAR(stone->transform().position().x, 3, 1e-4);
}

TEST_F(ScoopTest, SandPuffsAppearWhereTheEdgeCutsAndClearAway) {
  load(R"([
   {"name": "Edge", "transform": {"position": [0, 1, 0]}, "components": [
     {"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.3},
     {"type": "EnableParticlesOnTrigger", "particlesOffset": [0, 0.5, 0]}]},
   {"name": "Wall", "transform": {"position": [0, 1, 5]}, "components": [{"type": "BoxCollider", "size": [10, 10, 1]}]},
   {"name": "Sand", "tag": "sand", "transform": {"position": [0, 1, -20]},
    "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1}]},
   {"name": "Dust", "active": false, "components": [{"type": "ParticleSystem", "duration": 1, "startLifetime": [0.5, 0.5]}]}
  ])");
  // Dust exists only once the scene is loaded, so the mission can be pointed at it no earlier, and
  // it must be set before the first contact.
  mission->sand = find("Dust");
  // Counts active objects whose names begin with Dust. The template is inactive and so is left
  // out, as are puffs already marked for destruction.
  auto puffs = [] {
    int n = 0;
    for (auto* g : engine::GameObject::allObjects())
      if (g->name().rfind("Dust", 0) == 0 && g->activeSelf() && !g->destroyRequested()) ++n;
    return n;
  };
  steps(2);
  moveTo("Sand", {0, 1, 0});  // into the sand
  steps(2);
  ASSERT_EQ(puffs(), 1);
  for (auto* g : engine::GameObject::allObjects()) {
    if (g->name().rfind("Dust", 0) == 0 && g->activeSelf()) {
      // The wall is centred at z = 5 and is 1 thick, so its near face is at 4.5. The puff belongs
      // on that surface, not at the edge's own z of 0.
      EXPECT_NEAR(g->transform().position().z, 4.5, 0.05);
    }
  }
  moveTo("Sand", {0, 1, -20});  // and out again
  steps(2);
  // Leaving the sand makes a puff of its own, and the first is still alive because only a few
  // steps have passed.
  EXPECT_EQ(puffs(), 2);
  seconds(1.6);  // one cycle and one particle life
  EXPECT_EQ(puffs(), 0);
  // The duration of 1 plus a particle life of 0.5 gives 1.5, and the 3 passed in does not override
  // it.
  EXPECT_FLOAT_EQ(game::effectLifetime(find("Dust"), 3.f), 1.5f);
}

}  // namespace
}  // namespace tasks_test
