/*
 * Bakes triangles into Detour tiles that can be stored or loaded. Geometry is gathered first
 * through the add helpers, which append triangles and, for boxes that must not be stood on,
 * blocked volumes. The bake then checks settings and input, marks triangles by slope, runs the
 * Recast steps for one grid tile after another and packs each result into bytes. A tile without
 * walkable surface is left out, while a failing step ends the whole bake with null and a message.
 * The finished data must pass its own validation before it is returned.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// Poly flag every baked polygon carries; the default query filter wants a
// non-zero flag to let a polygon through.
constexpr unsigned short kWalkFlag = 1;

// Recast reports through its context; the last error becomes the build error.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(false) {}
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, size_t(std::max(0, len)));
  }
};

// Holds one Recast object and releases it with the matching free function at scope end, so the
// early returns in buildTile need no cleanup code. Copying is off because two holders would free
// the same object twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  explicit Owned(T* v) : p(v) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
};
using Heightfield = Owned<rcHeightfield, rcFreeHeightField>;
using CompactHeightfield = Owned<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSet = Owned<rcContourSet, rcFreeContourSet>;
using PolyMesh = Owned<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetail = Owned<rcPolyMeshDetail, rcFreePolyMeshDetail>;

// Input flattened into the arrays Recast takes, made once and shared by the tiles: x, y, z
// triples, index triples, and one area per triangle where 0 means unwalkable.
struct Prepared {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  float bmin[3];
  float bmax[3];
};

// The slope tests are negated comparisons because comparing with NaN yields false, so a NaN slope
// is refused too. Exactly 0 and exactly 90 degrees are also refused.
bool checkSettings(const NavMeshBuildSettings& s, std::string& error) {
  auto pos = [](float v) { return std::isfinite(v) && v > 0; };
  if (!pos(s.cellSize) || !pos(s.cellHeight) || !pos(s.agentHeight) || !std::isfinite(s.agentRadius) || s.agentRadius < 0 ||
      !std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0 || !(s.agentMaxSlope > 0) || !(s.agentMaxSlope < 90)) {
    error = "cell sizes and agent height must be positive, radius and climb not negative, slope within 0..90";
    return false;
  }
  // Detour stores a polygon's vertex indices in a fixed array of DT_VERTS_PER_POLYGON entries.
  if (s.vertsPerPoly < 3 || s.vertsPerPoly > DT_VERTS_PER_POLYGON) {
    error = "vertsPerPoly must be 3.." + std::to_string(DT_VERTS_PER_POLYGON);
    return false;
  }
  if (s.tileSize < 0 || (s.tileSize > 0 && s.tileSize < 16)) {
    error = "tileSize must be 0 (one tile) or at least 16 cells";
    return false;
  }
  return true;
}

// One tile's polygons, or empty bytes when the tile has no walkable surface.
bool buildTile(BuildContext& ctx, const Prepared& in, const NavMeshGeometry& geometry, const rcConfig& base, int tx, int ty,
               const float* tbmin, const float* tbmax, std::vector<uint8_t>& out, std::string& error) {
  // Works on a copy, since bounds and grid size differ per tile and the base must stay unchanged
  // for the next one.
  rcConfig cfg = base;
  rcVcopy(cfg.bmin, tbmin);
  rcVcopy(cfg.bmax, tbmax);
  // Widen the tile sideways so erosion and regions at its edge take in what lies just beyond. With
  // a radius of 2 cells the border is 5, and a 64-cell tile is processed as a 74-cell grid. A
  // single-tile bake has a border of 0, so nothing moves.
  cfg.bmin[0] -= cfg.borderSize * cfg.cs;
  cfg.bmin[2] -= cfg.borderSize * cfg.cs;
  cfg.bmax[0] += cfg.borderSize * cfg.cs;
  cfg.bmax[2] += cfg.borderSize * cfg.cs;
  if (cfg.tileSize > 0) {
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
  } else {
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  }

  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return false;
  }
  // The full triangle list goes in for each tile and Recast clips it to the bounds, so bake time
  // grows with tiles times triangles.
  if (!rcRasterizeTriangles(&ctx, in.verts.data(), int(in.verts.size() / 3), in.tris.data(), in.areas.data(),
                            int(in.tris.size() / 3), *solid, cfg.walkableClimb)) {
    error = "rasterising failed: " + ctx.lastError;
    return false;
  }
  // This filter can turn spans walkable, while the next two only clear them, so it runs first. Run
  // last, it could bring back spans already ruled out as ledges or as too low.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactHeightfield chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "compacting the height field failed";
    return false;
  }
  // Blocked volumes go before erosion so agents keep their radius from them too.
  for (auto& v : geometry.blocked) {
    // The footprint is 2D with its y holding world z, so each point becomes an x, 0, z triple.
    // Recast ignores that 0 and takes the vertical range from minY and maxY.
    std::vector<float> poly;
    for (auto& p : v.footprint) poly.insert(poly.end(), {p.x, 0.f, p.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), int(v.footprint.size()), v.minY, v.maxY, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    error = "eroding the walkable area failed";
    return false;
  }
  if (!rcBuildDistanceField(&ctx, *chf) || !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "building regions failed: " + ctx.lastError;
    return false;
  }
  ContourSet cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "building contours failed: " + ctx.lastError;
    return false;
  }
  // Success with the output left empty, which the caller reads as a tile to skip.
  if (cset->nconts == 0) return true;
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "building polygons failed: " + ctx.lastError;
    return false;
  }
  PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "building the detail mesh failed: " + ctx.lastError;
    return false;
  }
  if (pmesh->npolys == 0) return true;
  // Polygons refer to vertices by 16-bit index and 0xffff marks an unused slot, so a tile has to
  // stay below that. Caught here, the message can tell the user what to change.
  if (pmesh->nverts >= 0xffff) {
    error = "a tile has too many vertices; bake with tiles (tileSize) or a larger cell size";
    return false;
  }
  std::vector<unsigned short> flags(size_t(pmesh->npolys), 0);
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Plain walkable surface becomes area 0 for Detour; a different area id would be kept as it
    // is.
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    flags[size_t(i)] = kWalkFlag;
  }

  dtNavMeshCreateParams p;
  // Zeroing leaves the off-mesh connection fields at none, which the tile validation insists on.
  std::memset(&p, 0, sizeof p);
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = flags.data();
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Converted back from whole cells, so the stored sizes are the rounded ones: a height of 2.0
  // with 0.3 cells is 7 cells, stored as 2.1.
  p.walkableHeight = float(cfg.walkableHeight) * cfg.ch;
  p.walkableRadius = float(cfg.walkableRadius) * cfg.cs;
  p.walkableClimb = float(cfg.walkableClimb) * cfg.ch;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  // Recast has already taken the border off these bounds, so neighbouring tiles meet exactly at
  // the grid line.
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "Detour could not pack a tile";
    return false;
  }
  // Detour allocated the buffer, so it is copied into the vector and given back through dtFree,
  // not delete.
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace

// Adds three new vertices per triangle and shares none. The order of a, b, c sets the normal, and
// with it whether the face can count as walkable.
void NavMeshGeometry::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  auto base = uint32_t(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

// Makes a flat rectangle, with size.y running along z. Both triangles are wound to face up: for a
// 10 by 4 ground, the first one's normal has y = 4 * 10 = 40. Wound the other way, the slope test
// would reject them.
void NavMeshGeometry::addGround(const Vec3& center, const Vec2& size) {
  Vec3 h(size.x * 0.5f, 0, size.y * 0.5f);
  Vec3 a = center + Vec3(-h.x, 0, -h.z), b = center + Vec3(h.x, 0, -h.z), c = center + Vec3(h.x, 0, h.z),
       d = center + Vec3(-h.x, 0, h.z);
  addTriangle(a, d, c);
  addTriangle(a, c, b);
}

void NavMeshGeometry::addBox(const Vec3& center, const Vec3& size, float yawDegrees, bool walkableTop) {
  const Quat q = glm::angleAxis(glm::radians(yawDegrees), Vec3(0, 1, 0));
  const Vec3 h = size * 0.5f;
  Vec3 corner[8];
  // The bits of the index choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
  // 101) is therefore +x, -y, +z, and the tables below depend on this numbering.
  for (int i = 0; i < 8; ++i) {
    Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    corner[i] = center + q * local;
  }
  // Each face as a quad of corner indices; triangles are wound so the
  // normal points out of the box (Recast reads the slope from the normal).
  static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (auto& f : faces) {
    Vec3 a = corner[f[0]], b = corner[f[1]], c = corner[f[2]], d = corner[f[3]];
    // Compare the normal with the direction from the box centre to the face. For a box of size 2,
    // face {0, 1, 3, 2} gives the normal (0, 0, 4) but lies towards (0, 0, -1). The dot product is
    // -4, so b and d swap, which flips both triangles.
    Vec3 mid = (a + b + c + d) * 0.25f;
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, mid - center) < 0) {
      std::swap(b, d);
    }
    addTriangle(a, b, c);
    addTriangle(a, c, d);
  }
  // The faces stay in as obstacles and a volume is added to clear the surface. Corners 0, 1, 5, 4
  // walk round the base in order, as a convex outline needs, and with yaw alone the top has the
  // same outline. The extra half unit each way keeps the top inside: a box from 0 to 2 blocks -0.5
  // to 2.5.
  if (!walkableTop) {
    BlockedVolume v;
    for (int i : {0, 1, 5, 4}) v.footprint.emplace_back(corner[i].x, corner[i].z);
    v.minY = center.y - h.y - 0.5f;
    v.maxY = center.y + h.y + 0.5f;
    blocked.push_back(std::move(v));
  }
}

// Returns null with error set at the first problem. On success error is left as it was.
std::shared_ptr<NavMeshData> buildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s, std::string& error) {
  if (!checkSettings(s, error)) return nullptr;
  if (geometry.empty() || geometry.indices.size() % 3 != 0) {
    error = "no triangles to bake";
    return nullptr;
  }
  Prepared in;
  in.verts.reserve(geometry.vertices.size() * 3);
  for (auto& v : geometry.vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      error = "a vertex is not a finite number";
      return nullptr;
    }
    in.verts.insert(in.verts.end(), {v.x, v.y, v.z});
  }
  in.tris.reserve(geometry.indices.size());
  for (uint32_t i : geometry.indices) {
    // Recast follows indices without checking them, so a bad one has to stop here.
    if (i >= geometry.vertices.size()) {
      error = "a triangle uses a vertex out of range";
      return nullptr;
    }
    in.tris.push_back(int(i));
  }
  const int ntris = int(in.tris.size() / 3);
  // Box undersides face down (slope 180 degrees) and stay unwalkable.
  in.areas.assign(size_t(ntris), 0);
  BuildContext ctx;
  // Recast writes only the triangles that are flat enough, so the zeros set above remain for the
  // others. At 45 degrees a normal needs a y above about 0.707.
  rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, in.verts.data(), int(geometry.vertices.size()), in.tris.data(), ntris,
                          in.areas.data());
  if (std::none_of(in.areas.begin(), in.areas.end(), [](unsigned char a) { return a != 0; })) {
    error = "nothing is walkable: no face is flat enough";
    return nullptr;
  }
  rcCalcBounds(in.verts.data(), int(geometry.vertices.size()), in.bmin, in.bmax);
  // Headroom above the highest surface; flat ground alone would give a volume of no height.
  in.bmax[1] += s.agentHeight;

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the bake never assumes a smaller or more
  // agile agent than asked for. With 0.3 cells, a climb of 0.5 is 1.67 cells and becomes 1.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = int(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  // Region settings are side lengths in cells and Recast wants areas, so 8 becomes 64.
  cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = s.vertsPerPoly;
  // A distance of 0 turns off Recast's extra height samples inside polygons.
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = s.tileSize > 0 ? cfg.walkableRadius + 3 : 0;

  auto data = std::make_shared<NavMeshData>();
  data->agentRadius = s.agentRadius;
  data->agentHeight = s.agentHeight;
  data->agentMaxClimb = s.agentMaxClimb;
  data->heightOffset = -s.cellHeight;
  data->boundsMin = Vec3(in.bmin[0], in.bmin[1], in.bmin[2]);
  data->boundsMax = Vec3(in.bmax[0], in.bmax[1], in.bmax[2]);
  // Tile 0, 0 starts at this corner, the same one the tile bounds below are measured from.
  data->origin = data->boundsMin;

  int gw = 0, gh = 0;
  rcCalcGridSize(in.bmin, in.bmax, cfg.cs, &gw, &gh);
  if (gw < 1 || gh < 1) {
    error = "nothing is walkable: the geometry has no extent across";
    return nullptr;
  }
  int tilesX = 1, tilesZ = 1;
  if (cfg.tileSize > 0) {
    // Round up so a partly filled tile still counts: 100 cells in tiles of 64 give 163 / 64 = 2.
    // The last tile then reaches past the geometry.
    tilesX = (gw + cfg.tileSize - 1) / cfg.tileSize;
    tilesZ = (gh + cfg.tileSize - 1) / cfg.tileSize;
    data->tileWidth = data->tileDepth = float(cfg.tileSize) * cfg.cs;
  } else {
    // The grid size is rounded, so an extent under one cell can get this far; the tile is kept at
    // least one cell wide.
    data->tileWidth = std::max(in.bmax[0] - in.bmin[0], cfg.cs);
    data->tileDepth = std::max(in.bmax[2] - in.bmin[2], cfg.cs);
  }
  // Bits needed to number the tiles: 5 tiles round up to 8, which takes 3 bits. The limit of 14
  // allows 16384 tiles and leaves 8 of the 22 shared bits for polygons.
  int tileBits = int(std::bit_width(std::bit_ceil(unsigned(tilesX * tilesZ))) - 1);
  if (tileBits > 14) {
    error = "too many tiles; use a larger tileSize";
    return nullptr;
  }
  data->maxTiles = tilesX * tilesZ;
  data->maxPolysPerTile = 1 << (22 - tileBits);

  for (int ty = 0; ty < tilesZ; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      float tbmin[3] = {in.bmin[0], in.bmin[1], in.bmin[2]};
      float tbmax[3] = {in.bmax[0], in.bmax[1], in.bmax[2]};
      if (cfg.tileSize > 0) {
        tbmin[0] = in.bmin[0] + float(tx) * data->tileWidth;
        tbmin[2] = in.bmin[2] + float(ty) * data->tileDepth;
        tbmax[0] = tbmin[0] + data->tileWidth;
        tbmax[2] = tbmin[2] + data->tileDepth;
      }
      NavMeshData::Tile tile;
      tile.x = tx;
      tile.y = ty;
      if (!buildTile(ctx, in, geometry, cfg, tx, ty, tbmin, tbmax, tile.bytes, error)) return nullptr;
      // Skipped tiles leave gaps in the grid, so a tile is found by its own x and y and not by its
      // position in the list.
      if (!tile.bytes.empty()) data->tiles.push_back(std::move(tile));
    }
  }
  if (data->tiles.empty()) {
    error = "nothing is walkable (is the ground larger than the agent, and flat enough?)";
    return nullptr;
  }
  // The polygon budget only has to cover the largest tile baked.
  int most = 0;
  for (auto& t : data->tiles) {
    dtMeshHeader h;
    std::memcpy(&h, t.bytes.data(), sizeof h);
    most = std::max(most, h.polyCount);
  }
  // Rounded up to a power of two, the form in which validate counts bits: 300 polygons become 512,
  // or 9 bits. The tile limit covers the whole grid, including tiles that came out empty.
  data->maxPolysPerTile = int(std::bit_ceil(unsigned(most)));
  data->maxTiles = int(std::bit_ceil(unsigned(tilesX * tilesZ)));
  if (!data->validate(error)) {
    error = "baked data failed its own check: " + error;
    return nullptr;
  }
  return data;
}

}  // namespace engine
