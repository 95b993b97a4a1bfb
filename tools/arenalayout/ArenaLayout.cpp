/*
 * Turns the JSON description of an arena into a layout of boxes, paths, bake settings and a
 * scatter request, and a layout into geometry for the navigation mesh. Reading runs one section
 * reader after another over the same layout and stops at the first failure, which leaves a single
 * message naming the place in the document. The order matters: later readers use what earlier ones
 * stored, and boxes are appended to one shared list. A failed read can leave the layout partly
 * filled, so it should be used only after success. geometry() covers the boxes present when it is
 * called, so scattered ones appear only once they have been placed.
 */
#include "arenalayout/ArenaLayout.h"

#include <cmath>
#include <set>

namespace arenas {

using namespace engine;

namespace {

using nlohmann::json;

// Holds a reference to the caller's string, which is written only on failure, so old text in it
// survives a successful read. fail() returns false so that a reader can report and leave in one
// statement, with a result such as "walls[2].from: expected [x, z]".
struct Ctx {
  std::string& error;
  bool fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }
};

// The value is stored before the finite check, which turns away numbers too large for a float.
// After a false result out may therefore have changed.
bool number(const json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

// The length must match exactly, which is what lets callers tell [x, z] from [x, y, z] by trying
// one and then the other. On failure the first elements of out may already be written.
bool readVec(const json& j, int n, float* out) {
  if (!j.is_array() || int(j.size()) != n) return false;
  for (int i = 0; i < n; ++i)
    if (!number(j[size_t(i)], out[i])) return false;
  return true;
}

// [x, z] on the floor, or [x, y, z].
bool readPoint(const json& j, Vec3& out) {
  float v[3];
  // The second number of a pair is z, not y: [3, 5] becomes (3, 0, 5).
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

// An absent key leaves out as it is, so the caller sets the default beforehand. A key that is
// present with null is an error, not a request for the default. Without `positive`, zero and
// negative numbers pass.
bool optNumber(Ctx& c, const json& obj, const char* key, float& out, const std::string& where, bool positive) {
  if (!obj.contains(key)) return true;
  if (!number(obj[key], out) || (positive && out <= 0))
    return c.fail(where + "." + key, positive ? "expected a positive number" : "expected a number");
  return true;
}

// Turns a misspelt key into an error. Otherwise a wall with "heigth" would quietly get the default
// height.
bool onlyKeys(Ctx& c, const json& obj, std::set<std::string> keys, const std::string& where) {
  for (auto& [k, v] : obj.items())
    if (!keys.count(k)) return c.fail(where, "unknown key '" + k + "'");
  return true;
}

// An object under `key`, or none (true with `out` null).
bool section(Ctx& c, const json& doc, const char* key, std::set<std::string> keys, const json*& out) {
  // Callers must tell three results apart: false is an error, true with null means the section is
  // absent, and true with a pointer means it was found. The pointer leads into doc and is valid
  // only as long as doc is.
  out = nullptr;
  if (!doc.contains(key)) return true;
  const json& s = doc[key];
  if (!s.is_object()) return c.fail(key, "expected an object");
  if (!onlyKeys(c, s, std::move(keys), key)) return false;
  out = &s;
  return true;
}

// The y of these Vec2 values is the world's z. A wall from (0, 0) to (10, 0) with height 3 and
// thickness 1 gets center (5, 1.5, 0), size (1, 3, 11) and yaw 90. The extra thickness in the
// length carries it half a thickness past each end, so walls meeting at a right angle fill their
// corner.
void wallBox(const Vec2& from, const Vec2& to, float height, float thickness, ArenaLayout::Box& box) {
  Vec2 d = to - from;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  Vec2 mid = (from + to) * 0.5f;
  // Half the height puts the foot of the wall at y = 0.
  box.center = Vec3(mid.x, height * 0.5f, mid.y);
  // A wall is a box whose local z runs from `from` to `to`; yaw turns +z
  // toward +x (left-handed, as everywhere in the engine).
  box.size = Vec3(thickness, height, len + thickness);
  // x comes first in atan2 because yaw is measured from +z: a wall along +z gets 0 and one along
  // +x gets 90 degrees.
  box.yaw = std::atan2(d.x, d.y) * 180.f / 3.14159265358979f;
}

// The resource paths, the look and the floor's size.
bool readResources(Ctx& c, const json& doc, ArenaLayout& out) {
  // contains() has to come first, here and in the other readers: operator[] on a const json must
  // not be used with a key that is missing.
  if (!doc.contains("navMesh") || !doc["navMesh"].is_string() || doc["navMesh"].get<std::string>().empty())
    return c.fail("navMesh", "expected the resource path of the baked mesh");
  out.navMeshPath = doc["navMesh"].get<std::string>();
  // Pairs each optional key with the field it fills. An absent key keeps the layout's default, but
  // an empty string is refused.
  for (auto [key, field] : {std::pair{"waypoints", &out.waypointsPath}, std::pair{"prefab", &out.prefabPath}}) {
    if (!doc.contains(key)) continue;
    if (!doc[key].is_string() || doc[key].get<std::string>().empty()) return c.fail(key, "expected a resource path");
    *field = doc[key].get<std::string>();
  }
  const json* l = nullptr;
  if (!section(c, doc, "look", {"floor", "block", "wallTrim", "obstacleTrim"}, l)) return false;
  if (l) {
    for (auto [key, field] : {std::pair{"floor", &out.look.floor}, std::pair{"block", &out.look.block},
                              std::pair{"wallTrim", &out.look.wallTrim}, std::pair{"obstacleTrim", &out.look.obstacleTrim}}) {
      if (!l->contains(key)) continue;
      if (!(*l)[key].is_string() || (*l)[key].get<std::string>().empty())
        return c.fail(std::string("look.") + key, "expected a material path");
      *field = (*l)[key].get<std::string>();
    }
  }
  float sz[2];
  if (!doc.contains("size") || !readVec(doc["size"], 2, sz) || sz[0] <= 0 || sz[1] <= 0)
    return c.fail("size", "expected [x, z], both positive");
  out.size = Vec2(sz[0], sz[1]);
  // The floor starts out equal to the usable area; readBoundary() enlarges it when there are walls
  // around it.
  out.floorSize = out.size;
  return true;
}

// The agent and the bake settings.
bool readSettings(Ctx& c, const json& doc, NavMeshBuildSettings& out) {
  const json* a = nullptr;
  if (!section(c, doc, "agent", {"radius", "height", "maxClimb", "maxSlope"}, a)) return false;
  // Values not given keep the defaults of NavMeshBuildSettings. maxClimb is the one agent value
  // that does not have to be positive, so 0 is accepted.
  if (a && (!optNumber(c, *a, "radius", out.agentRadius, "agent", true) ||
            !optNumber(c, *a, "height", out.agentHeight, "agent", true) ||
            !optNumber(c, *a, "maxClimb", out.agentMaxClimb, "agent", false) ||
            !optNumber(c, *a, "maxSlope", out.agentMaxSlope, "agent", true)))
    return false;
  const json* b = nullptr;
  if (!section(c, doc, "bake", {"cellSize", "cellHeight", "tileSize"}, b)) return false;
  if (!b) return true;
  if (!optNumber(c, *b, "cellSize", out.cellSize, "bake", true) || !optNumber(c, *b, "cellHeight", out.cellHeight, "bake", true))
    return false;
  if (b->contains("tileSize")) {
    // The number must be written as an integer: 64 passes, while 64.0 is stored as a
    // floating-point value and is refused.
    if (!(*b)["tileSize"].is_number_integer() || (*b)["tileSize"].get<int>() < 0)
      return c.fail("bake.tileSize", "expected a whole number of cells, 0 for one tile");
    out.tileSize = (*b)["tileSize"].get<int>();
  }
  return true;
}

// Walls just outside the floor's edge, so the whole floor stays usable; the
// floor runs on under them so their foot is closed.
bool readBoundary(Ctx& c, const json& doc, ArenaLayout& out) {
  const json* b = nullptr;
  if (!section(c, doc, "boundary", {"height", "thickness"}, b)) return false;
  // Without this section there are no outer walls and the floor keeps its plain size. An empty
  // object is enough to get walls with the defaults below.
  if (!b) return true;
  float height = 4, thick = 1;
  if (!optNumber(c, *b, "height", height, "boundary", true) || !optNumber(c, *b, "thickness", thick, "boundary", true))
    return false;
  // The corners lie on the walls' centre lines, half a thickness outside the area. For a 20 by 10
  // arena with thickness 1 they are at x = ±10.5 and z = ±5.5, so the inner faces stand exactly on
  // the edge. The floor becomes 24 by 14 and reaches x = ±12, past the outer faces at ±11.
  const float hx = out.size.x * 0.5f, hz = out.size.y * 0.5f;
  const float o = thick * 0.5f;
  out.floorSize = out.size + Vec2(4.f * thick);
  const Vec2 corners[4] = {{-hx - o, -hz - o}, {hx + o, -hz - o}, {hx + o, hz + o}, {-hx - o, hz + o}};
  for (int i = 0; i < 4; ++i) {
    ArenaLayout::Box box;
    box.kind = ArenaLayout::Kind::Boundary;
    // The remainder joins the last corner back to the first, closing the ring.
    wallBox(corners[i], corners[(i + 1) % 4], height, thick, box);
    out.boxes.push_back(box);
  }
  return true;
}

bool readWalls(Ctx& c, const json& doc, ArenaLayout& out) {
  if (!doc.contains("walls")) return true;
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
    // A wall without length has no direction to take a yaw from. The comparison is exact, so a
    // very short wall is still accepted.
    if (f[0] == t[0] && f[1] == t[1]) return c.fail(where, "a wall needs two different ends");
    // Declared inside the loop so that each wall starts from the defaults and does not inherit the
    // values of the one before.
    float height = 3, thick = 1;
    if (!optNumber(c, w, "height", height, where, true) || !optNumber(c, w, "thickness", thick, where, true)) return false;
    ArenaLayout::Box box;
    box.kind = ArenaLayout::Kind::Wall;
    wallBox(Vec2(f[0], f[1]), Vec2(t[0], t[1]), height, thick, box);
    out.boxes.push_back(box);
  }
  return true;
}

bool readObstacles(Ctx& c, const json& doc, ArenaLayout& out) {
  if (!doc.contains("obstacles")) return true;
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
    // Read before the center because a center given as [x, z] needs the height.
    if (!o.contains("size") || !readVec(o["size"], 3, s) || s[0] <= 0 || s[1] <= 0 || s[2] <= 0)
      return c.fail(where + ".size", "expected [x, y, z], all positive");
    box.size = Vec3(s[0], s[1], s[2]);
    float v[3];
    // Two numbers stand the box on the floor: with a height of 2 its center is at y = 1. Three
    // numbers are used as given, so y is then the middle of the box, not its foot, and the box may
    // hang above the floor.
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
  return true;
}

bool readPaths(Ctx& c, const json& doc, ArenaLayout& out) {
  if (!doc.contains("paths")) return true;
  const json& ps = doc["paths"];
  if (!ps.is_array()) return c.fail("paths", "expected an array");
  // Names must be unique within the document, and the second path to use one is the one reported.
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
    if (!names.insert(path.name).second) return c.fail(where + ".name", "a second path named '" + path.name + "'");
    if (p.contains("loop")) {
      if (!p["loop"].is_boolean()) return c.fail(where + ".loop", "expected true or false");
      path.loop = p["loop"].get<bool>();
    }
    // One point is enough for a path, but an empty list is refused.
    if (!p.contains("points") || !p["points"].is_array() || p["points"].empty())
      return c.fail(where + ".points", "expected a list of points");
    for (size_t k = 0; k < p["points"].size(); ++k) {
      Vec3 pt;
      if (!readPoint(p["points"][k], pt)) return c.fail(where + ".points[" + std::to_string(k) + "]", "expected [x, z] or [x, y, z]");
      path.points.push_back(pt);
    }
    out.paths.push_back(std::move(path));
  }
  return true;
}

// What the seeded scatter is asked for; the boxes are placed by scatterBoxes().
bool readScatter(Ctx& c, const json& doc, ArenaLayout::Scatter& out) {
  const json* s = nullptr;
  if (!section(c, doc, "scatter", {"count", "seed", "minSize", "maxSize", "clearance"}, s)) return false;
  // Without the section the request keeps its defaults. Once the section is present, count is the
  // only value it must give.
  if (!s) return true;
  if (!s->contains("count") || !(*s)["count"].is_number_integer() || (*s)["count"].get<int>() < 0)
    return c.fail("scatter.count", "expected a whole number");
  out.count = (*s)["count"].get<int>();
  if (s->contains("seed")) {
    // Parsed text stores whole numbers from zero up as unsigned, so -1 and 1.5 are both refused. A
    // document built in code must hold an unsigned value here too.
    if (!(*s)["seed"].is_number_unsigned()) return c.fail("scatter.seed", "expected a whole number");
    out.seed = (*s)["seed"].get<uint64_t>();
  }
  // Either limit may be given alone, and the check below runs against the other's default. A
  // minSize of [4, 4, 4] on its own therefore fails, because the default maximum height is 3.
  float lo[3] = {2, 2, 2}, hi[3] = {6, 3, 6};
  if (s->contains("minSize") && !readVec((*s)["minSize"], 3, lo)) return c.fail("scatter.minSize", "expected [x, y, z]");
  if (s->contains("maxSize") && !readVec((*s)["maxSize"], 3, hi)) return c.fail("scatter.maxSize", "expected [x, y, z]");
  for (int k = 0; k < 3; ++k)
    if (lo[k] <= 0 || hi[k] < lo[k]) return c.fail("scatter", "sizes must be positive and minSize <= maxSize");
  out.minSize = Vec3(lo[0], lo[1], lo[2]);
  out.maxSize = Vec3(hi[0], hi[1], hi[2]);
  // Clearance may be zero or negative here, as it is only checked to be a number.
  return optNumber(c, *s, "clearance", out.clearance, "scatter", false);
}

}  // namespace

