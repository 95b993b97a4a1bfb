#pragma once
// Detour objects behind the nav module's public headers.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "engine/GameObject.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace nav {
// Search nodes per query: enough for a corner-to-corner path across a 400 m
// arena with a few hundred obstacles.
constexpr int kMaxSearchNodes = 8192;
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;

inline void toDt(const Vec3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
inline Vec3 fromDt(const float* v) {
  return Vec3(v[0], v[1], v[2]);
}
}  // namespace nav

struct NavMeshSystem::Placed {
  uint32_t id = 0;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  Vec3 position{0.f};
  Quat rotation{1, 0, 0, 0};
  Quat inverse{1, 0, 0, 0};
  Vec3 boundsMin{0.f};  // local
  Vec3 boundsMax{0.f};
  Ref<GameObject> owner;
  bool owned = false;

  ~Placed() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  Vec3 toLocal(const Vec3& world) const { return inverse * (world - position); }
  Vec3 toWorld(const Vec3& local) const { return rotation * local + position; }
  Vec3 dirToLocal(const Vec3& world) const { return inverse * world; }
  Vec3 dirToWorld(const Vec3& local) const { return rotation * local; }
  // Whether a local point is within `margin` of the mesh's bounds.
  bool near(const Vec3& local, const Vec3& margin) const {
    return local.x >= boundsMin.x - margin.x && local.x <= boundsMax.x + margin.x && local.y >= boundsMin.y - margin.y &&
           local.y <= boundsMax.y + margin.y && local.z >= boundsMin.z - margin.z && local.z <= boundsMax.z + margin.z;
  }
};

}  // namespace engine
