// The shipped navigation content: the demo scene played headless, and the
// arena mesh and waypoints the arena loads by path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NavFixtures.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathMover.h"
#include "engine/nav/WaypointPath.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::testConfig;

namespace {

constexpr double kDt = 1.0 / 60.0;

TEST(NavDemoScene, AnAgentFindsItsWayRoundAWallHeadless) {
  World world{testConfig()};
  ASSERT_TRUE(world.loadSceneFile(std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "scenes" / "NavDemo.json"));
  GameObject* walker = GameObject::find("Walker");
  ASSERT_NE(walker, nullptr);
  auto* mover = walker->getComponent<PathMover>();
  auto* agent = walker->getComponent<NavMeshAgent>();
  ASSERT_TRUE(mover && agent);
  std::vector<int> reached;
  mover->onWaypoint.addListener([&](const Arg& a) { reached.push_back(std::get<int>(a)); });

  // The yard's wall runs along x = 0 from the south edge to z = 5.
  Vec3 last = walker->transform().position();
  for (int f = 0; f < 60 * 30 && reached.size() < 3; ++f) {
    world.step(kDt);
    Vec3 p = walker->transform().position();
    ASSERT_FALSE(nav_test::crossesWall(last, p)) << "frame " << f;
    last = p;
  }
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_THAT(reached, ::testing::ElementsAre(0, 1, 0)) << "there, across and back";
  EXPECT_NEAR(walker->transform().position().x, -10, 1.0);

  // The yard's mesh lasts as long as its surface is switched on.
  auto* nav = world.system<NavMeshSystem>();
  EXPECT_EQ(nav->navMeshCount(), 1u);
  GameObject::find("Yard")->setActive(false);
  EXPECT_EQ(nav->navMeshCount(), 0u);
  EXPECT_FALSE(agent->isOnNavMesh());
}

TEST(ArenaNavigation, TheArenaMeshAndWaypointsLoadByPath) {
  World world{testConfig()};
  auto mesh = Resources::load<NavMeshData>("ZPK/0_0/navmesh_0_0");
  ASSERT_TRUE(mesh);
  // The arena is placed where its instance stands; here, turned and moved.
  const Vec3 at(200, 0, -40);
  const Quat turn = math::fromEuler(Vec3(0, 30, 0));
  GameObject* arena = GameObject::create("arena_0_0");
  arena->transform().setPosition(at);
  arena->transform().setRotation(turn);
  ASSERT_NE(NavMesh::addNavMeshData(*mesh, at, turn, arena), 0u);
  auto prefab = Resources::load<Prefab>("ZPK/0_0/waypoints_0_0");
  ASSERT_TRUE(prefab);
  prefab->instantiate(&arena->transform());

  // Paths "0", "1", ... consecutive from 0, every waypoint on the mesh, and
  // each reachable from the start path's first waypoint.
  auto* reg = WaypointRegistry::current();
  ASSERT_GE(reg->size(), 2u);
  WaypointPath* start = WaypointRegistry::getPath("0", false);
  ASSERT_NE(start, nullptr);
  for (size_t k = 0; k < reg->size(); ++k) {
    WaypointPath* p = WaypointRegistry::getPath(std::to_string(k), false);
    ASSERT_NE(p, nullptr) << "path " << k;
    ASSERT_GT(p->waypointCount(), 0u);
    for (size_t i = 0; i < p->waypointCount(); ++i) {
      NavMeshHit hit;
      ASSERT_TRUE(NavMesh::samplePosition(p->waypointPosition(i), hit, 0.6f)) << "path " << k << " waypoint " << i;
      NavMeshPath path;
      ASSERT_TRUE(NavMesh::calculatePath(start->waypointPosition(0), p->waypointPosition(i), path));
      EXPECT_EQ(path.status, NavMeshPathStatus::Complete) << "path " << k << " waypoint " << i;
    }
  }
}

}  // namespace
