// The arena's geometry prefab: what the baker writes, and the shipped arena
// instantiated in a real world beside its baked nav mesh, where colliders
// and mesh must describe the same floor, walls and obstacles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "arenalayout/ArenaLayout.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace arenas;
using nlohmann::json;
using testing_support::testConfig;

namespace {

constexpr double kDt = 1.0 / 60.0;
const std::filesystem::path kArenaFile = std::filesystem::path(EXCAVATOR_CONTENT_DIR) / "arenas" / "ZPK_0_0.json";

json readJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ArenaLayout parseFile(const std::filesystem::path& file) {
  ArenaLayout layout;
  std::string error;
  EXPECT_TRUE(parseArenaLayout(readJson(file), layout, error)) << error;
  return layout;
}

// The eight corners of a box as the nav mesh baker builds them.
std::array<Vec3, 8> bakedCorners(const ArenaLayout::Box& b) {
  const Quat q = glm::angleAxis(glm::radians(b.yaw), Vec3(0, 1, 0));
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    Vec3 h = b.size * 0.5f;
    out[size_t(i)] = b.center + q * Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
  }
  return out;
}

// The same corners of a live box collider, in world space.
std::array<Vec3, 8> colliderCorners(const BoxCollider& c) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    Vec3 h = c.size() * 0.5f;
    out[size_t(i)] =
        c.transform().transformPoint(c.center() + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
  }
  return out;
}

// ---- the generated document, on a small arena ----

json componentOf(const json& obj, const std::string& type) {
  for (auto& c : obj.value("components", json::array()))
    if (c["type"] == type) return c;
  return nullptr;
}

TEST(ArenaPrefabDocument, WithoutALookOnlyCollidersWithALookMeshesOfTheSameSizeAndTrimsWithoutColliders) {
  const std::string base = R"("navMesh": "A/m", "prefab": "A/arena", "size": [40, 30], "boundary": {"height": 3},
    "walls": [{"from": [0, 0], "to": [10, 0], "height": 2}],
    "obstacles": [{"center": [5, 8], "size": [2, 3, 4], "yaw": 30}])";
  struct Case {
    const char* name;
    const char* look;
  };
  for (const Case& c : {Case{"no look", ""},
                        Case{"full look", R"(, "look": {"floor": "F", "block": "B", "wallTrim": "W", "obstacleTrim": "O"})"}}) {
    SCOPED_TRACE(c.name);
    ArenaLayout layout;
    std::string error;
    ASSERT_TRUE(parseArenaLayout(json::parse("{" + base + c.look + "}"), layout, error)) << error;
    json doc = json::parse(arenaPrefab(layout, "arena").dump());
    const bool looks = std::string(c.look).size() > 0;
    EXPECT_EQ(doc["name"], "arena");

    json floor = doc["children"][0];
    EXPECT_EQ(floor["name"], "Floor");
    EXPECT_EQ(componentOf(floor, "BoxCollider")["size"][0], layout.floorSize.x);
    EXPECT_EQ(componentOf(floor, "MeshRenderer").is_null(), !looks);

    std::map<std::string, size_t> groups;
    for (auto& g : doc["children"])
      if (g.contains("children")) groups[g["name"]] = g["children"].size();
    EXPECT_EQ(groups, (std::map<std::string, size_t>{{"Boundary", 4}, {"Walls", 1}, {"Obstacles", 1}}));

    for (auto& g : doc["children"]) {
      for (auto& box : g.value("children", json::array())) {
        SCOPED_TRACE(box["name"].get<std::string>());
        json collider = componentOf(box, "BoxCollider");
        ASSERT_FALSE(collider.is_null());
        EXPECT_FALSE(collider.contains("isTrigger")) << "solid";
        EXPECT_FALSE(box.contains("layer") || box.contains("tag")) << "Default layer, untagged";
        json filter = componentOf(box, "MeshFilter");
        ASSERT_EQ(filter.is_null(), !looks);
        if (!looks) {
          EXPECT_FALSE(box.contains("children"));
          continue;
        }
        EXPECT_EQ(filter["params"]["size"], collider["size"]) << "the drawn box is the solid one";
        ASSERT_EQ(box["children"].size(), 1u);
        json trim = box["children"][0];
        EXPECT_TRUE(componentOf(trim, "BoxCollider").is_null()) << "the trim is drawn only";
        EXPECT_EQ(componentOf(trim, "MeshRenderer")["materials"][0], g["name"] == "Obstacles" ? "O" : "W");
        EXPECT_GT(trim["transform"]["position"][1].get<float>(), collider["size"][1].get<float>() * 0.5f) << "on top";
      }
    }
  }
}

