// The baker's checks of an arena's waypoints (Detour queries on the baked
// mesh) and the prefab of its paths.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <memory>

#include "arenalayout/ArenaLayout.h"

namespace arenas {

using namespace engine;

namespace {

// Detour objects come from Detour's own allocator, so they must go back through its free functions
// rather than delete. The two overloads let one deleter serve both smart pointers.
struct MeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

}  // namespace

// Stops at the first failure and leaves its reason in `error`. Each path must have at least one
// point, because pts[0] is read without a check; readArenaLayout refuses empty paths.
bool checkArenaPaths(const ArenaLayout& layout, const NavMeshData& data, std::string& error) {
  if (!data.validate(error)) return false;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  std::unique_ptr<dtNavMeshQuery, MeshDeleter> query(dtAllocNavMeshQuery());
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  params.orig[0] = data.origin.x;
  params.orig[1] = data.origin.y;
  params.orig[2] = data.origin.z;
  params.tileWidth = data.tileWidth;
  params.tileHeight = data.tileDepth;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolysPerTile;
  // Queries below are in baked coordinates: move the waypoints, not the mesh.
  const Vec3 lift(0, -data.heightOffset, 0);
  if (!mesh || !query || dtStatusFailed(mesh->init(&params))) {
    error = "Detour refused the tile grid";
    return false;
  }
  // With DT_TILE_FREE_DATA the mesh frees the tile memory itself, so each tile is copied into a
  // dtAlloc block. Ownership passes only when addTile succeeds, which is why the failure branch
  // frees the copy.
  for (auto& t : data.tiles) {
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
  // The search box reaches 0.5 sideways and 2 up or down, but its corners lie further out than
  // half a metre. A hit at dx = dz = 0.4 gives 0.32, above 0.25, and is refused.
  auto locate = [&](const Vec3& p, OnMesh& out) {
    float c[3] = {p.x + lift.x, p.y + lift.y, p.z + lift.z}, e[3] = {0.5f, 2.f, 0.5f};
    out.ref = 0;
    if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &out.ref, out.pos)) || !out.ref) return false;
    float dx = out.pos[0] - c[0], dz = out.pos[2] - c[2];
    return dx * dx + dz * dz <= 0.25f;
  };
  std::vector<dtPolyRef> polys(2048);
  auto joined = [&](const OnMesh& a, const OnMesh& b) {
    int n = 0;
    dtStatus st = query->findPath(a.ref, b.ref, a.pos, b.pos, &filter, polys.data(), &n, int(polys.size()));
    // findPath also succeeds with a partial path that ends at the polygon nearest the goal, so
    // success alone proves nothing. Only a last polygon equal to b's means arrival; a route cut
    // off by the 2048-entry buffer fails here too.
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
    if (k == 0) first = pts[0];
    for (size_t i = 1; i < pts.size(); ++i) {
      if (!joined(pts[i - 1], pts[i])) {
        error = where(path, i) + " cannot be reached from waypoint " + std::to_string(i - 1);
        return false;
      }
    }
    // A loop of two points returns along the leg already checked, so only longer loops need the
    // closing leg tested.
    if (path.loop && pts.size() > 2 && !joined(pts.back(), pts.front())) {
      error = "path '" + path.name + "' cannot go round from its last waypoint to its first";
      return false;
    }
    // Testing the first waypoint is enough, since the leg checks above already join the rest of
    // the path to it.
    if (k > 0 && !joined(first, pts[0])) {
      error = where(path, 0) + " cannot be reached from the first path";
      return false;
    }
  }
  return true;
}

// Positions are written as the layout gives them, neither snapped to the mesh nor shifted by
// heightOffset. Children keep the order of the points.
nlohmann::ordered_json waypointPrefab(const ArenaLayout& layout, const std::string& rootName) {
  using json = nlohmann::ordered_json;
  json root = {{"name", rootName}, {"children", json::array()}};
  for (auto& p : layout.paths) {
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

}  // namespace arenas
