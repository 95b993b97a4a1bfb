// Queries on placed meshes: placement, sampling, raycasts, several meshes,
// removal and unreachable targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NavFixtures.h"
#include "engine/nav/NavMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace nav_test;
using testing_support::testConfig;

namespace {

// Each test places the small baked yards or islands from the fixtures into a fresh world, asks a
// question of them and compares the answer with distances worked out from the known geometry. Some
// tests call the system's own methods through `nav`, others go through the static `NavMesh`
// functions, which need a running world. The placed meshes belong to that world, so no test sees
// another's.
class NavQuery : public ::testing::Test {
 protected:
  World world{testConfig()};
  // Must stay declared after `world`: members are initialised in declaration order, and this
  // reference is taken from the world.
  NavMeshSystem& nav = *world.system<NavMeshSystem>();
};

TEST_F(NavQuery, PlacedMeshFollowsItsPositionAndRotation) {
  const Vec3 at(100, 5, 50);
  const Quat turn = math::fromEuler(Vec3(0, 90, 0));
  ASSERT_NE(NavMesh::addNavMeshData(wallYard(), at, turn), 0u);
  // Hides the fixture's `world` for the rest of the test. It maps yard coordinates to placed ones:
  // (0, 0), the yard's centre, becomes (100, 5, 50).
  auto world = [&](float x, float z) { return at + turn * Vec3(x, 0, z); };

  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::samplePosition(Vec3(-10, 0, 0), hit, 2)) << "the mesh is no longer at the origin";
  // The yard's centre lies inside the wall, so the sample has to move out sideways, about 1 m
  // (half the wall plus the agent's radius), well within the reach of 3.
  ASSERT_TRUE(NavMesh::samplePosition(world(0, 0), hit, 3));
  // Undoes the placement in reverse order, position first and then rotation, because the fixture's
  // wall checks work in yard coordinates.
  Vec3 local = glm::inverse(turn) * (hit.position - at);
  EXPECT_FALSE(inWall(local, 0.3f)) << "sampled into the turned wall at " << local.x << "," << local.z;
  EXPECT_NEAR(hit.position.y, 5, 0.05);

