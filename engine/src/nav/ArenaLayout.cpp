/*
 * Reads an arena description from JSON into an ArenaLayout, then checks and exports its waypoints.
 * Parsing is strict: an unknown key or a value of the wrong kind ends it with false and a message
 * naming the place. The floor and boxes go through geometry() to the nav mesh, while
 * checkArenaPaths() tests the paths against baked data and waypointPrefab() writes them out.
 * Scattered boxes are placed after everything else is read, because they must keep clear of the
 * path points.
 */
#include "engine/nav/ArenaLayout.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>

namespace engine {

namespace {

using nlohmann::json;

// splitmix64: the same numbers on every compiler and standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The shift keeps 24 bits, which a float holds exactly, and the factor 1/2^24 makes them a
  // fraction from 0 to just under 1. A draw of 8388608 is one half, so the range 2 to 6 gives 4.
  float uniform(float lo, float hi) { return lo + (hi - lo) * float(next() >> 40) * (1.f / 16777216.f); }

 private:
  uint64_t s_;
};

// Holds the caller's error string by reference. fail() returns false so that a check can report
// and leave in one return statement.
struct Ctx {
  std::string& error;
  bool fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }
};

// The finite test also turns away numbers too big for a float, such as 1e39. The output may
// already be overwritten when this returns false.
bool number(const json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

// The length must match exactly; that is how callers tell [x, z] from [x, y, z] by trying one
// after the other.
bool readVec(const json& j, int n, float* out) {
  if (!j.is_array() || int(j.size()) != n) return false;
  for (int i = 0; i < n; ++i)
    if (!number(j[size_t(i)], out[i])) return false;
  return true;
}

// [x, z] on the floor, or [x, y, z].
bool readPoint(const json& j, Vec3& out) {
  float v[3];
  if (readVec(j, 2, v)) {
    out = Vec3(v[0], 0, v[1]);
    return true;
  }
  if (readVec(j, 3, v)) {
    out = Vec3(v[0], v[1], v[2]);
    return true;
  }
  return false;
}

// A missing key counts as success and leaves the value as it was, so callers put the default there
// first. With positive unset, zero and negative numbers pass too.
bool optNumber(Ctx& c, const json& obj, const char* key, float& out, const std::string& where, bool positive) {
  if (!obj.contains(key)) return true;
  if (!number(obj[key], out) || (positive && out <= 0))
    return c.fail(where + "." + key, positive ? "expected a positive number" : "expected a number");
  return true;
}

// A misspelt key fails here instead of quietly leaving a default in force.
bool onlyKeys(Ctx& c, const json& obj, std::set<std::string> keys, const std::string& where) {
  for (auto& [k, v] : obj.items())
    if (!keys.count(k)) return c.fail(where, "unknown key '" + k + "'");
  return true;
}

// The length gets one extra thickness, half at each end, so walls meeting at a right angle fill
// their shared corner. From (0, 0) to (3, 4) with height 3 and thickness 1, the center is (1.5,
// 1.5, 2), the size (1, 3, 6) and the yaw about 36.9 degrees.
void wallBox(const Vec2& from, const Vec2& to, float height, float thickness, ArenaLayout::Box& box) {
  Vec2 d = to - from;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  Vec2 mid = (from + to) * 0.5f;
  box.center = Vec3(mid.x, height * 0.5f, mid.y);
  // A wall is a box whose local z runs from `from` to `to`; yaw turns +z
  // toward +x (left-handed, as everywhere in the engine).
  box.size = Vec3(thickness, height, len + thickness);
  box.yaw = std::atan2(d.x, d.y) * 180.f / 3.14159265358979f;
}

}  // namespace

// The ground takes floorSize, not size, so it reaches under the boundary walls when there are any.
NavMeshGeometry ArenaLayout::geometry() const {
  NavMeshGeometry g;
  g.addGround(Vec3(0), floorSize);
  for (auto& b : boxes) g.addBox(b.center, b.size, b.yaw, b.walkableTop);
  return g;
}

