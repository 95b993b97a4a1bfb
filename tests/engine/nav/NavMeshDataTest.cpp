// The nav mesh file: a round trip keeps the mesh, damaged files are refused
// before Detour can read outside them, and meshes load as resources by path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>

#include "NavFixtures.h"
#include "engine/nav/NavMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace nav_test;
using testing_support::testConfig;

namespace {

TEST(NavMeshFile, RoundTripKeepsTheMesh) {
  const NavMeshData& original = wallYard();
  auto bytes = original.serialize();
  std::string error;
  auto copy = NavMeshData::deserialize(bytes.data(), bytes.size(), error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->origin, original.origin);
  EXPECT_EQ(copy->agentRadius, original.agentRadius);
  EXPECT_EQ(copy->heightOffset, original.heightOffset);
  EXPECT_EQ(copy->boundsMax, original.boundsMax);
  ASSERT_EQ(copy->tiles.size(), original.tiles.size());
  for (size_t i = 0; i < copy->tiles.size(); ++i) EXPECT_EQ(copy->tiles[i].bytes, original.tiles[i].bytes);

  World world{testConfig()};
  auto& nav = *world.system<NavMeshSystem>();
  uint32_t a = nav.add(original, Vec3(0), Quat(1, 0, 0, 0));
  NavMeshPath before, after;
  ASSERT_TRUE(nav.calculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), before));
  nav.remove(a);
  nav.add(*copy, Vec3(0), Quat(1, 0, 0, 0));
  ASSERT_TRUE(nav.calculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), after));
  EXPECT_EQ(before.corners, after.corners);
}

// Offsets into a one-tile file: the file header is 80 bytes (tile count
// last, at 76), then the tile's x, y and size, then the tile (Detour's
// header first, then vertices, then polygons).
constexpr size_t kTileCount = 76;
constexpr size_t kTileStart = 80 + 12;

struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  const char* error;
};

class NavMeshFileRejects : public ::testing::TestWithParam<Damage> {};

TEST_P(NavMeshFileRejects, Damage) {
  auto bytes = wallYard().serialize();
  ASSERT_EQ(wallYard().tiles.size(), 1u);
  GetParam().apply(bytes);
  std::string error;
  EXPECT_FALSE(NavMeshData::deserialize(bytes.data(), bytes.size(), error));
  EXPECT_THAT(error, ::testing::HasSubstr(GetParam().error));
}

template <class T>
void poke(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}

// Where the first polygon's first vertex index sits.
size_t firstPolygonVertex() {
  int vertCount = 0;
  std::memcpy(&vertCount, wallYard().tiles[0].bytes.data() + 7 * 4, 4);
  size_t header = 100;                                      // Detour's tile header, rounded to 4 bytes
  return kTileStart + header + size_t(vertCount) * 12 + 4;  // skip firstLink
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshFileRejects,
    ::testing::Values(
        Damage{"Empty", [](auto& b) { b.clear(); }, "not a nav mesh file"},
        Damage{"BadMagic", [](auto& b) { b[0] = 'Y'; }, "not a nav mesh file"},
        Damage{"OtherVersion", [](auto& b) { poke<uint32_t>(b, 4, 2); }, "version 2"},
        Damage{"CutInTheHeader", [](auto& b) { b.resize(40); }, "truncated"},
        Damage{"CutInTheTile", [](auto& b) { b.resize(b.size() - 10); }, "truncated"},
        Damage{"TrailingByte", [](auto& b) { b.push_back(0); }, "trailing"},
        Damage{"HugeTileCount", [](auto& b) { poke<uint32_t>(b, kTileCount, 0xffffffffu); }, "truncated"},
        Damage{"NoTileBudget", [](auto& b) { poke<int32_t>(b, 28, 0); }, "limits"},
        Damage{"TileCoordinatesDisagree", [](auto& b) { poke<int32_t>(b, kTileCount + 4, 3); }, "coordinates"},
        Damage{"PolygonCountOverBudget", [](auto& b) { poke<int32_t>(b, kTileStart + 6 * 4, 100000); }, "more polygons"},
        Damage{"DetailCountLies",
               [](auto& b) {
                 int32_t tris = 0;
                 std::memcpy(&tris, b.data() + kTileStart + 11 * 4, 4);
                 poke<int32_t>(b, kTileStart + 11 * 4, tris + 1);
               },
               "does not match its header"},
        Damage{"VertexIndexOutOfRange", [](auto& b) { poke<uint16_t>(b, firstPolygonVertex(), 60000); }, "vertex out of range"},
        Damage{"NotDetourData", [](auto& b) { poke<int32_t>(b, kTileStart, 0x1234); }, "not Detour data"}),
    [](const auto& info) { return std::string(info.param.name); });

// Random damage anywhere in the file is either refused or leaves a mesh that
// Detour can place and query without reading outside it (run it under the
// address sanitizer to see the difference).
TEST(NavMeshFile, RandomDamageIsRefusedOrHarmless) {
  const auto clean = wallYard().serialize();
  World world{testConfig()};
  auto& nav = *world.system<NavMeshSystem>();
  std::mt19937 rng(1234);
  int refused = 0;
  for (int round = 0; round < 400; ++round) {
    auto bytes = clean;
    int flips = 1 + int(rng() % 4);
    for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] ^= uint8_t(1u << (rng() % 8));
    std::string error;
    auto data = NavMeshData::deserialize(bytes.data(), bytes.size(), error);
    if (!data) {
      ++refused;
      EXPECT_FALSE(error.empty());
      continue;
    }
    uint32_t id = nav.add(*data, Vec3(0), Quat(1, 0, 0, 0));
    if (!id) continue;
    NavMeshPath path;
    NavMeshHit hit;
    nav.calculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0), path);
    nav.samplePosition(Vec3(3, 0, 3), hit, 4);
    nav.raycast(Vec3(-5, 0, 0), Vec3(5, 0, 0), hit);
    nav.remove(id);
  }
  EXPECT_GT(refused, 0);
}

TEST(NavMeshFile, LoadsAsAResourceAndBadFilesAreLogged) {
  testing_support::TempDir content;
  std::filesystem::create_directories(content.path / "resources" / "Arena");
  std::string error;
  ASSERT_TRUE(wallYard().save(content.path / "resources" / "Arena" / "yard.bin", error)) << error;
  {
    std::ofstream junk(content.path / "resources" / "Arena" / "junk.bin", std::ios::binary);
    junk << "XNAV not really";
  }
  World world{testConfig({}, content.path)};
  Log::Capture log;
  auto yard = Resources::load<NavMeshData>("Arena/yard");
  ASSERT_TRUE(yard);
  EXPECT_EQ(yard->polygonCount(), wallYard().polygonCount());
  EXPECT_EQ(Resources::load<NavMeshData>("Arena/junk"), nullptr);
  EXPECT_TRUE(log.contains(LogLevel::Error, "Arena/junk"));
  // A placed mesh is a copy: placing the loaded data twice gives two meshes.
  EXPECT_NE(NavMesh::addNavMeshData(*yard), 0u);
  EXPECT_NE(NavMesh::addNavMeshData(*yard, Vec3(100, 0, 0)), 0u);
  EXPECT_EQ(world.system<NavMeshSystem>()->navMeshCount(), 2u);
}

}  // namespace
