// The computer drivers on the real car physics, headless, on flat ground: a
// waypoint loop driven to the end of a lap, a stop in a brake zone, the ray
// fan's reading of obstacles, backing out when stuck, and the path follower
// round its loop and back to its target point when it cannot move.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "GameTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/WaypointPath.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehiclesim/VehicleWaypoint.h"
#include "props/AICarControllerVuxel.h"
#include "props/FollowAIVuxel.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Writes a vector as a JSON array for the scene text. The stream's default of six significant
// digits is enough for the coordinates used here.
std::string vec(Vec3 v) {
  std::ostringstream o;
  o << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return o.str();
}

// A two-axle truck: box body, four wheels, the given driver components.
std::string truck(const std::string& name, Vec3 at, float yaw, const std::string& drivers) {
  // Left without its closing brace on purpose: each wheel below adds its own last field, steer in
  // front and handbrake at the rear, and then closes the object.
  std::string wheel = R"({"type": "WheelCollider", "radius": 0.45, "suspensionDistance": 0.35)";
  // The driver text lands inside the component array right after CarController, so it must begin
  // with a comma; an empty string gives a truck without a driver.
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + vec(at) + R"(, "rotation": [0, )" +
         std::to_string(yaw) + R"(, 0]}, "components": [
      {"type": "Rigidbody", "mass": 1800, "automaticCenterOfMass": false, "centerOfMass": [0, 0.25, 0]},
      {"type": "CarController", "maxEngineForce": 7000, "maxSpeed": 40})" +
         drivers + R"(],
    "children": [
      {"name": "Body", "transform": {"position": [0, 0.9, 0]}, "components": [{"type": "BoxCollider", "size": [2.2, 1.0, 4.6]}]},
      {"name": "WheelFL", "transform": {"position": [-1.05, 0, 1.5]}, "components": [)" +
         wheel + R"(, "steer": true}]},
      {"name": "WheelFR", "transform": {"position": [1.05, 0, 1.5]}, "components": [)" +
         wheel + R"(, "steer": true}]},
      {"name": "WheelRL", "transform": {"position": [-1.05, 0, -1.4]}, "components": [)" +
         wheel + R"(, "handbrake": true}]},
      {"name": "WheelRR", "transform": {"position": [1.05, 0, -1.4]}, "components": [)" +
         wheel + R"(, "handbrake": true}]}]})";
}

// Makes one child per point, named P0, P1 and so on in the given order, which is how tests
// recognise a waypoint. The parent has no transform of its own, so the points are world positions.
// No points gives a valid path object with no children.
std::string path(const std::string& name, const std::vector<Vec3>& points) {
  std::string s = R"({"name": ")" + name + R"(", "components": [{"type": "WaypointPath"}], "children": [)";
  for (size_t i = 0; i < points.size(); ++i)
    s += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) + R"(", "transform": {"position": )" +
         vec(points[i]) + "}}";
  return s + "]}";
}

// The position is the centre of the box, so half the size lies on each side of it. Further
// components go in through the last argument, which must start with a comma because it follows the
// collider in the array.
std::string block(const std::string& name, Vec3 at, Vec3 size, bool trigger = false, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + vec(at) + R"(}, "components": [{"type": "BoxCollider", "size": )" +
         vec(size) + (trigger ? R"(, "isTrigger": true)" : "") + "}" + extra + "]}";
}

// A world holding flat ground and the given objects, loaded on construction. Tests look the
// objects up by name afterwards and drive time through runUntil or the world itself.
struct Track {
  World world{testing_support::testConfig()};
  explicit Track(const std::vector<std::string>& objects) {
    // The scene text names components by type, so the game's types must be registered before it is
    // loaded.
    registerGameTypes();
    // The ground is 1 m thick and centred at -0.5, which puts its top at y = 0. Being first in the
    // list, it also lets each later object be added with a leading comma, even when there are
    // none.
    std::string all = block("Ground", Vec3(0, -0.5f, 0), Vec3(600, 1, 600));
    for (auto& o : objects) all += ", " + o;
    // A fatal assertion returns from the function it stands in and cannot be used in a
    // constructor, so a failed load is reported here and the test carries on.
    EXPECT_TRUE(world.loadSceneFromString(R"({"name": "Track", "objects": [)" + all + "]}"));
  }
  // Steps at 60 Hz and asks the predicate after each step, stopping at the first true; false means
  // the time ran out. As the predicate runs once per frame, tests also use it to record peaks and
  // nearest distances along the way.
  template <class Pred>
  bool runUntil(Pred done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world.step(1.0 / 60);
      if (done()) return true;
    }
    return false;
  }
};

// The container is given by name, so a scene using this driver has to hold a path called Loop.
const char* kAiDriver = R"(, {"type": "AICarControllerVuxel", "waypointsContainer": "Loop", "nextWaypointPassRadius": 5})";

}  // namespace

TEST(AICarControllerVuxel, DrivesAWaypointLoopToTheEndOfALap) {
  Track t({truck("Truck", Vec3(0, 0.75f, -10), 0, kAiDriver),
           path("Loop", {Vec3(0, 0, 25), Vec3(35, 0, 25), Vec3(35, 0, -10), Vec3(5, 0, -15)})});
  auto* ai = GameObject::find("Truck")->getComponent<AICarControllerVuxel>();
  auto* car = GameObject::find("Truck")->getComponent<CarController>();
  ASSERT_NE(ai, nullptr);
  EXPECT_TRUE(car->AIController);
  // The truck's scene text has no such child and no frame has run yet: the navigator is made while
  // the scene loads.
  GameObject* navigator = GameObject::find("Truck/Navigator");
  ASSERT_NE(navigator, nullptr);
  auto* agent = navigator->getComponent<NavMeshAgent>();
  ASSERT_NE(agent, nullptr);
  EXPECT_FALSE(agent->updatePosition) << "the car moves itself; the agent only plans";
  float topSpeed = 0;
  bool lapped = t.runUntil(
      [&] {
        topSpeed = std::max(topSpeed, car->speed);
        return ai->lap >= 1;
      },
      90);
  EXPECT_TRUE(lapped) << "passed " << ai->totalWaypointPassed << " waypoints";
  // With four waypoints the lap is complete at the fourth pass, and the index has already wrapped
  // to 0. Both are read in the very frame the lap count changes, because runUntil stops there.
  EXPECT_EQ(ai->totalWaypointPassed, 4);
  EXPECT_EQ(ai->currentWaypoint, 0);
  EXPECT_GT(topSpeed, 20.f) << "it drove, not crawled";
  EXPECT_FALSE(car->rolledOver());
  // Round again: the second lap goes the same way.
  EXPECT_TRUE(t.runUntil([&] { return ai->lap >= 2; }, 90));
}

// The zone is 14 m deep around z = 40, so it spans 33 to 47. A stop must leave the truck between
// those two, and a crawl must bring it out beyond 47. The lone waypoint far ahead keeps the truck
// on a straight line through the zone.
TEST(AICarControllerVuxel, StopsInABrakeZoneOfSpeedZeroAndCrawlsThroughOneOfTen) {
  struct Case {
    float zoneSpeed;
    bool stops;
  };
  for (Case c : {Case{0, true}, Case{10, false}}) {
    SCOPED_TRACE("zone speed " + std::to_string(c.zoneSpeed));
    Track t({truck("Truck", Vec3(0, 0.75f, -10), 0, kAiDriver), path("Loop", {Vec3(0, 0, 300)}),
             block("Zone", Vec3(0, 1.5f, 40), Vec3(12, 3, 14), true,
                   R"(, {"type": "BrakeZone", "targetSpeed": )" + std::to_string(c.zoneSpeed) + "}")});
    auto* ai = GameObject::find("Truck")->getComponent<AICarControllerVuxel>();
    auto* car = GameObject::find("Truck")->getComponent<CarController>();
    ASSERT_TRUE(t.runUntil([&] { return ai->inBrakeZone; }, 30)) << "reaches the zone";
    // Taken on entry to show that the truck arrived fast and the zone had real speed to take off.
    float entrySpeed = car->speed;
    EXPECT_GT(entrySpeed, 15.f);
    testing_support::stepSeconds(t.world, 6);
    float z = car->transform().position().z;
    if (c.stops) {
      EXPECT_LT(car->speed, 0.5f);
      EXPECT_TRUE(ai->inBrakeZone);
      EXPECT_GT(z, 33.f);
      EXPECT_LT(z, 47.f);
      EXPECT_FALSE(std::isnan(car->gasInput) || std::isnan(car->brakeInput));
    } else {
      EXPECT_GT(z, 47.f) << "through the zone";
    }
  }
}

// A limit of 0 counts as a limit, not as none: the gas stays at exactly 0. The inputs are checked
// for NaN because a speed of zero is the value most likely to upset a ratio.
TEST(AICarControllerVuxel, ATopSpeedOfZeroHoldsTheCarWithoutBreakingItsInputs) {
  Track t({truck("Truck", Vec3(0, 0.75f, 0), 0,
                 R"(, {"type": "AICarControllerVuxel", "waypointsContainer": "Loop", "limitSpeed": true, "maximumSpeed": 0})"),
           path("Loop", {Vec3(0, 0, 200)})});
  auto* car = GameObject::find("Truck")->getComponent<CarController>();
  // (After two seconds standing it would back up, as any stuck car does.)
  testing_support::stepSeconds(t.world, 1.8);
  EXPECT_EQ(car->gasInput, 0.f);
  EXPECT_FALSE(std::isnan(car->steerInput) || std::isnan(car->brakeInput));
  EXPECT_LT(std::fabs(car->transform().position().z), 0.3f);
}

// The sign of rayInput is the way to steer: negative for the post on the right, positive for the
// wall on the left. The wall straight ahead reaches equally far to both sides and gives a value
// near zero, so the waypoint still counts. A trigger is no obstacle and leaves the rays silent.
TEST(AICarControllerVuxel, TheRayFanReadsObstacles) {
  struct Case {
    const char* what;
    std::vector<std::string> obstacles;
    bool raycasting;
    float rayMin, rayMax;
    bool ignoreWaypoint;
  };
  // The truck stands at the origin facing +z with its engine off; the rays
  // start at the front-left wheel's height.
  for (const Case& c : std::vector<Case>{
           {"nothing", {}, false, 0, 0, false},
           {"a wide wall 10 m ahead", {block("Wall", Vec3(0, 1, 10), Vec3(60, 3, 1))}, true, -0.05f, 0.05f, false},
           {"a post ahead on the right", {block("Post", Vec3(1.f, 1, 8), Vec3(1, 3, 1))}, true, -0.8f, -0.5f, true},
           {"a wall close on the left", {block("Side", Vec3(-2.6f, 1, 0), Vec3(1, 3, 10))}, true, 0.5f, 1.f, true},
           {"a trigger ahead", {block("Zone", Vec3(0, 1, 6), Vec3(10, 3, 2), true)}, false, 0, 0, false}}) {
    SCOPED_TRACE(c.what);
    // The table row is const, so the obstacles are copied before the truck and its path are added.
    std::vector<std::string> objects = c.obstacles;
    objects.push_back(truck("Truck", Vec3(0, 0.75f, 0), 0, kAiDriver));
    objects.push_back(path("Loop", {Vec3(0, 0, 200)}));
    Track t(objects);
    // With the engine off the truck stays where the obstacle distances were laid out for it, and
    // half a second is well short of the two after which a stuck car backs up.
    GameObject::find("Truck")->getComponent<CarController>()->killEngine();
    testing_support::stepSeconds(t.world, 0.5);
    auto* ai = GameObject::find("Truck")->getComponent<AICarControllerVuxel>();
    EXPECT_EQ(ai->raycasting, c.raycasting);
    EXPECT_GE(ai->rayInput, c.rayMin);
    EXPECT_LE(ai->rayInput, c.rayMax);
    EXPECT_EQ(ai->ignoreWaypointNow, c.ignoreWaypoint);
  }
}

// The block covers x from -0.3 to 2.7 and so stands across the truck's straight line at x = 0.
TEST(AICarControllerVuxel, SteersRoundABlockInItsWay) {
  Track t({truck("Truck", Vec3(0, 0.75f, -10), 0, kAiDriver), path("Loop", {Vec3(0, 0, 300)}),
           block("Block", Vec3(1.2f, 1.5f, 40), Vec3(3, 3, 3))});
  auto* car = GameObject::find("Truck")->getComponent<CarController>();
  float closest = 1e9f;
  bool past = t.runUntil(
      [&] {
        Vec3 p = car->transform().position();
        // Sideways distance matters only beside the block, so it is sampled within 4 m of z = 40.
        // Reaching z = 60 proves that this stretch was crossed; otherwise the starting value of
        // 1e9 would pass the check below by itself.
        if (std::fabs(p.z - 40) < 4) closest = std::min(closest, std::fabs(p.x - 1.2f));
        return p.z > 60;
      },
      40);
  // Half widths of 1.1 for the body and 1.5 for the block add up to the 2.6 that follows.
  EXPECT_TRUE(past);
  // Half the truck's width and half the block's, and then some.
  EXPECT_GT(closest, 2.6f);
}

// The checks sit 0.1 s either side of each change: at 1.9 s still forward, at 2.1 reversing, at
// 3.9 still reversing, at 4.1 forward again. Changing one of the waits shifts all the later ones.
TEST(AICarControllerVuxel, AStuckCarBacksUpAfterTwoSecondsAndDrivesOnAtFour) {
  Track t({truck("Truck", Vec3(0, 0.75f, 0), 0, kAiDriver), path("Loop", {Vec3(0, 0, 200)})});
  auto* car = GameObject::find("Truck")->getComponent<CarController>();
  auto* ai = GameObject::find("Truck")->getComponent<AICarControllerVuxel>();
  // Settled on its wheels first, with the engine off: it cannot get away.
  car->killEngine();
  // While disabled, the driver does not count the settling second as being stuck, so its two
  // seconds start at the enable below.
  ai->setEnabled(false);
  testing_support::stepSeconds(t.world, 1.0);
  ai->setEnabled(true);
  testing_support::stepSeconds(t.world, 1.9);
  EXPECT_EQ(car->direction, 1);
  testing_support::stepSeconds(t.world, 0.2);
  EXPECT_EQ(car->direction, -1);
  EXPECT_EQ(car->gasInput, 0.f) << "backing up: the gas pedal works the brake";
  testing_support::stepSeconds(t.world, 1.8);
  EXPECT_EQ(car->direction, -1);
  testing_support::stepSeconds(t.world, 0.2);
  EXPECT_EQ(car->direction, 1);
}

// The three ways to have nothing to drive to: no container named, a container without children,
// and the other _AIType without a target. Each has its own error, and each ends with the component
// disabled.
TEST(AICarControllerVuxel, MissingOrEmptyTargetsAreLoggedAndStopTheDriver) {
  struct Case {
    std::string driver;
    std::vector<std::string> extra;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {R"(, {"type": "AICarControllerVuxel"})", {}, "Waypoints Container Couldn't Found!"},
           {R"(, {"type": "AICarControllerVuxel", "waypointsContainer": "Empty"})",
            {R"({"name": "Empty", "components": [{"type": "WaypointPath"}]})"},
            "Waypoints Container Doesn't Have Any Waypoints!"},
           {R"(, {"type": "AICarControllerVuxel", "_AIType": 1})", {}, "Target Chase Couldn't Found!"}}) {
    SCOPED_TRACE(c.message);
    // Capturing starts before the scene is loaded, so an error is caught whether it comes during
    // the load or in the first frames.
    Log::Capture log;
    std::vector<std::string> objects = c.extra;
    objects.push_back(truck("Truck", Vec3(0, 0.75f, 0), 0, c.driver));
    Track t(objects);
    testing_support::stepFrames(t.world, 3);
    auto* ai = GameObject::find("Truck")->getComponent<AICarControllerVuxel>();
    EXPECT_TRUE(log.contains(LogLevel::Error, c.message));
    EXPECT_FALSE(ai->enabled());
  }
}

