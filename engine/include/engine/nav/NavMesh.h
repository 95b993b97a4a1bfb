#pragma once
// Nav meshes placed in the world, and the queries game code makes on them.
//
//   auto data = Resources::load<NavMeshData>("ZPK/0_0/navmesh_0_0");
//   NavMesh::addNavMeshData(*data, arena->transform().position(), arena->transform().rotation(), arena);
//   NavMeshHit hit;
//   if (NavMesh::samplePosition(point, hit, 5.f)) ...
//
// Several meshes can be placed at once (each is its own copy of the data,
// so one baked mesh can be placed twice). A path never crosses from one
// placed mesh to another. Everything runs on the main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

class GameObject;
class NavMeshAgent;
class NavMeshData;

struct NavMeshHit {
  Vec3 position{0.f};
  Vec3 normal{0.f};    // raycast: the wall's normal, pointing back toward the ray's start
  float distance = 0;  // from the query point to `position`
  bool hit = false;
  uint32_t navMesh = 0;  // placed mesh the point lies on
};

enum class NavMeshPathStatus {
  Complete = 0,  // reaches the target
  Partial = 1,   // the target cannot be reached; ends at the closest reachable point
  Invalid = 2,   // no path
};

struct NavMeshPath {
  std::vector<Vec3> corners;  // start, turning points, end (world)
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  float length() const;
  void clear() {
    corners.clear();
    status = NavMeshPathStatus::Invalid;
  }
};

// The world's placed meshes and its agents; moves the agents once per frame
// after Update, routines and delayed calls, with the scaled frame time.
class NavMeshSystem : public System {
 public:
  explicit NavMeshSystem(World& world);
  ~NavMeshSystem() override;

  // The system of the running world, or null when no world runs.
  static NavMeshSystem* current();

  // Places a copy of `data` at a position and rotation (the mesh is turned
  // about its own origin). Returns its id, or 0 (logged) when the data is
  // unusable. With an owner, the mesh is removed once the owner is
  // destroyed, so reloading a scene does not stack copies.
  uint32_t add(const NavMeshData& data, const Vec3& position, const Quat& rotation, GameObject* owner = nullptr);
  bool remove(uint32_t id);
  void removeAll();
  size_t navMeshCount() const;

  // The nearest point on any placed mesh within maxDistance of `source`.
  bool samplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance) const;
  // A path over the mesh nearest to `source`; true for complete and partial
  // paths. Source and target must lie within a couple of metres of it.
  bool calculatePath(const Vec3& source, const Vec3& target, NavMeshPath& path) const;
  // Traces along the surface from source toward target; true when an edge
  // of the mesh stops it first (hit holds where), false when the target is
  // reached. A source off every mesh counts as blocked at the source.
  bool raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit) const;

  void update() override;

  // ---- used by the module's components ----
  struct Placed;
  Placed* placed(uint32_t id) const;
  // The mesh nearest to a world point within a box of half extents, with the
  // point on it (local to that mesh) and its polygon.
  Placed* nearest(const Vec3& world, const Vec3& halfExtents, Vec3& localOut, uint64_t& polyOut) const;
  void addAgent(NavMeshAgent* agent);
  void removeAgent(NavMeshAgent* agent);

 private:
  World& world_;
  std::vector<std::unique_ptr<Placed>> meshes_;
  std::vector<NavMeshAgent*> agents_;
  uint32_t nextId_ = 1;
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

// What game code calls: the same operations on the running world's system.
class NavMesh {
 public:
  static uint32_t addNavMeshData(const NavMeshData& data, const Vec3& position = Vec3(0.f),
                                 const Quat& rotation = Quat(1, 0, 0, 0), GameObject* owner = nullptr);
  static bool removeNavMeshData(uint32_t id);
  static bool samplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance);
  static bool calculatePath(const Vec3& source, const Vec3& target, NavMeshPath& path);
  static bool raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit);
};

}  // namespace engine