// ---- the shipped arena in a running world ----

// The arena prefab and its nav mesh placed together away from the origin
// and turned, as a level places them; every check goes through that frame.
class ShippedArena : public ::testing::Test {
 protected:
  void SetUp() override {
    layout = parseFile(kArenaFile);
    ASSERT_FALSE(layout.prefabPath.empty());
    auto prefab = Resources::load<Prefab>(layout.prefabPath);
    ASSERT_TRUE(prefab) << layout.prefabPath;
    arena = prefab->instantiate(at, turn);
    ASSERT_NE(arena, nullptr);
    auto mesh = Resources::load<NavMeshData>(layout.navMeshPath);
    ASSERT_TRUE(mesh);
    ASSERT_NE(NavMesh::addNavMeshData(*mesh, at, turn, arena), 0u);
    world.step(kDt);  // queries see the colliders from the first fixed step on
    for (auto* c : arena->getComponentsInChildren<BoxCollider>()) {
      if (c->gameObject()->name() == "Floor") {
        floor = c;
      } else {
        boxes.push_back(c);
      }
    }
    ASSERT_NE(floor, nullptr);
  }

  Vec3 toWorld(const Vec3& p) const { return arena->transform().transformPoint(p); }

  // The collider standing where a baked box stands, or null.
  BoxCollider* colliderAt(const Vec3& arenaPoint) const {
    for (auto* c : boxes)
      if (glm::distance(c->transform().position(), toWorld(arenaPoint)) < 1e-3f) return c;
    return nullptr;
  }

  World world{testConfig()};
  const Vec3 at{200, 0, -40};
  const Quat turn = math::fromEuler(Vec3(0, 30, 0));
  ArenaLayout layout;
  GameObject* arena = nullptr;
  BoxCollider* floor = nullptr;
  std::vector<BoxCollider*> boxes;
};

TEST_F(ShippedArena, EveryBakedBoxHasASolidColliderAtItsPlaceAndSize) {
  ASSERT_EQ(boxes.size(), layout.boxes.size()) << "one collider per box, nothing more";
  std::set<BoxCollider*> matched;
  for (size_t i = 0; i < layout.boxes.size(); ++i) {
    const auto& b = layout.boxes[i];
    SCOPED_TRACE("box " + std::to_string(i));
    BoxCollider* c = colliderAt(b.center);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(matched.insert(c).second) << "two boxes on one collider";
    auto want = bakedCorners(b);
    auto got = colliderCorners(*c);
    for (size_t k = 0; k < 8; ++k) EXPECT_LT(glm::distance(got[k], toWorld(want[k])), 1e-3f) << "corner " << k;
  }

  // The floor's top is the baked floor, reaching under the boundary walls.
  auto top = colliderCorners(*floor);
  for (int k : {2, 3, 6, 7}) EXPECT_NEAR(arena->transform().inverseTransformPoint(top[size_t(k)]).y, 0, 1e-3);
  EXPECT_NEAR(floor->size().x, layout.floorSize.x, 1e-4);
  EXPECT_NEAR(floor->size().z, layout.floorSize.y, 1e-4);

  // Static, solid, on a layer both kinds of trail and every raycast meet,
  // and carrying none of the tags riders react to.
  const int playerTrail = Layers::nameToLayer("PlayerTrailCollider"), enemyTrail = Layers::nameToLayer("EnemyTrailCollider");
  ASSERT_GE(playerTrail, 0);
  ASSERT_GE(enemyTrail, 0);
  boxes.push_back(floor);
  for (auto* c : boxes) {
    GameObject* g = c->gameObject();
    SCOPED_TRACE(g->transform().path());
    EXPECT_FALSE(c->isTrigger());
    EXPECT_EQ(c->attachedRigidbody(), nullptr);
    EXPECT_TRUE(Layers::kDefaultRaycastLayers & (1u << g->layer()));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(g->layer(), playerTrail));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(g->layer(), enemyTrail));
    for (const char* tag : {"Player", "Death", "DeathTrigger", "PlayerTrailCollider", "EnemyTrailCollider"})
      EXPECT_FALSE(g->compareTag(tag));
  }
}

