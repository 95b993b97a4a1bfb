// Arena files: parsing, the seeded scatter, the baker's checks and
// the navbake tool itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "NavFixtures.h"
#include "arenalayout/ArenaLayout.h"
#include "engine/nav/NavMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace arenas;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Takes arena text through each stage: parsing into an ArenaLayout of boxes and paths, baking the
// layout's geometry into a nav mesh, checking waypoints against that mesh, and running the navbake
// executable on files in a temporary directory. The helper here serves the cases whose text should
// parse. A failure in it is recorded without stopping the test, and the layout is returned as far
// as it was filled, so callers assert the box count before indexing. Cases that expect a refusal
// call parseArenaLayout themselves.
ArenaLayout parse(const std::string& text) {
  ArenaLayout layout;
  std::string error;
  EXPECT_TRUE(parseArenaLayout(json::parse(text), layout, error)) << error;
  return layout;
}

TEST(ArenaLayout, WallsBecomeTurnedBoxesAlongTheirLine) {
  ArenaLayout a = parse(R"({"navMesh": "A/m", "size": [40, 30],
    "walls": [{"from": [0, 0], "to": [10, 0], "height": 2, "thickness": 1}],
    "obstacles": [{"center": [5, 8], "size": [2, 3, 2]}, {"center": [-5, 1, 8], "size": [2, 2, 2], "yaw": 30}]})");
  // Walls come before obstacles in the box list and obstacles keep their file order, so index 0 is
  // the wall and 1 and 2 are the obstacles. Without a "boundary" key no further boxes are
  // expected.
  ASSERT_EQ(a.boxes.size(), 3u);
  NavMeshGeometry wall;
  wall.addBox(a.boxes[0].center, a.boxes[0].size, a.boxes[0].yaw);
  for (auto& v : wall.vertices) {
    // Clamping returns the value unchanged only inside the range, so the difference is how far a
    // corner sticks out. With thickness 1 the box may reach 0.5 to either side of its line and 0.5
    // past each end: x from -0.5 to 10.5.
    EXPECT_NEAR(std::clamp(v.x, -0.5f, 10.5f), v.x, 1e-4);
    EXPECT_NEAR(std::clamp(v.z, -0.5f, 0.5f), v.z, 1e-4);
    EXPECT_NEAR(std::clamp(v.y, 0.f, 2.f), v.y, 1e-4);
  }
  // A centre of two numbers is x and z, and the height follows from the size: 3 / 2 = 1.5. The
  // three-number centre below is kept as written.
  EXPECT_EQ(a.boxes[1].center, Vec3(5, 1.5f, 8)) << "stands on the floor";
  EXPECT_EQ(a.boxes[2].center, Vec3(-5, 1, 8));
  EXPECT_EQ(a.boxes[2].yaw, 30);
}

TEST(ArenaLayout, ScatterIsTheSameEveryTimeAndKeepsClearOfWaypoints) {
  const char* text = R"({"navMesh": "A/m", "size": [100, 100],
    "paths": [{"name": "0", "points": [[0, 0], [20, 20], [-30, 10]]}],
    "scatter": {"count": 40, "seed": 3, "minSize": [2, 1, 2], "maxSize": [4, 2, 4], "clearance": 3}})";
  ArenaLayout a = parse(text), b = parse(text);
  ASSERT_EQ(a.boxes.size(), 40u);
  for (size_t i = 0; i < a.boxes.size(); ++i) {
    EXPECT_EQ(a.boxes[i].center, b.boxes[i].center);
    EXPECT_EQ(a.boxes[i].size, b.boxes[i].size);
    for (auto& p : a.paths[0].points) {
      const auto& box = a.boxes[i];
      // Half the footprint's diagonal, the radius of a circle that holds the box however it is
      // turned. A 4 by 4 box gives about 2.83, so with clearance 3 its centre must be at least
      // 5.83 from each waypoint.
      float r = 0.5f * std::sqrt(box.size.x * box.size.x + box.size.z * box.size.z);
      EXPECT_GE(glm::distance(Vec2(box.center.x, box.center.z), Vec2(p.x, p.z)), r + 3 - 1e-3);
    }
  }
  ArenaLayout other = parse(R"({"navMesh": "A/m", "size": [100, 100], "scatter": {"count": 40, "seed": 4}})");
  EXPECT_NE(other.boxes[0].center, a.boxes[0].center) << "another seed, another arena";
}

