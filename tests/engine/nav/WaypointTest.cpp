// Waypoint paths, the registry's getPath, and the mover that walks them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "NavFixtures.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathMover.h"
#include "engine/nav/WaypointPath.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace nav_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_support::testConfig;

namespace {

// One frame at 60 Hz. The frame limits below count in it, so 60 * 40 frames are 40 seconds of
// world time.
constexpr double kDt = 1.0 / 60.0;

// Gives each test its own World. Tests fill the registry through makePath or a scene, then read it
// back through the static WaypointRegistry::getPath, which has to see the same paths.
class Waypoints : public ::testing::Test {
 protected:
  World world{testConfig()};
  // Must stay declared after world: members initialise in declaration order, and this dereferences
  // a system that world hands out.
  WaypointRegistry& registry = *world.system<WaypointRegistry>();

  WaypointPath* makePath(const std::string& name, std::vector<Vec3> points, bool loop = true) {
    GameObject* g = GameObject::create("Path " + name);
    // A path takes its points from its children in child order, so the children are created in the
    // order of points and exist before refreshWaypoints() collects them.
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject* w = GameObject::create("W" + std::to_string(i), g);
      w->transform().setPosition(points[i]);
    }
    auto* p = g->addComponent<WaypointPath>();
    // Set before registry.add(p), which files the path under this name. The object itself is
    // called "Path 0" for name "0", so a lookup by "0" depends on this line.
    p->pathName = name;
    p->loop = loop;
    p->refreshWaypoints();
    registry.remove(p);  // registered under the object's name on enable
    registry.add(p);
    return p;
  }
};

TEST_F(Waypoints, GetPathFollowsItsKeyOrDrawsAPathNumber) {
  EXPECT_EQ(WaypointRegistry::getPath("0", false), nullptr) << "nothing registered";
  EXPECT_EQ(WaypointRegistry::getPath("0", true), nullptr);

  WaypointPath* p0 = makePath("0", {Vec3(0)});
  WaypointPath* p1 = makePath("1", {Vec3(0)});
  WaypointPath* p2 = makePath("2", {Vec3(0)});
  struct Case {
    std::string key;
    WaypointPath* expected;
  };
  // Keys match as exact strings, not as numbers: "01" does not find path "1", and "3" is one past
  // the last path.
  for (auto& c : std::vector<Case>{{"0", p0}, {"2", p2}, {"3", nullptr}, {"", nullptr}, {"01", nullptr}})
    EXPECT_EQ(WaypointRegistry::getPath(c.key, false), c.expected) << "key '" << c.key << "'";

  // Random draws ignore the key and land on every path, never on none.
  std::map<WaypointPath*, int> seen;
  // "7" is not registered, so a hit can only come from the draw. Three paths share 300 draws,
  // about 100 each with a standard deviation near 8, so the bound of 60 below leaves ample room
  // for chance.
  for (int i = 0; i < 300; ++i) ++seen[WaypointRegistry::getPath("7", true)];
  EXPECT_EQ(seen.count(nullptr), 0u);
  EXPECT_EQ(seen.size(), 3u);
  for (auto& [p, n] : seen) EXPECT_GT(n, 60) << p->key();

  // With "0" and "2" only, a draw is 0 or 1: path 0 or none, never path 2.
  destroy(p1->gameObject());
  // The destroyed path gets a step to leave the registry before its size is checked.
  world.step(kDt);
  ASSERT_EQ(registry.size(), 2u);
  std::set<WaypointPath*> drawn;
  for (int i = 0; i < 100; ++i) drawn.insert(WaypointRegistry::getPath("0", true));
  EXPECT_EQ(drawn, (std::set<WaypointPath*>{p0, nullptr}));
}