namespace {
// Names neither a path nor a target, unlike the other driver, so each test hands one over in code
// when it needs it.
const char* kFollower = R"(, {"type": "VehicleParent"}, {"type": "VehicleAssist"}, {"type": "FollowAIVuxel"})";
}

TEST(FollowAIVuxel, GoesRoundItsLoopAtTheWaypointsSpeeds) {
  Track t({truck("Truck", Vec3(0, 0.75f, -10), 0, kFollower),
           path("Loop", {Vec3(0, 0, 25), Vec3(35, 0, 25), Vec3(35, 0, -10), Vec3(5, 0, -15)})});
  auto* ai = GameObject::find("Truck")->getComponent<FollowAIVuxel>();
  auto* loop = GameObject::find("Loop")->getComponent<WaypointPath>();
  // One step before the path is handed over lets the driver begin running first; the other
  // follower tests do the same.
  t.world.step(1.0 / 60);
  ai->SetPathContainer(loop);
  std::vector<std::string> reached;
  for (int i = 0; i < 90 * 60 && reached.size() < 5; ++i) {
    t.world.step(1.0 / 60);
    // The target stays the same for many frames, so a name is added only when it differs from the
    // last one. The second P0 is therefore a real return to the start, and the loop ends at five
    // names or after 90 s.
    if (ai->target && (reached.empty() || reached.back() != ai->target->name())) reached.push_back(ai->target->name());
  }
  EXPECT_EQ(reached, (std::vector<std::string>{"P0", "P1", "P2", "P3", "P0"})) << "the last leads back to the first";
  for (auto& w : loop->waypoints) {
    // The path text holds only bare points, so these components were added at run time, with
    // speeds between 0.6 and 0.7.
    auto* vw = w->getComponent<vehiclesim::VehicleWaypoint>();
    ASSERT_NE(vw, nullptr);
    EXPECT_GE(vw->speed, 0.6f);
    EXPECT_LE(vw->speed, 0.7f);
  }
  // No resets means that the truck drove the whole loop and was not put at a waypoint along the
  // way.
  EXPECT_EQ(ai->reverseResets(), 0);
}