// Read straight from the arena file, not through the parser: the obstacles
// and walls its author wrote are where the colliders stand.
TEST_F(ShippedArena, TheAuthoredObstaclesAndWallsAreWhereTheFileSays) {
  json doc = readJson(kArenaFile);
  ASSERT_FALSE(doc["obstacles"].empty());
  for (auto& o : doc["obstacles"]) {
    SCOPED_TRACE(o.dump());
    Vec3 size(o["size"][0].get<float>(), o["size"][1].get<float>(), o["size"][2].get<float>());
    Vec3 center(o["center"][0].get<float>(), size.y * 0.5f, o["center"][1].get<float>());
    BoxCollider* c = colliderAt(center);
    ASSERT_NE(c, nullptr);
    EXPECT_LT(glm::distance(c->size(), size), 1e-4f);
    // Its faces are turned by the file's yaw about the arena's up axis.
    Vec3 right = arena->transform().inverseTransformDirection(c->transform().right());
    EXPECT_NEAR(std::atan2(-right.z, right.x) * 180 / 3.14159265f, o.value("yaw", 0.f), 1e-2);
  }
  for (auto& w : doc["walls"]) {
    SCOPED_TRACE(w.dump());
    float h = w["height"].get<float>(), t = w["thickness"].get<float>();
    Vec3 from(w["from"][0].get<float>(), h * 0.5f, w["from"][1].get<float>());
    Vec3 to(w["to"][0].get<float>(), h * 0.5f, w["to"][1].get<float>());
    BoxCollider* c = colliderAt((from + to) * 0.5f);
    ASSERT_NE(c, nullptr);
    // Both ends lie inside it; a step past its side is outside.
    Vec3 side = glm::normalize(glm::cross(to - from, Vec3(0, 1, 0))) * (t * 0.5f + 0.1f);
    for (const Vec3& p : {from, to}) {
      EXPECT_THAT(Physics::overlapSphere(toWorld(p), 0.01f), ::testing::Contains(c));
      EXPECT_THAT(Physics::overlapSphere(toWorld(p + side), 0.01f), ::testing::Not(::testing::Contains(c)));
    }
  }
}

TEST_F(ShippedArena, ARayFromAboveEachBoxLandsOnItsTopAndTheMeshHasNoPointThere) {
  for (size_t i = 0; i < layout.boxes.size(); ++i) {
    const auto& b = layout.boxes[i];
    SCOPED_TRACE("box " + std::to_string(i));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(toWorld(Vec3(b.center.x, 50, b.center.z)), Vec3(0, -1, 0), &hit));
    EXPECT_EQ(hit.collider, colliderAt(b.center));
    EXPECT_NEAR(arena->transform().inverseTransformPoint(hit.point).y, b.center.y + b.size.y * 0.5f, 1e-3);
    // Agents keep their radius away from every face, so nothing of the
    // mesh lies within it of the box's middle.
    NavMeshHit onMesh;
    EXPECT_FALSE(NavMesh::samplePosition(toWorld(Vec3(b.center.x, 0, b.center.z)), onMesh, layout.settings.agentRadius))
        << "mesh point at " << onMesh.position.x << ", " << onMesh.position.z;
  }
}