// The ground is centred on the origin and uses the enlarged floor, so it also runs under the
// boundary walls. Each box passes on its own walkableTop flag.
NavMeshGeometry ArenaLayout::geometry() const {
  NavMeshGeometry g;
  g.addGround(Vec3(0), floorSize);
  for (auto& b : boxes) g.addBox(b.center, b.size, b.yaw, b.walkableTop);
  return g;
}

bool readArenaLayout(const json& doc, ArenaLayout& out, std::string& error) {
  Ctx c{error};
  // Starts from a fresh layout because the readers append: without this, reading twice into the
  // same object would keep the boxes and paths of the first document.
  out = ArenaLayout{};
  if (!doc.is_object()) return c.fail("arena", "expected an object");
  if (!onlyKeys(c, doc,
                {"comment", "navMesh", "waypoints", "prefab", "look", "size", "boundary", "walls", "obstacles", "scatter",
                 "paths", "agent", "bake"},
                "arena"))
    return false;
  // Boxes are listed boundary first, then walls, obstacles and (placed
  // later) the scatter; the waypoints the scatter keeps clear of come first.
  return readResources(c, doc, out) && readSettings(c, doc, out.settings) && readBoundary(c, doc, out) &&
         readWalls(c, doc, out) && readObstacles(c, doc, out) && readPaths(c, doc, out) && readScatter(c, doc, out.scatter);
}

// The scatter step runs only if reading succeeded, so it never works on a half-read layout. Either
// step can fail, and both report through the same string.
bool parseArenaLayout(const json& doc, ArenaLayout& out, std::string& error) {
  return readArenaLayout(doc, out, error) && scatterBoxes(out, error);
}

}  // namespace arenas