// One refused arena. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; the error is a fragment the message must contain, not the whole
// message.
struct BadLayout {
  const char* name;
  const char* text;
  const char* error;
};

class ArenaLayoutRejects : public ::testing::TestWithParam<BadLayout> {};

// The text must still be well-formed JSON, since json::parse throws on a syntax error before the
// layout parser is reached.
TEST_P(ArenaLayoutRejects, NamingTheKey) {
  ArenaLayout layout;
  std::string error;
  EXPECT_FALSE(parseArenaLayout(json::parse(GetParam().text), layout, error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// Entries in lists are named by zero-based index, so the second of two paths with one name is
// reported as paths[1].
INSTANTIATE_TEST_SUITE_P(
    Cases, ArenaLayoutRejects,
    ::testing::Values(
        BadLayout{"NotAnObject", "[1]", "expected an object"}, BadLayout{"NoMeshPath", R"({"size": [10, 10]})", "navMesh"},
        BadLayout{"NegativeSize", R"({"navMesh": "m", "size": [10, -1]})", "size"},
        BadLayout{"UnknownKey", R"({"navMesh": "m", "size": [10, 10], "sise": 1})", "unknown key 'sise'"},
        BadLayout{"WallWithOneEnd", R"({"navMesh": "m", "size": [10, 10], "walls": [{"from": [1, 1], "to": [1, 1]}]})",
                  "walls[0]"},
        BadLayout{"FlatObstacle", R"({"navMesh": "m", "size": [10, 10], "obstacles": [{"center": [0, 0], "size": [1, 0, 1]}]})",
                  "obstacles[0].size"},
        BadLayout{"PathWithoutPoints", R"({"navMesh": "m", "size": [10, 10], "paths": [{"name": "0", "points": []}]})",
                  "paths[0].points"},
        BadLayout{
            "TwoPathsOneName",
            R"({"navMesh": "m", "size": [10, 10], "paths": [{"name": "0", "points": [[0, 0]]}, {"name": "0", "points": [[1, 1]]}]})",
            "paths[1].name"},
        BadLayout{"TooCrowded", R"({"navMesh": "m", "size": [20, 20], "scatter": {"count": 500}})", "room for only"},
        BadLayout{"TileSizeNotWhole", R"({"navMesh": "m", "size": [10, 10], "bake": {"tileSize": 1.5}})", "bake.tileSize"},
        BadLayout{"PrefabNotAPath", R"({"navMesh": "m", "prefab": 3, "size": [10, 10]})", "prefab"},
        BadLayout{"LookOfAnUnknownPart", R"({"navMesh": "m", "size": [10, 10], "look": {"roof": "Materials/A"}})",
                  "unknown key 'roof'"},
        BadLayout{"LookWithoutAMaterial", R"({"navMesh": "m", "size": [10, 10], "look": {"floor": ""}})", "look.floor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArenaLayout, BakeChecksCatchBadWaypoints) {
  // An empty error marks a layout that must pass the check.
  struct Case {
    const char* name;
    const char* paths;
    const char* error;
  };
  // The block covers -2 to 2 on both axes, so (0, 0) lies inside it. The point (0, 9) has floor
  // under it, but three walls and the arena's north edge at z = 12 shut it in: it is on the mesh
  // yet cut off from the first path.
  for (auto& c : std::vector<Case>{
           {"fine", R"([{"name": "0", "points": [[-8, -5], [8, -5], [8, 5]]}])", ""},
           {"inside the block", R"([{"name": "0", "points": [[-8, -5], [0, 0]]}])", "waypoint 1 is not on the nav mesh"},
           {"behind the wall", R"([{"name": "0", "points": [[-8, -5]]}, {"name": "1", "points": [[0, 9]]}])",
            "path '1' waypoint 0 cannot be reached"}}) {
    // A yard with a solid block in the middle and a closed room in the north.
    std::string text = std::string(R"({"navMesh": "A/m", "size": [24, 24],
      "obstacles": [{"center": [0, 0], "size": [4, 3, 4]}],
      "walls": [{"from": [-4, 6], "to": [4, 6]}, {"from": [4, 6], "to": [4, 12]}, {"from": [-4, 6], "to": [-4, 12]}],
      "boundary": {"height": 3}, "paths": )") +
                       c.paths + "}";
    ArenaLayout layout = parse(text);
    std::string error;
    auto mesh = buildNavMesh(layout.geometry(), layout.settings, error);
    ASSERT_TRUE(mesh) << error;
    bool ok = checkArenaPaths(layout, *mesh, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.name << ": " << error;
    // A case that passes when it should fail is already reported above, so the message is compared
    // only after a refusal.
    if (!ok) {
      EXPECT_THAT(error, HasSubstr(c.error)) << c.name;
    }
  }
}

TEST(Navbake, WritesTheMeshAndWaypointPrefabAndStopsOnABrokenArena) {
  testing_support::TempDir dir;
  {
    // Both streams live in this inner block so that they are flushed and closed before the tool
    // reads the files.
    std::ofstream good(dir.path / "good.json");
    good << R"({"navMesh": "T/0/navmesh", "waypoints": "T/0/waypoints", "size": [20, 20],
      "paths": [{"name": "0", "points": [[-5, -5], [5, 5]]}, {"name": "1", "points": [[5, -5]]}]})";
    std::ofstream bad(dir.path / "bad.json");
    // A 20 by 20 arena reaches only 10 from its centre, which leaves (50, 50) far off the mesh.
    bad << R"({"navMesh": "T/1/navmesh", "size": [20, 20], "paths": [{"name": "0", "points": [[50, 50]]}]})";
  }
  const std::string tool = std::string(EXCAVATOR_BINARY_DIR) + "/navbake";
  const auto out = dir.path / "out";
  std::string cmd = tool + " --out " + out.string() + " --stamp " + (dir.path / "stamp").string() + " " +
                    (dir.path / "good.json").string() + " > " + (dir.path / "log").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string error;
  // Output paths are the layout's own paths under the --out directory, with .bin added for the
  // mesh and .json for the waypoints.
  auto mesh = NavMeshData::load(out / "T/0/navmesh.bin", error);
  ASSERT_TRUE(mesh) << error;
  EXPECT_GT(mesh->polygonCount(), 0);
  std::ifstream prefabFile(out / "T/0/waypoints.json");
  json prefab = json::parse(prefabFile);
  EXPECT_EQ(prefab["name"], "waypoints");
  ASSERT_EQ(prefab["children"].size(), 2u);
  // Children follow the order of the paths in the file, and each has one child per waypoint: two
  // for path "0".
  EXPECT_EQ(prefab["children"][1]["components"][0]["pathName"], "1");
  EXPECT_EQ(prefab["children"][0]["children"].size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "stamp"));

  // The redirect truncates the log, so the text read below comes from this run alone.
  cmd = tool + " --out " + out.string() + " " + (dir.path / "bad.json").string() + " > " + (dir.path / "log").string() + " 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  std::ifstream log(dir.path / "log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_THAT(text, HasSubstr("bad.json"));
  EXPECT_THAT(text, HasSubstr("not on the nav mesh"));
  // A refused arena must leave no mesh behind that a later load could pick up.
  EXPECT_FALSE(std::filesystem::exists(out / "T/1/navmesh.bin"));
}

}  // namespace