TEST_F(ShippedArena, RandomMeshPointsAreClearOfEveryCollider) {
  std::mt19937 rng(20240611);
  const float hx = layout.size.x * 0.5f, hz = layout.size.y * 0.5f;
  std::uniform_real_distribution<float> ux(-hx, hx), uz(-hz, hz);
  // Agents keep their radius from walls, less a cell of rounding.
  const float clear = layout.settings.agentRadius - layout.settings.cellSize;
  int onMesh = 0;
  for (int i = 0; i < 3000; ++i) {
    NavMeshHit hit;
    if (!NavMesh::samplePosition(toWorld(Vec3(ux(rng), 0, uz(rng))), hit, 0.1f)) continue;
    ++onMesh;
    Vec3 p = arena->transform().inverseTransformPoint(hit.position);
    SCOPED_TRACE("mesh point " + std::to_string(p.x) + ", " + std::to_string(p.z));
    // Body height: only air around the agent.
    ASSERT_THAT(Physics::overlapSphere(toWorld(Vec3(p.x, clear + 0.05f, p.z)), clear), ::testing::IsEmpty());
    // And straight down there is the floor, no box.
    RaycastHit down;
    ASSERT_TRUE(Physics::raycast(toWorld(Vec3(p.x, 30, p.z)), Vec3(0, -1, 0), &down));
    ASSERT_EQ(down.collider, floor);
  }
  // Most of the arena is open floor: the sample really tested the mesh.
  EXPECT_GT(onMesh, 2000);
}

TEST_F(ShippedArena, APathBetweenFarCornersGoesRoundTheObstacles) {
  // Each diagonal runs straight through the pillar and two of the blocks.
  const float c = layout.size.x * 0.5f - 5;
  for (auto [from, to] : {std::pair{Vec3(-c, 0, -c), Vec3(c, 0, c)}, std::pair{Vec3(-c, 0, c), Vec3(c, 0, -c)}}) {
    SCOPED_TRACE(std::to_string(from.x) + ", " + std::to_string(from.z));
    RaycastHit blocked;
    ASSERT_TRUE(Physics::raycast(toWorld(from + Vec3(0, 1, 0)), toWorld(to) - toWorld(from), &blocked, glm::distance(from, to)))
        << "the straight line is blocked";
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::calculatePath(toWorld(from), toWorld(to), path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "it turns";
    EXPECT_GT(path.length(), glm::distance(from, to));
    // No leg of it passes through a collider at bike height.
    for (size_t i = 1; i < path.corners.size(); ++i) {
      Vec3 a = path.corners[i - 1] + Vec3(0, 1, 0), b = path.corners[i] + Vec3(0, 1, 0);
      RaycastHit hit;
      EXPECT_FALSE(Physics::raycast(a, b - a, &hit, glm::distance(a, b)))
          << "leg " << i << " hits " << (hit.collider ? hit.collider->gameObject()->transform().path() : "");
    }
  }
}

// ---- the arena prefab in a scene ----

// What a match loads: the baked geometry as one prefab, standing where its
// nav mesh and waypoints were baked.
TEST(ArenaPrefab, InstantiatesWithEveryBoxAndTheFloor) {
  World world{testConfig()};
  ASSERT_TRUE(world.loadSceneFromString(R"({"name": "T", "objects": [{"name": "Arena", "prefab": "ZPK/0_0/arena_0_0"}]})"));
  testing_support::stepFrames(world, 2);
  ArenaLayout layout = parseFile(kArenaFile);
  GameObject* arena = GameObject::find("Arena");
  ASSERT_NE(arena, nullptr);
  EXPECT_EQ(arena->getComponentsInChildren<BoxCollider>().size(), layout.boxes.size() + 1) << "the arena's boxes and its floor";
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(62, 30, 0), Vec3(0, -1, 0), &hit)) << "the start path's first waypoint stands on the floor";
  EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");
}

// ---- the build step ----

TEST(Navbake, RerunningOnTheShippedArenaWritesTheSameBytes) {
  testing_support::TempDir dir;
  const std::string tool = std::string(EXCAVATOR_BINARY_DIR) + "/navbake";
  for (const char* run : {"a", "b"}) {
    std::string cmd =
        tool + " --out " + (dir.path / run).string() + " " + kArenaFile.string() + " > " + (dir.path / "log").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << readBytes(dir.path / "log");
  }
  ArenaLayout layout = parseFile(kArenaFile);
  const auto built = std::filesystem::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources";
  for (const std::string& file : {layout.navMeshPath + ".bin", layout.waypointsPath + ".json", layout.prefabPath + ".json"}) {
    SCOPED_TRACE(file);
    std::string a = readBytes(dir.path / "a" / file);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == readBytes(dir.path / "b" / file)) << "a second run differs";
    EXPECT_TRUE(a == readBytes(built / file)) << "the build's copy is not what the tool makes now";
  }
}

}  // namespace
