// Drilling, cutting and grabbing: continuous drilling, fragments and their
// drag, the drilling task ending before the rock's own time, a felled trunk
// and its one completion, the claw's two-jaw grip on layer "Trees", and the
// drop zone's release (at once, or after its wait).
#include "TaskFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "tasks/ClawController.h"
#include "tasks/ClawTreeParking.h"
#include "tasks/MyTaskCharacterController.h"
#include "tasks/RockDrilling.h"
#include "tasks/TreeCuttingController.h"
#include "shell/EffectSounds.h"
#include "engine/audio/AudioSource.h"

namespace tasks_test {
namespace {

// A drill resting on a rock under gravity, so the two stay in contact.
const char* kRock = R"([
 {"name": "Drill Tank", "tag": "Vehicle", "transform": {"position": [0, 1.3, 0]},
  "components": [{"type": "Rigidbody", "mass": 2}],
  "children": [{"name": "Bit", "tag": "Drill", "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
 {"name": "Drill Button", "active": false},
 {"name": "Drilling Task", "active": false, "components": [{"type": "DrillingTaskController", "hasStartingPoint": false}],
  "children": [
   {"name": "Start"},
   {"name": "Rock", "components": [
     {"type": "MeshFilter", "mesh": "Box", "params": {"size": [2, 2, 2]}}, {"type": "MeshRenderer"},
     {"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "RockDrilling"}],
    "children": [{"name": "Fragments", "children": [
     {"name": "F1", "active": false}, {"name": "F2", "active": false},
     {"name": "F3", "active": false, "components": [{"type": "Rigidbody", "drag": 0.7}]}, {"name": "F4", "active": false}]}]}]}
])";

// Fixture for the drill and saw scenes. The tools' arm state doesn't come from the scene: the
// recording mission answers armState from its sets arms, drilling and cutting, keyed by object
// pointer, so a test switches a tool by adding or clearing its pointer.
class ToolTest : public TaskTest {
 protected:
  // The one-shot effects sounding now (rock crumble, tree fall...).
  std::vector<std::string> effects() {
    // Returns clip paths in playing order and keeps duplicates, so comparing with a one-element
    // vector also proves that the sound didn't start twice. With no effects object the list is
    // empty, which reads as silence.
    std::vector<std::string> out;
    if (auto* g = engine::GameObject::find(game::kEffectSoundsObject))
      for (auto& o : g->getComponent<engine::AudioSource>()->audioState().oneShots) out.push_back(o.clip->path);
    return out;
  }
  // The order matters: load() replaces both the world and the mission, so the pointers can be
  // wired only after it, and the task is activated last, when the mission can already answer for
  // its tank, button and arm.
  game::RockDrilling* startDrilling(bool armed = true) {
    load(kRock);
    mission->machines[Machine::Drilling] = find("Drill Tank");
    mission->drill = find("Drill Button");
    // Without this entry armState reports no arm for the bit, even when drill(true) has marked it
    // as drilling.
    if (armed) mission->arms.insert(find("Drill Tank/Bit"));
    find("Drilling Task")->setActive(true);
    return get<game::RockDrilling>("Drilling Task/Rock");
  }
  void drill(bool on) {
    if (on)
      mission->drilling.insert(find("Drill Tank/Bit"));
    else
      mission->drilling.clear();
  }
};

// The two runs of 2.9 s add up to 5.8 s, well over the three seconds a rock takes, yet the rock
// must stay whole because the pause clears the count. Only the last 0.2 s brings the second run to
// 3.1 s and breaks it.
TEST_F(ToolTest, DrillingMustBeContinuous) {
  auto* rock = startDrilling();
  seconds(0.5);  // settle on the rock
  EXPECT_TRUE(find("Drill Button")->activeSelf());
  drill(true);
  seconds(2.9);
  // At 0.02 s a step, the tolerance of 0.05 allows about two steps of contact jitter.
  EXPECT_NEAR(rock->drilledSeconds(), 2.9, 0.05);
  drill(false);  // still touching, switched off: the count starts again
  steps(2);
  EXPECT_EQ(rock->drilledSeconds(), 0);
  drill(true);
  seconds(2.9);
  EXPECT_FALSE(rock->hasCrushed);
  seconds(0.2);
  EXPECT_TRUE(rock->hasCrushed);
}

TEST_F(ToolTest, ABrokenRockLetsItsFragmentsGo) {
  auto* rock = startDrilling();
  seconds(0.5);
  drill(true);
  seconds(3.2);
  ASSERT_TRUE(rock->hasCrushed);
  // The fragments are children of the rock, so the rock is expected to vanish by losing its
  // renderer and collider; deactivating the whole object would hide the fragments too.
  EXPECT_FALSE(find("Drilling Task/Rock")->getComponent<engine::MeshRenderer>()->enabled());
  EXPECT_FALSE(find("Drilling Task/Rock")->getComponent<engine::Collider>()->enabled());
  // Only F3 has a Rigidbody in the scene, with drag 0.7. The other three must be given one when
  // the rock breaks, and all four start inactive.
  for (const char* f : {"F1", "F2", "F3", "F4"}) {
    auto* g = find(std::string("Drilling Task/Rock/Fragments/") + f);
    EXPECT_TRUE(g->activeSelf()) << f;
    auto* body = g->getComponent<engine::Rigidbody>();
    ASSERT_TRUE(body) << f;
    EXPECT_FLOAT_EQ(body->drag(), std::string(f) == "F3" ? 0.7f : 3.75f) << f;  // 15 / 4; an own body stays
  }
  steps(3);  // contact with the rock has ended
  EXPECT_FALSE(find("Drill Button")->activeSelf());
  // The drag is shared out by the number of fragments: 15 / 5 = 3 here, against 3.75 for the four
  // above.
  EXPECT_FLOAT_EQ(game::RockDrilling::fragmentDrag(5), 3.f);
}

TEST_F(ToolTest, ADrillWithNoArmControllerIsLoggedAndSkipped) {
  // The capture has to exist before the scene runs, or a warning given at the first contact would
  // be missed.
  engine::Log::Capture log;
  auto* rock = startDrilling(false);
  drill(true);
  // Four seconds is longer than a rock lasts, so an unbroken rock means the drilling was refused
  // and not merely unfinished.
  seconds(4);
  EXPECT_FALSE(rock->hasCrushed);
  EXPECT_EQ(rock->drilledSeconds(), 0);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no arm controller"));
}

TEST_F(ToolTest, ADrillingTaskEndedByItsBarBreaksTheRockOnce) {
  auto* rock = startDrilling();
  seconds(0.5);
  drill(true);
  seconds(1);  // the bar filled before the rock's three seconds
  // No step follows this call, so the checks below also require the break, its sound, the hidden
  // tank and the bar reset to happen within the deactivation itself.
  find("Drilling Task")->setActive(false);
  EXPECT_TRUE(rock->hasCrushed);
  EXPECT_EQ(effects(), std::vector<std::string>{"Sounds/World/RockCrumble"}) << "heard breaking, once";
  EXPECT_FALSE(find("Drill Tank")->activeSelf());
  EXPECT_EQ(mission->fillResets, 1);
}

// A saw resting on a stump; the upper trunk stands beside it.
const char* kTree = R"([
 {"name": "Cutter Tank", "tag": "Vehicle", "transform": {"position": [0, 1.0, 0]},
  "components": [{"type": "Rigidbody", "mass": 2}],
  "children": [{"name": "Saw", "tag": "Cutter", "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]},
 {"name": "Tree", "children": [
   {"name": "Stump", "components": [{"type": "BoxCollider", "size": [0.6, 1.2, 0.6]}, {"type": "TreeCuttingController"}]},
   {"name": "Upper Trunk", "transform": {"position": [4, 2, 0], "rotation": [0, 90, 0]},
    "components": [{"type": "BoxCollider", "size": [0.4, 3, 0.4]}]}]},
 {"name": "Lone Stump", "components": [{"type": "TreeCuttingController"}]}
])";

// The times bracket the delay. The tree falls after about 3 s of cutting, so completion is due
// near 8 s. The first bar check comes at 3.1 + 0.02 + 4.7 = 7.82 s and the second at 8.22 s.
TEST_F(ToolTest, AFelledTreeCompletesOnceFiveSecondsLater) {
  load(kTree);
  auto* saw = find("Cutter Tank/Saw");
  mission->arms.insert(saw);
  seconds(0.5);
  mission->cutting.insert(saw);
  seconds(3.1);
  auto* trunk = find("Tree/Upper Trunk");
  // The trunk has only a collider in the scene, so finding a body here shows that the felling
  // added it.
  auto* body = trunk->getComponent<engine::Rigidbody>();
  ASSERT_TRUE(body);
  steps(1);
  // The trunk is turned 90 degrees about the vertical, so its right axis isn't the world's x axis;
  // the push is measured along the trunk's own side.
  EXPECT_GT(glm::dot(body->velocity(), trunk->transform().right()), 0.f);  // pushed over sideways
  EXPECT_EQ(effects(), std::vector<std::string>{"Sounds/World/TreeFall"}) << "heard falling, once";
  seconds(4.7);  // the saw keeps running all along
  EXPECT_EQ(mission->barShows, 0);
  seconds(0.4);
  EXPECT_EQ(mission->barShows, 1);
  EXPECT_EQ(find("Tree/Stump")->getComponent<game::TreeCuttingController>(), nullptr);
  // The mission counts a show only when the bar was hidden before. Without this reset a second
  // completion would go uncounted and the last check would pass regardless.
  mission->barVisible = false;
  seconds(6);
  EXPECT_EQ(mission->barShows, 1);
}

TEST_F(ToolTest, ATreeWithNoParentIsLoggedAndSkipped) {
  load(kTree);
  engine::Log::Capture log;
  // The stump is a scene root, and breaking it directly needs no saw or contact. The six seconds
  // that follow outlast the five-second delay, so a late completion would show.
  get<game::TreeCuttingController>("Lone Stump")->BreakTree();
  seconds(6);
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no parent"));
  EXPECT_EQ(mission->barShows, 0);
  EXPECT_TRUE(effects().empty()) << "nothing fell";
}

// A claw hanging over a log, its pulley turned so that its up axis points down.
std::string clawSite(const std::string& logLayer) {
  // The layer is pasted unescaped into the JSON, so it must hold no quotes. It applies to the
  // first log only; Log 2 is on "Trees" in every case. Front and Back have no colliders, so tests
  // set the jaw flags by hand. The tank is kinematic and the log has no gravity, so both stay
  // where they are put.
  return R"([
 {"name": "Claw Tank", "tag": "Vehicle", "transform": {"position": [0, 3, 0]},
  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 0.5, 1], "center": [0, 1, 0]},
   {"type": "ClawController", "clawPulleyObject": "Claw Tank/Pulley", "clawFrontObject": "Claw Tank/Front", "clawBackObject": "Claw Tank/Back"}],
  "children": [
   {"name": "Pulley", "transform": {"rotation": [180, 0, 0]}},
   {"name": "Front", "transform": {"position": [0, -0.5, 0.6]}},
   {"name": "Back", "transform": {"position": [0, -0.5, -0.6]}},
   {"name": "Arrow", "components": [{"type": "PlayerArrowScript"}], "children": [{"name": "Mesh"}]}]},
 {"name": "Worker", "active": false},
 {"name": "Log", "layer": ")" + logLayer + R"(", "components": [
   {"type": "Rigidbody", "useGravity": false}, {"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 0},
   {"type": "MyTaskCharacterController", "m_Characters": [{"m_CharacterObject": "Worker"}]}],
  "children": [{"name": "Mesh", "components": [{"type": "MeshFilter", "mesh": "Box"}, {"type": "MeshRenderer"}]}]},
 {"name": "Log 2", "layer": "Trees", "transform": {"position": [0, -2, 0]}, "components": [
   {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 0}]},
 {"name": "Drop Zone", "active": false, "transform": {"position": [20, 3, 0]},
  "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "ClawTreeParking"}]}
])";
}

class ClawTest : public TaskTest {
 protected:
  // Wires the mission once the objects exist, and gives the claw its drop zone, which the scene
  // text leaves unset. The two steps let the components start before a test touches the jaw flags.
  game::ClawController* start(const std::string& layer = "Trees") {
    load(clawSite(layer));
    mission->machines[Machine::Claw] = find("Claw Tank");
    mission->machines[Machine::Current] = find("Claw Tank");
    auto* claw = get<game::ClawController>("Claw Tank");
    claw->ClawTreeParking = find("Drop Zone");
    steps(2);
    return claw;
  }
  // A gripped log is no longer at the path "Log", but find() falls back to the bare name, so this
  // works before, during and after a grip.
  bool carried(const std::string& log) { return find(log)->parent() == find("Claw Tank/Pulley"); }
};

TEST_F(ClawTest, TheClawGripsWithBothJawsOnALogOnly) {
  struct Case {
    bool front, back;
    const char* layer;
    bool grips;
  } cases[] = {{true, false, "Trees", false}, {false, true, "Trees", false}, {true, true, "Default", false}, {true, true, "Trees", true}};
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.layer) + (c.front ? " front" : "") + (c.back ? " back" : ""));
    // Each case loads a new world and mission, so no grip, flag or recorded reset carries over
    // from the case before.
    auto* claw = start(c.layer);
    claw->isFrontCollision = c.front;
    claw->isBackCollision = c.back;
    steps(2);
    EXPECT_EQ(carried("Log"), c.grips);
    EXPECT_EQ(find("Drop Zone")->activeSelf(), c.grips);
    // The worker is loaded inactive, so the cases without a grip also check that it was switched
    // on.
    EXPECT_EQ(find("Worker")->activeSelf(), !c.grips);
    if (!c.grips) continue;
    EXPECT_EQ(find("Log")->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(find("Log")->getComponent<engine::CapsuleCollider>()->enabled());
    ASSERT_EQ(mission->reset.size(), 1u);
    // The full path resolves only while the log hangs under the pulley, because the bare-name
    // fallback doesn't apply to paths with a slash.
    EXPECT_EQ(mission->reset[0], find("Claw Tank/Pulley/Log/Mesh")->getComponent<engine::MeshRenderer>());
    EXPECT_EQ(claw->m_Tree.get(), find("Log"));
  }
}

TEST_F(ClawTest, AHoldingClawTakesNoSecondLogAndReleasesInTheZoneOnce) {
  auto* claw = start();
  claw->isFrontCollision = claw->isBackCollision = true;
  steps(2);
  ASSERT_TRUE(carried("Log"));
  steps(5);  // the ray now meets the second log under the first
  EXPECT_FALSE(carried("Log 2"));

  // The zone is a 4-unit cube centred here, spanning x 18 to 22, so the tank lands in its middle
  // and brings the pulley and log along as children.
  moveTo("Claw Tank", {20, 3, 0});  // into the drop zone
  steps(3);
  auto* log = find("Log");
  EXPECT_EQ(log->parent(), nullptr);
  // The grip removed the log's body, so this is a new one, and the drag values are those set at
  // release.
  auto* body = log->getComponent<engine::Rigidbody>();
  ASSERT_TRUE(body);
  EXPECT_FLOAT_EQ(body->drag(), 10.f);
  EXPECT_FLOAT_EQ(body->angularDrag(), 10.f);
  EXPECT_TRUE(log->getComponent<engine::CapsuleCollider>()->enabled());
  EXPECT_EQ(mission->barShows, 1);
  EXPECT_TRUE(get<game::ClawTreeParking>("Drop Zone")->completed());
  // The released log hangs between the open jaws for a moment: not caught again.
  steps(10);
  // The test never clears the jaw flags itself, so nothing done here keeps the claw from gripping
  // again.
  EXPECT_FALSE(carried("Log"));
  // Leaving and coming back completes nothing more.
  mission->barVisible = false;
  // x = 0 is far outside the zone, and the steps after each move give the physics time to notice
  // the exit and the new entry.
  moveTo("Claw Tank", {0, 3, 0});
  steps(3);
  moveTo("Claw Tank", {20, 3, 0});
  steps(3);
  EXPECT_EQ(mission->barShows, 1);
}

TEST_F(ClawTest, TheDropZoneCanWaitBeforeReleasing) {
  auto* claw = start();
  auto* zone = get<game::ClawTreeParking>("Drop Zone");
  zone->invokeEventBeforeParkingComplete = true;
  int before = 0;
  zone->eventBeforeParkingComplete.addListener([&] { ++before; });
  claw->isFrontCollision = claw->isBackCollision = true;
  steps(2);
  ASSERT_TRUE(carried("Log"));
  moveTo("Claw Tank", {20, 3, 0});
  steps(2);
  EXPECT_EQ(before, 1);
  // The wait is bracketed as well: with the two steps above, the log must still hang at 4.84 s and
  // be gone at 5.14 s.
  seconds(4.8);
  EXPECT_TRUE(carried("Log"));
  seconds(0.3);
  EXPECT_FALSE(carried("Log"));
  EXPECT_EQ(mission->barShows, 1);
}

TEST_F(ClawTest, BothJawsTouchingSetTheirFlagsUntilAContactEnds) {
  // A claw of two jaws and a pulley block, dropped onto a floor.
  load(R"([
   {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
   {"name": "Claw", "transform": {"position": [0, 0.6, 0]}, "components": [{"type": "Rigidbody", "mass": 5},
     {"type": "ClawController", "clawPulleyObject": "Claw/Pulley", "clawFrontObject": "Claw/Front", "clawBackObject": "Claw/Back"}],
    "children": [
     {"name": "Front", "transform": {"position": [0, -0.3, 0.5]}, "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.2]}]},
     {"name": "Back", "transform": {"position": [0, -0.3, -0.5]}, "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.2]}]},
     {"name": "Pulley", "transform": {"position": [0, 0.5, 0]}}]}
  ])");
  // Here the jaws have colliders and the flags come from real contacts. The floor's top is at y =
  // 0 and the jaws' undersides at 0.6 - 0.3 - 0.25 = 0.05, so the claw drops a short way and lands
  // on both.
  auto* claw = get<game::ClawController>("Claw");
  seconds(1);
  EXPECT_TRUE(claw->isFrontCollision);
  EXPECT_TRUE(claw->isBackCollision);
  // Lifted clear: the contacts end and both flags go.
  find("Claw")->getComponent<engine::Rigidbody>()->setIsKinematic(true);
  moveTo("Claw", {0, 5, 0});
  // Being kinematic, the claw stays up during these steps, which the physics needs to report the
  // ended contacts.
  steps(3);
  EXPECT_FALSE(claw->isFrontCollision);
  EXPECT_FALSE(claw->isBackCollision);
}

}  // namespace
}  // namespace tasks_test