TEST(FollowAIVuxel, AnEmptyPathIsRefusedAndTheTargetKept) {
  Track t({truck("Truck", Vec3(0, 0.75f, 0), 0, kFollower), R"({"name": "Empty", "components": [{"type": "WaypointPath"}]})"});
  auto* ai = GameObject::find("Truck")->getComponent<FollowAIVuxel>();
  t.world.step(1.0 / 60);
  ai->SetTarget(Vec3(0, 0, 30));
  // SetTarget takes a position, but the target is an object; its address is kept to show that the
  // refused path leaves the very same object in place.
  GameObject* marker = ai->target.get();
  Log::Capture log;
  ai->SetPathContainer(GameObject::find("Empty")->getComponent<WaypointPath>());
  EXPECT_TRUE(log.contains(LogLevel::Error, "has no waypoints"));
  EXPECT_EQ(ai->target.get(), marker);
  // There is no check after these frames: the point is that the driver goes on running with the
  // target it kept.
  testing_support::stepFrames(t.world, 10);
}

// The first waypoint is there to be passed. Once P1 becomes the target, its speed of 0 becomes the
// driver's own, and the brake time must come out as 0 and not as infinity.
TEST(FollowAIVuxel, AWaypointOfSpeedZeroStopsTheGasWithoutBrakingForEver) {
  Track t({truck("Truck", Vec3(0, 0.75f, -10), 0, kFollower), path("Loop", {Vec3(0, 0, 10), Vec3(0, 0, 60)})});
  auto* ai = GameObject::find("Truck")->getComponent<FollowAIVuxel>();
  auto* loop = GameObject::find("Loop")->getComponent<WaypointPath>();
  t.world.step(1.0 / 60);
  ai->SetPathContainer(loop);
  // Set only after the path is handed over, because the scene text gives the points no speed
  // component to write to.
  loop->waypoints[1]->getComponent<vehiclesim::VehicleWaypoint>()->speed = 0;
  ASSERT_TRUE(t.runUntil([&] { return ai->target && ai->target->name() == "P1"; }, 20));
  EXPECT_EQ(ai->speed, 0.f);
  EXPECT_TRUE(std::isfinite(ai->brakeTime));
  EXPECT_EQ(ai->brakeTime, 0.f);
}

