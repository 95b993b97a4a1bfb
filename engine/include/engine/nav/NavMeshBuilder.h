#pragma once
// Bakes a NavMeshData with Recast from a triangle soup: the ground and the
// solid boxes standing on it. Used by tools/navbake at build time and by code
// that needs a mesh on the fly (tests, benchmarks, generated levels).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

struct NavMeshBuildSettings {
  // Voxel size; smaller follows walls more closely and bakes slower.
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  // The agent: walls are kept agentRadius away, ceilings lower than
  // agentHeight and steps higher than agentMaxClimb are not walkable.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.9f;
  float agentMaxSlope = 45.f;  // degrees
  // Islands smaller than regionMinSize cells across are dropped; regions
  // smaller than regionMergeSize are merged into neighbours.
  float regionMinSize = 8.f;
  float regionMergeSize = 20.f;
  float edgeMaxLength = 12.f;  // in world units
  float edgeMaxError = 1.3f;   // in cells
  int vertsPerPoly = 6;
  float detailSampleDistance = 6.f;  // in cells
  float detailSampleMaxError = 1.f;  // in cell heights
  // Cells per tile side; 0 bakes one tile. Tiles keep very large arenas
  // within Detour's per-tile vertex limit.
  int tileSize = 0;
};

// Triangles plus volumes that are never walkable, such as the inside and the
// top of a solid box. A face is walkable when its normal (b - a) x (c - a)
// points up within the slope limit: clockwise seen from above in our
// left-handed frame. addGround and addBox wind their faces that way.
class NavMeshGeometry {
 public:
  struct BlockedVolume {
    std::vector<Vec2> footprint;  // convex, x and z
    float minY = 0;
    float maxY = 0;
  };

  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  std::vector<BlockedVolume> blocked;

  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // A flat walkable rectangle centred on `center`, `size` along x and z.
  void addGround(const Vec3& center, const Vec2& size);
  // A solid box turned `yawDegrees` about Y. Unless walkableTop, nothing on
  // or inside it is walkable (tall walls and crates); with it, agents can
  // step onto it when it is low enough (kerbs, platforms).
  void addBox(const Vec3& center, const Vec3& size, float yawDegrees = 0.f, bool walkableTop = false);
  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
};

// Null and a reason in `error` when the input or the settings cannot make a
// mesh (no triangles, no walkable surface, a tile over Detour's limits).
std::shared_ptr<NavMeshData> buildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                                          std::string& error);

}  // namespace engine