bool parseArenaLayout(const json& doc, ArenaLayout& out, std::string& error) {
  Ctx c{error};
  // Nothing from an earlier parse survives. After a failure the layout holds whatever was read up
  // to that point, so use it only when the result is true.
  out = ArenaLayout{};
  if (!doc.is_object()) return c.fail("arena", "expected an object");
  if (!onlyKeys(c, doc,
                {"comment", "navMesh", "waypoints", "prefab", "look", "size", "boundary", "walls", "obstacles", "scatter",
                 "paths", "agent", "bake"},
                "arena"))
    return false;
  if (!doc.contains("navMesh") || !doc["navMesh"].is_string() || doc["navMesh"].get<std::string>().empty())
    return c.fail("navMesh", "expected the resource path of the baked mesh");
  out.navMeshPath = doc["navMesh"].get<std::string>();
  if (doc.contains("waypoints")) {
    if (!doc["waypoints"].is_string() || doc["waypoints"].get<std::string>().empty())
      return c.fail("waypoints", "expected a resource path");
    out.waypointsPath = doc["waypoints"].get<std::string>();
  }
  if (doc.contains("prefab")) {
    if (!doc["prefab"].is_string() || doc["prefab"].get<std::string>().empty())
      return c.fail("prefab", "expected a resource path");
    out.prefabPath = doc["prefab"].get<std::string>();
  }
  if (doc.contains("look")) {
    const json& l = doc["look"];
    if (!l.is_object()) return c.fail("look", "expected an object");
    if (!onlyKeys(c, l, {"floor", "block", "wallTrim", "obstacleTrim"}, "look")) return false;
    // Each key is paired with the field it fills. A missing key leaves its field alone, and
    // arenaPrefab() adds no drawn mesh for a material path that is empty.
    for (auto [key, field] : {std::pair{"floor", &out.look.floor}, std::pair{"block", &out.look.block},
                              std::pair{"wallTrim", &out.look.wallTrim}, std::pair{"obstacleTrim", &out.look.obstacleTrim}}) {
      if (!l.contains(key)) continue;
      if (!l[key].is_string() || l[key].get<std::string>().empty())
        return c.fail(std::string("look.") + key, "expected a material path");
      *field = l[key].get<std::string>();
    }
  }
  float sz[2];
  if (!doc.contains("size") || !readVec(doc["size"], 2, sz) || sz[0] <= 0 || sz[1] <= 0)
    return c.fail("size", "expected [x, z], both positive");
  // The y of these Vec2 values carries the z extent.
  out.size = Vec2(sz[0], sz[1]);
  out.floorSize = out.size;

  if (doc.contains("agent")) {
    const json& a = doc["agent"];
    if (!a.is_object()) return c.fail("agent", "expected an object");
    if (!onlyKeys(c, a, {"radius", "height", "maxClimb", "maxSlope"}, "agent")) return false;
    // The chain stops at the first failure, so the error text names that key. Only maxClimb may be
    // 0.
    if (!optNumber(c, a, "radius", out.settings.agentRadius, "agent", true) ||
        !optNumber(c, a, "height", out.settings.agentHeight, "agent", true) ||
        !optNumber(c, a, "maxClimb", out.settings.agentMaxClimb, "agent", false) ||
        !optNumber(c, a, "maxSlope", out.settings.agentMaxSlope, "agent", true))
      return false;
  }
  if (doc.contains("bake")) {
    const json& b = doc["bake"];
    if (!b.is_object()) return c.fail("bake", "expected an object");
    if (!onlyKeys(c, b, {"cellSize", "cellHeight", "tileSize"}, "bake")) return false;
    if (!optNumber(c, b, "cellSize", out.settings.cellSize, "bake", true) ||
        !optNumber(c, b, "cellHeight", out.settings.cellHeight, "bake", true))
      return false;
    if (b.contains("tileSize")) {
      if (!b["tileSize"].is_number_integer() || b["tileSize"].get<int>() < 0)
        return c.fail("bake.tileSize", "expected a whole number of cells, 0 for one tile");
      out.settings.tileSize = b["tileSize"].get<int>();
    }
  }

  // The arena is centered on the origin, so x runs from -hx to hx and z from -hz to hz.
  const float hx = out.size.x * 0.5f, hz = out.size.y * 0.5f;
  if (doc.contains("boundary")) {
    const json& b = doc["boundary"];
    if (!b.is_object()) return c.fail("boundary", "expected an object");
    if (!onlyKeys(c, b, {"height", "thickness"}, "boundary")) return false;
    float height = 4, thick = 1;
    if (!optNumber(c, b, "height", height, "boundary", true) || !optNumber(c, b, "thickness", thick, "boundary", true))
      return false;
    // Walls just outside the floor's edge, so the whole floor stays usable;
    // the floor runs on under them so their foot is closed.
    const float o = thick * 0.5f;
    // A 20 by 20 arena with walls 1 thick has them between 10 and 11 from the center, and a floor
    // of 24 by 24 that reaches out to 12.
    out.floorSize = out.size + Vec2(4.f * thick);
    // The corners go round the outline on the walls' center lines; the modulo joins the last one
    // to the first.
    const Vec2 corners[4] = {{-hx - o, -hz - o}, {hx + o, -hz - o}, {hx + o, hz + o}, {-hx - o, hz + o}};
    for (int i = 0; i < 4; ++i) {
      ArenaLayout::Box box;
      box.kind = ArenaLayout::Kind::Boundary;
      wallBox(corners[i], corners[(i + 1) % 4], height, thick, box);
      out.boxes.push_back(box);
    }
  }
  if (doc.contains("walls")) {
    const json& ws = doc["walls"];
    if (!ws.is_array()) return c.fail("walls", "expected an array");
    for (size_t i = 0; i < ws.size(); ++i) {
      std::string where = "walls[" + std::to_string(i) + "]";
      const json& w = ws[i];
      if (!w.is_object()) return c.fail(where, "expected an object");
      if (!onlyKeys(c, w, {"from", "to", "height", "thickness"}, where)) return false;
      float f[2], t[2];
      if (!w.contains("from") || !readVec(w["from"], 2, f)) return c.fail(where + ".from", "expected [x, z]");
      if (!w.contains("to") || !readVec(w["to"], 2, t)) return c.fail(where + ".to", "expected [x, z]");
      // Equal ends would leave the wall without a direction to take the yaw from.
      if (f[0] == t[0] && f[1] == t[1]) return c.fail(where, "a wall needs two different ends");
      float height = 3, thick = 1;
      if (!optNumber(c, w, "height", height, where, true) || !optNumber(c, w, "thickness", thick, where, true)) return false;
      ArenaLayout::Box box;
      box.kind = ArenaLayout::Kind::Wall;
      wallBox(Vec2(f[0], f[1]), Vec2(t[0], t[1]), height, thick, box);
      out.boxes.push_back(box);
    }
  }
  if (doc.contains("obstacles")) {
    const json& os = doc["obstacles"];
    if (!os.is_array()) return c.fail("obstacles", "expected an array");
    for (size_t i = 0; i < os.size(); ++i) {
      std::string where = "obstacles[" + std::to_string(i) + "]";
      const json& o = os[i];
      if (!o.is_object()) return c.fail(where, "expected an object");
      if (!onlyKeys(c, o, {"center", "size", "yaw", "walkableTop"}, where)) return false;
      ArenaLayout::Box box;
      box.kind = ArenaLayout::Kind::Obstacle;
      float s[3];
      if (!o.contains("size") || !readVec(o["size"], 3, s) || s[0] <= 0 || s[1] <= 0 || s[2] <= 0)
        return c.fail(where + ".size", "expected [x, y, z], all positive");
      box.size = Vec3(s[0], s[1], s[2]);
      float v[3];
      // Two numbers stand the box on the floor, which is why the size is read first: a height of 3
      // puts the center at y = 1.5. Three numbers give the box's middle, not its foot.
      if (o.contains("center") && readVec(o["center"], 2, v)) {
        box.center = Vec3(v[0], s[1] * 0.5f, v[1]);
      } else if (o.contains("center") && readVec(o["center"], 3, v)) {
        box.center = Vec3(v[0], v[1], v[2]);
      } else {
        return c.fail(where + ".center", "expected [x, z] or [x, y, z]");
      }
      if (!optNumber(c, o, "yaw", box.yaw, where, false)) return false;
      if (o.contains("walkableTop")) {
        if (!o["walkableTop"].is_boolean()) return c.fail(where + ".walkableTop", "expected true or false");
        box.walkableTop = o["walkableTop"].get<bool>();
      }
      out.boxes.push_back(box);
    }
  }
  if (doc.contains("paths")) {
    const json& ps = doc["paths"];
    if (!ps.is_array()) return c.fail("paths", "expected an array");
    std::set<std::string> names;
    for (size_t i = 0; i < ps.size(); ++i) {
      std::string where = "paths[" + std::to_string(i) + "]";
      const json& p = ps[i];
      if (!p.is_object()) return c.fail(where, "expected an object");
      if (!onlyKeys(c, p, {"name", "loop", "points"}, where)) return false;
      ArenaLayout::Path path;
      if (!p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty())
        return c.fail(where + ".name", "expected a name");
      path.name = p["name"].get<std::string>();
      // The name becomes the pathName in the waypoint prefab, so two equal ones could not be told
      // apart there.
      if (!names.insert(path.name).second) return c.fail(where + ".name", "a second path named '" + path.name + "'");
      if (p.contains("loop")) {
        if (!p["loop"].is_boolean()) return c.fail(where + ".loop", "expected true or false");
        path.loop = p["loop"].get<bool>();
      }
      if (!p.contains("points") || !p["points"].is_array() || p["points"].empty())
        return c.fail(where + ".points", "expected a list of points");
      for (size_t k = 0; k < p["points"].size(); ++k) {
        Vec3 pt;
        if (!readPoint(p["points"][k], pt))
          return c.fail(where + ".points[" + std::to_string(k) + "]", "expected [x, z] or [x, y, z]");
        path.points.push_back(pt);
      }
      out.paths.push_back(std::move(path));
    }
  }
  if (doc.contains("scatter")) {
    const json& s = doc["scatter"];
    if (!s.is_object()) return c.fail("scatter", "expected an object");
    if (!onlyKeys(c, s, {"count", "seed", "minSize", "maxSize", "clearance"}, "scatter")) return false;
    if (!s.contains("count") || !s["count"].is_number_integer() || s["count"].get<int>() < 0)
      return c.fail("scatter.count", "expected a whole number");
    int count = s["count"].get<int>();
    uint64_t seed = 1;
    if (s.contains("seed")) {
      // Negative and fractional seeds are refused here, since the generator's state is an unsigned
      // 64-bit number.
      if (!s["seed"].is_number_unsigned()) return c.fail("scatter.seed", "expected a whole number");
      seed = s["seed"].get<uint64_t>();
    }
    float lo[3] = {2, 2, 2}, hi[3] = {6, 3, 6};
    if (s.contains("minSize") && !readVec(s["minSize"], 3, lo)) return c.fail("scatter.minSize", "expected [x, y, z]");
    if (s.contains("maxSize") && !readVec(s["maxSize"], 3, hi)) return c.fail("scatter.maxSize", "expected [x, y, z]");
    // Runs after both are read, so one given alone is measured against the other's default: a
    // minSize height of 4 without a maxSize fails, as the default maximum is 3. Equal values are
    // fine and fix that dimension.
    for (int k = 0; k < 3; ++k)
      if (lo[k] <= 0 || hi[k] < lo[k]) return c.fail("scatter", "sizes must be positive and minSize <= maxSize");
    float clearance = 4;
    if (!optNumber(c, s, "clearance", clearance, "scatter", false)) return false;

    // All attempts draw from this one sequence, rejected ones included. Adding, removing or
    // reordering draws in the loop therefore moves the boxes of existing layouts.
    Rng rng(seed);
    struct Disc {
      Vec2 c;
      float r;
    };
    // Scattered boxes keep apart from each other and from the waypoints; the
    // walls and hand-placed obstacles are the author's to keep clear of.
    std::vector<Disc> taken;
    std::vector<Vec2> keepClear;
    for (auto& p : out.paths)
      for (auto& pt : p.points) keepClear.emplace_back(pt.x, pt.z);
    int placed = 0;
    // Boxes are drawn at random and dropped when they do not fit. The cap makes a crowded arena
    // come to an end: a count of 5 allows 500 attempts, shared by all five boxes.
    for (int attempt = 0; placed < count && attempt < count * 100; ++attempt) {
      Vec3 size(rng.uniform(lo[0], hi[0]), rng.uniform(lo[1], hi[1]), rng.uniform(lo[2], hi[2]));
      float yaw = rng.uniform(0, 90);
      // Half the diagonal of the footprint, so the circle covers the box at any yaw; 6 by 8 gives
      // a radius of 5.
      float r = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
      // The center's range shrinks by radius and clearance, which keeps the box off the floor's
      // edge. With hx = 20, a radius of 5 and a clearance of 4, x stays within 11 of the middle.
      float mx = hx - r - clearance, mz = hz - r - clearance;
      // Too big for this floor, but a later draw may be smaller, so only this attempt is spent.
      if (mx <= 0 || mz <= 0) continue;
      Vec2 at(rng.uniform(-mx, mx), rng.uniform(-mz, mz));
      bool ok = true;
      for (auto& d : taken) {
        Vec2 e = at - d.c;
        // Radii of 3 and 2 with a clearance of 4 need 9 between centers. Both sides are compared
        // squared, which saves the root.
        float m = d.r + r + clearance;
        if (e.x * e.x + e.y * e.y < m * m) {
          ok = false;
          break;
        }
      }
      // Waypoints count as points without a radius; the loop does not start when a box already
      // ruled the spot out.
      for (size_t i = 0; ok && i < keepClear.size(); ++i) {
        Vec2 e = at - keepClear[i];
        float m = r + clearance;
        if (e.x * e.x + e.y * e.y < m * m) ok = false;
      }
      if (!ok) continue;
      taken.push_back({at, r});
      ArenaLayout::Box box;
      box.kind = ArenaLayout::Kind::Scatter;
      box.center = Vec3(at.x, size.y * 0.5f, at.y);
      box.size = size;
      box.yaw = yaw;
      out.boxes.push_back(box);
      ++placed;
    }
    // Too few boxes is a failure, so a layout that parses holds the full count asked for.
    if (placed < count)
      return c.fail("scatter", "room for only " + std::to_string(placed) + " of " + std::to_string(count) +
                                   " boxes; lower the count, the sizes or the clearance");
  }
  return true;
}

}  // namespace engine