// The truck has a target but a dead engine, so neither driving nor backing up moves it. The checks
// at 2.0 s and 3.5 s fall before and after the second attempt, which needs another second of
// standing still after the reversing ends.
TEST(FollowAIVuxel, AStalledCarIsPutAtItsTargetPointOnTheSecondAttempt) {
  Track t({truck("Truck", Vec3(0, 0.75f, 0), 0, kFollower)});
  auto* ai = GameObject::find("Truck")->getComponent<FollowAIVuxel>();
  auto* car = GameObject::find("Truck")->getComponent<CarController>();
  t.world.step(1.0 / 60);
  ai->SetTarget(Vec3(20, 1, 30));
  car->killEngine();
  // Stopped 1 s: the first attempt backs up for 1 s; stopped on, the second
  // attempt (more than resetReverseCount = 1) puts it at the target point.
  testing_support::stepSeconds(t.world, 2.0);
  EXPECT_EQ(ai->reverseResets(), 0);
  EXPECT_EQ(ai->reverseAttempts, 1);
  testing_support::stepSeconds(t.world, 1.5);
  EXPECT_EQ(ai->reverseResets(), 1);
  Vec3 p = car->transform().position();
  // Only x and z are compared, with half a metre of slack, as the truck can still settle in height
  // after it is put down.
  EXPECT_NEAR(p.x, 20, 0.5f);
  EXPECT_NEAR(p.z, 30, 0.5f);
  EXPECT_NEAR(car->transform().forward().z, 1, 1e-2f) << "facing world forward: the target is no waypoint";
}

