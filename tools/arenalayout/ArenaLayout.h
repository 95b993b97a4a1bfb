#pragma once
// An arena file (content/arenas/*.json): its floor, boundary,
// walls, obstacles and named waypoint paths. tools/navbake bakes each one
// into a nav mesh resource, a waypoint prefab and a prefab of the arena's
// geometry at build time; the game loads only what it wrote.
//
//   {
//     "navMesh": "ZPK/0_0/navmesh_0_0",          resource path of the baked mesh
//     "waypoints": "ZPK/0_0/waypoints_0_0",      resource path of the waypoint prefab (optional)
//     "prefab": "ZPK/0_0/arena_0_0",             resource path of the geometry prefab (optional)
//     "look": {"floor": "Materials/A", "block": "Materials/B",
//              "wallTrim": "Materials/C", "obstacleTrim": "Materials/D"},   materials of the prefab (optional)
//     "size": [120, 120],                         floor extent along x and z, centred on the origin
//     "boundary": {"height": 4, "thickness": 1},  walls round the floor (optional)
//     "walls": [{"from": [x, z], "to": [x, z], "height": 3, "thickness": 1}],
//     "obstacles": [{"center": [x, z], "size": [sx, sy, sz], "yaw": 30, "walkableTop": false}],
//     "scatter": {"count": 300, "seed": 7, "minSize": [2, 2, 2], "maxSize": [8, 4, 8], "clearance": 6},
//     "paths": [{"name": "0", "loop": true, "points": [[x, z], [x, y, z]]}],
//     "agent": {"radius": 1, "height": 2, "maxClimb": 0.5, "maxSlope": 45},
//     "bake": {"cellSize": 0.3, "cellHeight": 0.2, "tileSize": 0}
//   }
//
// Obstacles stand on the floor (y = 0) unless a centre with three numbers
// says otherwise. Scattered boxes are placed by a seeded generator of our own,
// so every platform bakes the same arena; they keep `clearance` away from
// every waypoint and from each other.
//
// In the geometry prefab, a part of the look left out is built without a
// mesh (its collider only); trims are glowing caps on top of the boxes,
// drawn only, with no collider.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/nav/NavMeshBuilder.h"

namespace arenas {

using engine::Vec2;
using engine::Vec3;

struct ArenaLayout {
  // Where a box came from: the boundary round the floor, a "walls" line,
  // a hand-placed obstacle or the seeded scatter.
  enum class Kind { Boundary, Wall, Obstacle, Scatter };
  struct Box {
    Kind kind = Kind::Obstacle;
    Vec3 center{0.f};
    Vec3 size{1.f};
    float yaw = 0;
    bool walkableTop = false;
  };
  struct Path {
    std::string name;
    bool loop = true;
    std::vector<Vec3> points;
  };

  // Materials of the geometry prefab; empty ones are left out.
  struct Look {
    std::string floor, block, wallTrim, obstacleTrim;
  };

  // The seeded scatter the file asks for (count 0: none).
  struct Scatter {
    int count = 0;
    uint64_t seed = 1;
    Vec3 minSize{2.f, 2.f, 2.f};
    Vec3 maxSize{6.f, 3.f, 6.f};
    float clearance = 4;
  };

  std::string navMeshPath;
  std::string waypointsPath;
  std::string prefabPath;
  Look look;
  Vec2 size{0.f};
  // The floor baked: `size`, reaching under the boundary walls when there are any.
  Vec2 floorSize{0.f};
  std::vector<Box> boxes;  // boundary, walls, obstacles and scattered boxes
  std::vector<Path> paths;
  Scatter scatter;
  engine::NavMeshBuildSettings settings;

  engine::NavMeshGeometry geometry() const;
};

// Reads an arena file: everything but the scattered boxes. False and a
// message naming the offending key when the file is malformed (missing size,
// wrong types, negative extents, empty paths).
bool readArenaLayout(const nlohmann::json& doc, ArenaLayout& out, std::string& error);
// Places the scatter's boxes after the others, clear of the waypoints. False
// when the floor has no room for all of them.
bool scatterBoxes(ArenaLayout& layout, std::string& error);
// Both: the layout the baker builds from.
bool parseArenaLayout(const nlohmann::json& doc, ArenaLayout& out, std::string& error);

// The checks the baker makes before shipping an arena: every waypoint lies
// on the mesh (within half a metre sideways), each path can be walked from
// waypoint to waypoint (and round, when it loops), and every path can be
// reached from the first waypoint of the first path.
bool checkArenaPaths(const ArenaLayout& layout, const engine::NavMeshData& mesh, std::string& error);

// The prefab document of the layout's paths: one child per path, carrying a
// WaypointPath named after it, with one child per waypoint.
nlohmann::ordered_json waypointPrefab(const ArenaLayout& layout, const std::string& rootName);

// The prefab document of the layout's geometry, exactly the boxes and floor
// the mesh is baked from: a floor slab whose top is y = 0 and one child per
// box (grouped as Boundary, Walls, Obstacles and Cover), each with a static
// box collider of the box's size, turned by its yaw. All of it is on the
// Default layer and untagged, so bikes, trails and raycasts meet it as
// plain solid ground and walls.
nlohmann::ordered_json arenaPrefab(const ArenaLayout& layout, const std::string& rootName);

}  // namespace arenas