TEST_F(Waypoints, PathsTakeTheirChildrenInOrderAndRegisterWhileEnabled) {
  // Patrol's children are listed C, A, B at x = 3, 1, 2, so sorting by name or by position would
  // give a different order from the one expected. Listed has no children and names its waypoints
  // by object path instead.
  ASSERT_TRUE(world.loadSceneFromString(R"({"name": "T", "objects": [
    {"name": "Paths", "children": [
      {"name": "Patrol", "components": [{"type": "WaypointPath", "loop": false}], "children": [
        {"name": "C", "transform": {"position": [3, 0, 0]}},
        {"name": "A", "transform": {"position": [1, 0, 0]}},
        {"name": "B", "transform": {"position": [2, 0, 0]}}]},
      {"name": "Listed", "components": [{"type": "WaypointPath", "pathName": "0", "waypoints": ["Paths/Patrol/B", "Paths/Patrol/C"]}]}
    ]}]})"));
  WaypointPath* patrol = WaypointRegistry::getPath("Patrol", false);
  ASSERT_NE(patrol, nullptr) << "named after its object";
  EXPECT_FALSE(patrol->loop);
  EXPECT_THAT(patrol->pathPoints(), ElementsAre(Vec3(3, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)));
  // With three points, index 4 wraps to 4 % 3 = 1, which is A at x = 1.
  EXPECT_EQ(patrol->waypointPosition(4), Vec3(1, 0, 0)) << "indices wrap";
  WaypointPath* listed = WaypointRegistry::getPath("0", false);
  ASSERT_NE(listed, nullptr);
  EXPECT_THAT(listed->pathPoints(), ElementsAre(Vec3(2, 0, 0), Vec3(3, 0, 0)));

  patrol->gameObject()->setActive(false);
  EXPECT_EQ(WaypointRegistry::getPath("Patrol", false), nullptr);
  patrol->gameObject()->setActive(true);
  EXPECT_EQ(WaypointRegistry::getPath("Patrol", false), patrol);

  // A second path under a taken name is ignored with a warning.
  Log::Capture log;
  GameObject* dup = GameObject::create("Dup");
  auto* second = dup->addComponent<WaypointPath>();
  second->pathName = "Patrol";
  // The component's name changed after it was added, so it is offered to the registry again by
  // hand, now under Patrol's key.
  registry.add(second);
  EXPECT_EQ(WaypointRegistry::getPath("Patrol", false), patrol);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "already registered"));

  destroy(patrol->gameObject());
  world.step(kDt);
  // The refused path still carries the name "Patrol", but it does not move up when the holder
  // goes: a refused add is not kept for later.
  EXPECT_EQ(WaypointRegistry::getPath("Patrol", false), nullptr);
}

TEST_F(Waypoints, MoverWalksAnAgentRoundTheWallAndLoops) {
  world.system<NavMeshSystem>()->add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  // Five events need about 78 m in straight lines (8.2 + 20 + 8 + 21.5 + 20), some 10 seconds at
  // speed 8. The 40-second limit leaves time for detours and braking.
  WaypointPath* path = makePath("0", {Vec3(-10, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, -8)});
  GameObject* rider = GameObject::create("Rider");
  rider->transform().setPosition(Vec3(-12, 0, -8));
  auto* agent = rider->addComponent<NavMeshAgent>();
  agent->speed = 8;
  agent->acceleration = 30;
  agent->stoppingDistance = 1;
  auto* mover = rider->addComponent<PathMover>();
  // Nothing starts by itself, so the walk begins at the setPath call below.
  mover->playOnStart = false;
  std::vector<int> reached;
  std::vector<Vec3> where;
  mover->onWaypoint.addListener([&](const Arg& a) {
    reached.push_back(std::get<int>(a));
    where.push_back(rider->transform().position());
  });
  mover->setPath(path);
  Vec3 last = rider->transform().position();
  for (int f = 0; f < 60 * 40 && reached.size() < 5; ++f) {
    world.step(kDt);
    Vec3 p = rider->transform().position();
    // Tests the segment between two frames rather than the position alone, so a jump across the
    // wall within one frame is caught too.
    ASSERT_FALSE(crossesWall(last, p)) << "frame " << f;
    last = p;
  }
  EXPECT_THAT(reached, ElementsAre(0, 1, 2, 0, 1));
  // An event may fire once the agent is within its stoppingDistance of 1, hence a limit of 1 plus
  // a little slack.
  for (size_t i = 0; i < where.size(); ++i)
    EXPECT_LE(glm::distance(where[i], path->waypointPosition(size_t(reached[i]))), 1.1f) << "event " << i;
  EXPECT_TRUE(mover->isMoving());
  // currentPoint is the waypoint being headed for, not the last one reached: after the event for 1
  // it is 2.
  EXPECT_EQ(mover->currentPoint(), 2);
}