// ---- checks and the waypoint prefab (Detour queries on the baked data) ----

namespace engine {

namespace {

// Objects from Detour's allocators must go back through its own free functions, not delete. The
// two overloads let one type serve both smart pointers.
struct MeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

}  // namespace

// Rebuilds the nav mesh from the baked tiles and asks it whether every waypoint lies on it,
// whether each can be reached from the one before, whether loops close and whether all paths hang
// together. It stops at the first problem and describes it in error.
bool checkArenaPaths(const ArenaLayout& layout, const NavMeshData& data, std::string& error) {
  if (!data.validate(error)) return false;
  // Declared before the query so that it is destroyed after it, as the query keeps a pointer to
  // the mesh.
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, MeshDeleter> query(dtAllocNavMeshQuery());
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  params.orig[0] = data.origin.x;
  params.orig[1] = data.origin.y;
  params.orig[2] = data.origin.z;
  params.tileWidth = data.tileWidth;
  // Detour's tileHeight is the tile's extent along z, not upward.
  params.tileHeight = data.tileDepth;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolysPerTile;
  // Queries below are in baked coordinates: move the waypoints, not the mesh.
  const Vec3 lift(0, -data.heightOffset, 0);
  if (!mesh || !query || dtStatusFailed(mesh->init(&params))) {
    error = "Detour refused the tile grid";
    return false;
  }
  for (auto& t : data.tiles) {
    // The mesh takes over the buffer because of DT_TILE_FREE_DATA and frees it with Detour's
    // allocator, so each tile is copied and the caller's data stays untouched. A refused tile has
    // not changed hands, which is why the failure branch frees the copy itself.
    auto* copy = static_cast<unsigned char*>(dtAlloc(t.bytes.size(), DT_ALLOC_PERM));
    std::memcpy(copy, t.bytes.data(), t.bytes.size());
    if (dtStatusFailed(mesh->addTile(copy, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(copy);
      error = "Detour refused a tile";
      return false;
    }
  }
  if (dtStatusFailed(query->init(mesh.get(), 8192))) {
    error = "out of memory";
    return false;
  }
  dtQueryFilter filter;
  struct OnMesh {
    dtPolyRef ref;
    float pos[3];
  };
  // Searches 0.5 to each side and 2 up and down, then accepts a hit only within 0.5 measured flat;
  // height does not count. Being 0.4 off in both x and z gives 0.32, above 0.25, and is refused
  // although it lies in the search box. Detour can report success without finding a polygon, hence
  // the test of ref.
  auto locate = [&](const Vec3& p, OnMesh& out) {
    float c[3] = {p.x + lift.x, p.y + lift.y, p.z + lift.z}, e[3] = {0.5f, 2.f, 0.5f};
    out.ref = 0;
    if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &out.ref, out.pos)) || !out.ref) return false;
    float dx = out.pos[0] - c[0], dz = out.pos[2] - c[2];
    return dx * dx + dz * dz <= 0.25f;
  };
  std::vector<dtPolyRef> polys(2048);
  // When the goal is out of reach, findPath still succeeds with a path to the nearest polygon it
  // could get to. Only a path ending on the goal's polygon counts, so one cut short by the 2048
  // limit fails as well. Two waypoints on one polygon pass with a path of length one.
  auto joined = [&](const OnMesh& a, const OnMesh& b) {
    int n = 0;
    dtStatus st = query->findPath(a.ref, b.ref, a.pos, b.pos, &filter, polys.data(), &n, int(polys.size()));
    return dtStatusSucceed(st) && n > 0 && polys[size_t(n - 1)] == b.ref;
  };
  auto where = [](const ArenaLayout::Path& p, size_t i) { return "path '" + p.name + "' waypoint " + std::to_string(i); };
  OnMesh first{};
  for (size_t k = 0; k < layout.paths.size(); ++k) {
    const auto& path = layout.paths[k];
    std::vector<OnMesh> pts(path.points.size());
    for (size_t i = 0; i < path.points.size(); ++i) {
      if (!locate(path.points[i], pts[i])) {
        error = where(path, i) + " is not on the nav mesh (inside or too close to an obstacle?)";
        return false;
      }
    }
    // Relies on every path having at least one point, which parseArenaLayout() enforces; a layout
    // built by hand must do the same.
    if (k == 0) first = pts[0];
    for (size_t i = 1; i < pts.size(); ++i) {
      if (!joined(pts[i - 1], pts[i])) {
        error = where(path, i) + " cannot be reached from waypoint " + std::to_string(i - 1);
        return false;
      }
    }
    // With two points the closing leg is the one just tested, walked backwards, and with one there
    // is no leg at all.
    if (path.loop && pts.size() > 2 && !joined(pts.back(), pts.front())) {
      error = "path '" + path.name + "' cannot go round from its last waypoint to its first";
      return false;
    }
    // Testing the first waypoint is enough, since the loop above has already tied the rest of this
    // path to it.
    if (k > 0 && !joined(first, pts[0])) {
      error = where(path, 0) + " cannot be reached from the first path";
      return false;
    }
  }
  return true;
}

// Builds a root with one child per path, which carries the WaypointPath component and has one
// child per point. Children keep the order of the points and are numbered from 0, the same numbers
// checkArenaPaths() uses in its messages.
nlohmann::ordered_json waypointPrefab(const ArenaLayout& layout, const std::string& rootName) {
  using json = nlohmann::ordered_json;
  json root = {{"name", rootName}, {"children", json::array()}};
  for (auto& p : layout.paths) {
    // A braced list made up of pairs that start with a string turns into a JSON object, so the
    // places that must be arrays say json::array.
    json path = {{"name", p.name},
                 {"components", json::array({{{"type", "WaypointPath"}, {"pathName", p.name}, {"loop", p.loop}}})},
                 {"children", json::array()}};
    for (size_t i = 0; i < p.points.size(); ++i) {
      const Vec3& v = p.points[i];
      path["children"].push_back({{"name", "Waypoint " + std::to_string(i)}, {"transform", {{"position", {v.x, v.y, v.z}}}}});
    }
    root["children"].push_back(std::move(path));
  }
  return root;
}

}  // namespace engine