  NavMeshPath path;
  ASSERT_TRUE(NavMesh::calculatePath(world(-10, 0), world(10, 0), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // The straight line is 20 m. Touching the bare wall's two end corners would take about 22.47 m,
  // so a longer path shows that the agent's radius is kept too.
  EXPECT_GT(path.length(), 22.5f);
  for (size_t i = 1; i < path.corners.size(); ++i) {
    Vec3 a = glm::inverse(turn) * (path.corners[i - 1] - at), b = glm::inverse(turn) * (path.corners[i] - at);
    EXPECT_FALSE(crossesWall(a, b));
  }
}

struct SampleCase {
  const char* name;
  Vec3 query;
  float maxDistance;
  bool found;
  // Read only when `found` is true; the misses leave it empty.
  Vec3 expected;
};

class NavSample : public NavQuery, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavSample, FindsTheNearestPointWithinReach) {
  nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  const auto& c = GetParam();
  NavMeshHit hit;
  ASSERT_EQ(nav.samplePosition(c.query, hit, c.maxDistance), c.found);
  EXPECT_EQ(hit.hit, c.found);
  if (!c.found) return;
  EXPECT_NEAR(hit.position.x, c.expected.x, 0.25);
  EXPECT_NEAR(hit.position.y, c.expected.y, 0.2);
  EXPECT_NEAR(hit.position.z, c.expected.z, 0.25);
  EXPECT_NEAR(hit.distance, glm::distance(c.query, hit.position), 1e-4);
  EXPECT_LE(hit.distance, c.maxDistance);
}

// PastTheEdge and PastTheEdgeOutOfReach ask from the same point, about 1.7 m from the nearest
// walkable spot: a reach of 3 finds it, a reach of 1 does not. NoReach stands on the floor and
// still finds nothing, so a reach of 0 is no exact-point test.
INSTANTIATE_TEST_SUITE_P(Cases, NavSample,
                         ::testing::Values(SampleCase{"OnTheFloor", Vec3(-6, 0, 3), 1, true, Vec3(-6, 0, 3)},
                                           SampleCase{"AboveTheFloor", Vec3(-6, 1.5f, 3), 2, true, Vec3(-6, 0, 3)},
                                           // The yard ends at x = 15; walkable stops a radius short,
                                           // rounded up to whole cells (3 x 0.2 m) and a cell more for the outline.
                                           SampleCase{"PastTheEdge", Vec3(16, 0, 0), 3, true, Vec3(14.3f, 0, 0)},
                                           SampleCase{"PastTheEdgeOutOfReach", Vec3(16, 0, 0), 1, false, {}},
                                           SampleCase{"FarAway", Vec3(0, 0, 80), 10, false, {}},
                                           SampleCase{"NoReach", Vec3(-6, 0, 3), 0, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// True means blocked here, the opposite sense to `samplePosition`, where true is success.
TEST_F(NavQuery, RaycastStopsAtTheWallAndPassesThroughTheGap) {
  nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  NavMeshHit hit;
  ASSERT_TRUE(nav.raycast(Vec3(-5, 0, 0), Vec3(5, 0, 0), hit));
  EXPECT_TRUE(hit.hit);
  EXPECT_NEAR(hit.position.x, -1.f, 0.3);  // half the wall plus the agent's radius
  EXPECT_NEAR(hit.position.z, 0, 0.05);
  EXPECT_NEAR(hit.distance, 4.f, 0.3);
  EXPECT_LT(hit.normal.x, -0.9f) << "the normal faces back toward the start";

  // At z = 7.5 the ray passes between the wall's end at 5 and the yard's edge at 10, clear of both
  // by more than the radius. The reused `hit` must be overwritten, with the ray's end as its
  // position.
  EXPECT_FALSE(nav.raycast(Vec3(-5, 0, 7.5f), Vec3(5, 0, 7.5f), hit));
  EXPECT_FALSE(hit.hit);
  EXPECT_NEAR(hit.position.x, 5, 0.05);
  EXPECT_NEAR(hit.distance, 10, 0.05);

  EXPECT_TRUE(nav.raycast(Vec3(0, 0, 60), Vec3(5, 0, 60), hit)) << "a start off every mesh is blocked";
  EXPECT_EQ(hit.distance, 0);
}

TEST_F(NavQuery, SeveralMeshesAtOnceAndRemovingThem) {
  uint32_t a = nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0));
  // The yard is 30 m wide, so this copy covers x 85 to 115 and cannot overlap the first.
  uint32_t b = nav.add(wallYard(), Vec3(100, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  ASSERT_NE(a, b);
  NavMeshHit ha, hb;
  ASSERT_TRUE(nav.samplePosition(Vec3(-10, 0, 0), ha, 1));
  ASSERT_TRUE(nav.samplePosition(Vec3(90, 0, 0), hb, 1));
  EXPECT_EQ(ha.navMesh, a);
  EXPECT_EQ(hb.navMesh, b);
  NavMeshPath path;
  EXPECT_FALSE(nav.calculatePath(Vec3(-10, 0, 0), Vec3(90, 0, 0), path)) << "paths stay on one mesh";
  EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);

  EXPECT_TRUE(nav.remove(a));
  EXPECT_FALSE(nav.remove(a));
  EXPECT_FALSE(nav.samplePosition(Vec3(-10, 0, 0), ha, 1));
  EXPECT_TRUE(nav.samplePosition(Vec3(90, 0, 0), hb, 1));

  // A mesh bound to an object goes with it.
  GameObject* arena = GameObject::create("Arena");
  // Takes the place the removed mesh had at the origin, so the count of 2 below is this one and
  // `b`.
  uint32_t c = nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0), arena);
  ASSERT_NE(c, 0u);
  world.step(1.0 / 60);
  EXPECT_EQ(nav.navMeshCount(), 2u);
  destroy(arena);
  world.step(1.0 / 60);
  world.step(1.0 / 60);
  EXPECT_EQ(nav.navMeshCount(), 1u);
  EXPECT_EQ(nav.placed(c), nullptr);
}

TEST_F(NavQuery, UnreachableTargetGivesAPartialPathToTheNearestPoint) {
  nav.add(islands(), Vec3(0), Quat(1, 0, 0, 0));
  NavMeshPath path;
  // A partial path still returns true, so callers must read the status to learn whether the target
  // was reached. The near floor ends at x = -3, and the radius of 0.5 brings the path's end to
  // about -3.5.
  ASSERT_TRUE(nav.calculatePath(Vec3(-8, 0, 0), Vec3(8, 0, 0), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
  // It ends on the near island's edge facing the far one.
  EXPECT_NEAR(path.corners.back().x, -3.5f, 0.5);
  EXPECT_NEAR(path.corners.back().z, 0, 0.3);
}

TEST(NavQueryWithoutWorld, AnswersNothing) {
  NavMeshHit hit;
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::samplePosition(Vec3(0), hit, 5));
  EXPECT_FALSE(NavMesh::calculatePath(Vec3(0), Vec3(1, 0, 0), path));
  // Without a world the ray counts as blocked, just like a start off every mesh.
  EXPECT_TRUE(NavMesh::raycast(Vec3(0), Vec3(1, 0, 0), hit));
  Log::Capture log;
  Log::setQuiet(true);
  EXPECT_EQ(NavMesh::addNavMeshData(wallYard()), 0u);
  // The quiet setting is static and outlives this test, so it is switched back before the checks
  // go on.
  Log::setQuiet(false);
  EXPECT_TRUE(log.contains(LogLevel::Error, "no running world"));
}

}  // namespace
