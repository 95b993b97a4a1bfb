// Baking: what ends up walkable, tiled bakes, and input the baker refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixtures.h"
#include "engine/nav/NavMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace nav_test;
using testing_support::testConfig;

namespace {

// A fresh world for each test, so meshes added by one are not seen by another. The world must stay
// declared before nav, because members are initialised in that order and nav refers to a system
// the world owns.
class NavBuild : public ::testing::Test {
 protected:
  World world{testConfig()};
  NavMeshSystem& nav = *world.system<NavMeshSystem>();
};

TEST_F(NavBuild, WallSplitsTheFloorAndThePathGoesRoundIt) {
  ASSERT_NE(nav.add(wallYard(), Vec3(0), Quat(1, 0, 0, 0)), 0u);
  NavMeshPath path;
  ASSERT_TRUE(nav.calculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), path));
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // A straight path has two corners, its start and end, so a third shows that it turns.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -10, 0.1);
  EXPECT_NEAR(path.corners.back().x, 10, 0.1);
  // Straight across is 20 m; round the north end of the wall, a radius
  // clear of it, 2 * sqrt(9^2 + 5.5^2) + 2 = 23.1 m.
  EXPECT_GT(path.length(), 22.5f);
  // The upper limit refuses a path that wanders, as the lower one refuses a path that cuts the
  // corner.
  EXPECT_LT(path.length(), 24.f);
  // Legs are tested as well as corners, since two corners can both be clear while the line between
  // them cuts the wall.
  for (size_t i = 1; i < path.corners.size(); ++i)
    EXPECT_FALSE(crossesWall(path.corners[i - 1], path.corners[i])) << "segment " << i;
  // Corners keep the agent's radius from the wall's end.
  for (auto& c : path.corners) EXPECT_FALSE(inWall(c, 0.4f)) << c.x << "," << c.z;
}

TEST_F(NavBuild, NeitherInsideNorOnTopOfASolidBoxIsWalkable) {
  NavMeshGeometry g;
  g.addGround(Vec3(0), Vec2(20, 20));
  // Centred at half its height, the box stands on the floor, covering -2 to 2 in x and z with its
  // top at y = 3.
  g.addBox(Vec3(0, 1.5f, 0), Vec3(4, 3, 4));
  // A kerb agents may step onto.
  g.addBox(Vec3(6, 0.15f, 6), Vec3(3, 0.3f, 3), 0, true);
  auto data = bake(g);
  ASSERT_TRUE(data);
  nav.add(*data, Vec3(0), Quat(1, 0, 0, 0));

  NavMeshHit hit;
  // The query starts inside the box, and a reach of 5 is enough to get out on any side. For a
  // square about the origin, the larger of |x| and |z| tells how far out the point is; it must be
  // at least 2.25, the half width plus the radius, less 0.25 of slack for cell rounding.
  ASSERT_TRUE(nav.samplePosition(Vec3(0, 0, 0.5f), hit, 5));
  // The nearest walkable point is outside the box by the agent's radius.
  float outside = std::max(std::abs(hit.position.x), std::abs(hit.position.z));
  EXPECT_GE(outside, 2.f + 0.5f - 0.25f);
  EXPECT_NEAR(hit.position.y, 0, 0.05) << "on the floor, not a cell above it";
  // The floor is 3 m below and the reach only 0.6, so a hit could only be the top of the box.
  EXPECT_FALSE(nav.samplePosition(Vec3(0, 3, 0), hit, 0.6f)) << "top of the box at " << hit.position.y;

  ASSERT_TRUE(nav.samplePosition(Vec3(6, 0.3f, 6), hit, 0.3f));
  EXPECT_GT(hit.position.y, 0.2f) << "on the kerb, not the floor";
}

TEST_F(NavBuild, TiledBakeIsStitchedIntoOneMesh) {
  auto s = fineSettings();
  // Tile size counts cells, not metres: 32 cells of 0.2 m make 6.4 m.
  s.tileSize = 32;  // 6.4 m tiles: the yard takes five by four
  auto tiled = bake(wallYardGeometry(), s);
  ASSERT_TRUE(tiled);
  EXPECT_GT(tiled->tiles.size(), 10u);
  nav.add(*tiled, Vec3(0), Quat(1, 0, 0, 0));
  NavMeshPath path;
  ASSERT_TRUE(nav.calculatePath(Vec3(-10, 0, -8), Vec3(10, 0, -8), path));
  // The route crosses several tiles, so it can only be complete if their edges were linked.
  EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
  // Same detour as the one-tile bake: up to the gap and back down.
  EXPECT_GT(path.length(), 2 * std::sqrt(10.f * 10.f + 13.f * 13.f) - 1.f);
  // From z = -8 to the wall's end at z = 5 is 13 m, and the wall is 10 m across from either start
  // or goal: 2 * sqrt(10^2 + 13^2) = 32.8 m, less 1 m of slack. Straight across would be 20 m.
  for (size_t i = 1; i < path.corners.size(); ++i) EXPECT_FALSE(crossesWall(path.corners[i - 1], path.corners[i]));
}

// One way to break a bake that would otherwise work. The spoil function changes the geometry or
// settings in place, and error is a part of the message expected.
struct BadBake {
  const char* name;
  std::function<void(NavMeshGeometry&, NavMeshBuildSettings&)> spoil;
  const char* error;
};

class NavBuildRejects : public ::testing::TestWithParam<BadBake> {};

TEST_P(NavBuildRejects, WithAReason) {
  NavMeshGeometry g;
  g.addGround(Vec3(0), Vec2(10, 10));
  NavMeshBuildSettings s = fineSettings();
  // Spoiled last, so that the case's one change is the only reason for the refusal.
  GetParam().spoil(g, s);
  std::string error;
  EXPECT_FALSE(buildNavMesh(g, s, error));
  EXPECT_THAT(error, ::testing::HasSubstr(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavBuildRejects,
    ::testing::Values(
        BadBake{"NoTriangles", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g = {}; }, "no triangles"},
        BadBake{"ZeroCellSize", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.cellSize = 0; }, "positive"},
        BadBake{"TwoVertsPerPoly", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.vertsPerPoly = 2; }, "vertsPerPoly"},
        BadBake{"TinyTiles", [](NavMeshGeometry&, NavMeshBuildSettings& s) { s.tileSize = 5; }, "tileSize"},
        BadBake{"NaNVertex", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.vertices[0].y = std::nanf(""); }, "finite"},
        BadBake{"IndexOutOfRange", [](NavMeshGeometry& g, NavMeshBuildSettings&) { g.indices[1] = 99; }, "out of range"},
        BadBake{"OnlyWalls",
                [](NavMeshGeometry& g, NavMeshBuildSettings&) {
                  // The good floor is dropped first, or it would still be walkable. The triangle
                  // that replaces it lies wholly in the plane z = 0, so it stands upright.
                  g = {};
                  g.addTriangle(Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(5, 0, 0));
                },
                "nothing is walkable"},
        BadBake{"FloorSmallerThanTheAgent",
                [](NavMeshGeometry& g, NavMeshBuildSettings& s) {
                  g = {};
                  g.addGround(Vec3(0), Vec2(0.6f, 0.6f));
                  // No point of a 0.6 m square is more than 0.3 m from an edge, so keeping a
                  // radius of 1 m from the edges leaves nothing.
                  s.agentRadius = 1;
                },
                "nothing is walkable"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