// A roll reset is slower than two seconds but comes within five. The count is checked as at least
// one, so a second reset in that time would not fail the test.
TEST(FollowAIVuxel, ARolledOverCarStandsUpAfterItsResetTime) {
  Track t({truck("Truck", Vec3(0, 1.2f, 0), 0, kFollower)});
  auto* ai = GameObject::find("Truck")->getComponent<FollowAIVuxel>();
  auto* car = GameObject::find("Truck")->getComponent<CarController>();
  t.world.step(1.0 / 60);
  car->transform().setEulerAngles(Vec3(0, 30, 180));  // on its roof
  testing_support::stepSeconds(t.world, 2.0);
  EXPECT_EQ(ai->rollResets(), 0);
  testing_support::stepSeconds(t.world, 3.0);
  EXPECT_GE(ai->rollResets(), 1);
  // A last second to settle on the wheels before the attitude is measured; an up component above
  // 0.95 means a tilt of less than about 18 degrees.
  testing_support::stepSeconds(t.world, 1.0);
  EXPECT_GT(car->transform().up().y, 0.95f);
  // Adding 360 before the remainder brings a negative yaw into 0..360, so that -330 also reads as
  // 30.
  EXPECT_NEAR(std::fmod(car->transform().eulerAngles().y + 360.f, 360.f), 30.f, 3.f) << "keeps its heading";
}