// One way of finishing a path. pathLoops is the path's own flag, which counts only under
// PathDefault: None stops on a looping path and Loop goes round one that does not. events holds
// the first events expected, and ends = 0 also means the mover must still be moving.
struct EndCase {
  const char* name;
  PathMover::LoopType loopType;
  bool pathLoops;
  std::vector<int> events;
  int ends;
};

class MoverEnds : public Waypoints, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MoverEnds, StopsLoopsOrTurnsBack) {
  const auto& c = GetParam();
  WaypointPath* path = makePath("0", {Vec3(0), Vec3(5, 0, 0), Vec3(5, 0, 5)}, c.pathLoops);
  GameObject* g = GameObject::create("Cart");
  auto* mover = g->addComponent<PathMover>();
  // About 0.83 m a frame, so a 5 m leg takes some 6 frames and 120 frames are enough for the
  // longest case, 30 m of PingPong.
  mover->speed = 50;
  mover->loopType = c.loopType;
  std::vector<int> events;
  int ends = 0;
  mover->onWaypoint.addListener([&](const Arg& a) { events.push_back(std::get<int>(a)); });
  mover->onPathEnd.addListener([&] { ++ends; });
  mover->setPath(path);
  // Stopping cases never reach the event limit and run all 120 frames, which would expose a second
  // onPathEnd. Endless cases leave early with up to two extra events, trimmed below; the min keeps
  // a list that is too short from being padded with zeros.
  for (int f = 0; f < 120 && events.size() < c.events.size() + 2; ++f) world.step(kDt);
  events.resize(std::min(events.size(), c.events.size()));
  EXPECT_THAT(events, ElementsAreArray(c.events));
  EXPECT_EQ(ends, c.ends);
  EXPECT_EQ(mover->isMoving(), c.ends == 0);
  if (c.ends) {
    // Exact equality: the mover lands on the last waypoint and does not overshoot by part of a
    // frame's travel.
    EXPECT_EQ(g->transform().position(), Vec3(5, 0, 5));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoverEnds,
                         ::testing::Values(EndCase{"None", PathMover::LoopType::None, true, {0, 1, 2}, 1},
                                           EndCase{"PathThatDoesNotLoop", PathMover::LoopType::PathDefault, false, {0, 1, 2}, 1},
                                           EndCase{
                                               "PathThatLoops", PathMover::LoopType::PathDefault, true, {0, 1, 2, 0, 1, 2}, 0},
                                           EndCase{"Loop", PathMover::LoopType::Loop, false, {0, 1, 2, 0, 1}, 0},
                                           EndCase{"PingPong", PathMover::LoopType::PingPong, false, {0, 1, 2, 1, 0, 1, 2}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Waypoints, MoverWithoutAnAgentGoesStraightAtItsSpeed) {
  WaypointPath* path = makePath("0", {Vec3(0), Vec3(10, 0, 0)}, false);
  GameObject* g = GameObject::create("Cart");
  auto* mover = g->addComponent<PathMover>();
  mover->speed = 5;
  // Assigned directly instead of through setPath, so that playOnStart does the starting in the
  // first step.
  mover->path = path;
  int ends = 0;
  mover->onPathEnd.addListener([&] { ++ends; });
  world.step(kDt);  // starts (playOnStart) on the first waypoint
  testing_support::stepSeconds(world, 1);
  // One second at speed 5 gives x = 5, give or take one frame's travel of 5 / 60 = 0.083.
  EXPECT_NEAR(g->transform().position().x, 5, 5 * kDt + 1e-3);
  EXPECT_NEAR(g->transform().forward().x, 1, 1e-3) << "faces the way it goes";
  // 2.1 seconds would cover 10.5 m, just more than the 10 m path, so the end has been reached.
  testing_support::stepSeconds(world, 1.1);
  EXPECT_EQ(g->transform().position(), Vec3(10, 0, 0));
  EXPECT_EQ(ends, 1);
}

TEST_F(Waypoints, MoverStartPointMoveToPathStopAndPause) {
  world.system<NavMeshSystem>()->add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  WaypointPath* path = makePath("0", {Vec3(-10, 0, -8), Vec3(-10, 0, 0), Vec3(-10, 0, 8)}, false);
  GameObject* g = GameObject::create("Rider");
  g->transform().setPosition(Vec3(-4, 0, -6));
  auto* agent = g->addComponent<NavMeshAgent>();
  agent->isStopped = true;  // the way riders leave their agents before patrolling
  auto* mover = g->addComponent<PathMover>();
  mover->playOnStart = false;
  std::vector<int> events;
  mover->onWaypoint.addListener([&](const Arg& a) { events.push_back(std::get<int>(a)); });

  // Put straight onto waypoint 1, which counts as reached.
  mover->startPoint = 1;
  // With moveToPath off, setPath itself places the object on the start point and fires its event,
  // so the checks below hold before any step has run.
  mover->moveToPath = false;
  mover->setPath(path);
  EXPECT_FALSE(agent->isStopped) << "walking a path lets the agent go";
  EXPECT_NEAR(g->transform().position().z, 0, 1e-3);
  EXPECT_THAT(events, ElementsAre(1));
  EXPECT_EQ(mover->currentPoint(), 2);

  testing_support::stepSeconds(world, 0.5);
  mover->pause();
  // This second lets the agent brake to rest; only then is the position sampled that must stay
  // exactly the same.
  testing_support::stepSeconds(world, 1);
  Vec3 held = g->transform().position();
  testing_support::stepSeconds(world, 0.5);
  EXPECT_EQ(g->transform().position(), held);
  mover->resume();
  testing_support::stepSeconds(world, 0.5);
  // With its agent switched off the walk waits instead of sliding the object.
  agent->setEnabled(false);
  Vec3 off = g->transform().position();
  testing_support::stepSeconds(world, 1);
  EXPECT_EQ(g->transform().position(), off);
  agent->setEnabled(true);
  testing_support::stepSeconds(world, 4);
  EXPECT_THAT(events, ElementsAre(1, 2));
  EXPECT_FALSE(mover->isMoving());

  // Going to the path first: from where it stands to waypoint 0, then on.
  events.clear();
  mover->startPoint = 0;
  mover->moveToPath = true;
  // Starts again on the path already set. The straight way from z = 8 to waypoint 0 at z = -8 runs
  // over waypoint 1, which must not fire an event because it is not the target yet.
  mover->startMove();
  testing_support::stepSeconds(world, 6);  // 16 m to waypoint 0, then a few toward 1
  mover->stop();
  EXPECT_THAT(events, ::testing::ElementsAre(0));
  EXPECT_FALSE(agent->hasPath()) << "stopping the walk clears the agent's path";
  Vec3 stopped = g->transform().position();
  testing_support::stepSeconds(world, 3);
  EXPECT_THAT(events, ElementsAre(0));
  EXPECT_LT(glm::distance(g->transform().position(), stopped), 1.f) << "only braking after the stop";

  Log::Capture log;
  // Quiet is static state, so it is switched back right after the call. The capture still receives
  // the warning meanwhile.
  Log::setQuiet(true);
  mover->setPath(nullptr);
  Log::setQuiet(false);
  EXPECT_FALSE(mover->isMoving());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "no waypoints"));
}

}  // namespace
