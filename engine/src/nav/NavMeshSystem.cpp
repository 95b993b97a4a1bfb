/*
 * Keeps the nav meshes placed in a world and answers nearest-point, path and straight-walk queries
 * on them through Detour. Each placement has its own Detour mesh and query plus a position and
 * rotation, so queries go into mesh space, run there and come back to world space. They pick their
 * mesh with nearest(), and a path or ray stays on that one mesh. update() first drops meshes whose
 * owner is gone, then steps the agents. The NavMesh functions at the end forward to the current
 * world's system and report failure when there is none.
 */
#include <DetourCommon.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Internal.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

using nav::fromDt;
using nav::toDt;

namespace {
// How far from a mesh a path's ends may lie.
const Vec3 kPathEndExtents(2.f, 4.f, 2.f);
}  // namespace

// calculatePath() and raycast() both write here although they are const, so calls on one system
// must not overlap, and results are copied out before returning.
struct NavMeshSystem::Scratch {
  dtPolyRef polys[nav::kMaxPathPolys];
  float straight[nav::kMaxCorners * 3];
};

// Empty and single-corner paths give 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavMeshPath::length() const {
  float sum = 0;
  for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
  return sum;
}

NavMeshSystem::NavMeshSystem(World& world) : world_(world), scratch_(std::make_unique<Scratch>()) {}

NavMeshSystem::~NavMeshSystem() {
  // Agents outliving the system (never in a normal teardown) must not call back.
  for (NavMeshAgent* a : agents_) a->drop();
}

NavMeshSystem* NavMeshSystem::current() {
  World* w = World::currentOrNull();
  return w ? w->system<NavMeshSystem>() : nullptr;
}

// Returns the new id, or 0 on failure. The mesh enters meshes_ only at the end, so a failure
// part-way leaves the list unchanged.
uint32_t NavMeshSystem::add(const NavMeshData& data, const Vec3& position, const Quat& rotation, GameObject* owner) {
  std::string error;
  if (!data.validate(error)) {
    Log::error("Nav", "cannot place nav mesh '", data.path, "': ", error);
    return 0;
  }
  auto p = std::make_unique<Placed>();
  p->mesh = dtAllocNavMesh();
  p->query = dtAllocNavMeshQuery();
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof params);
  toDt(data.origin, params.orig);
  params.tileWidth = data.tileWidth;
  params.tileHeight = data.tileDepth;
  params.maxTiles = data.maxTiles;
  params.maxPolys = data.maxPolysPerTile;
  if (!p->mesh || !p->query || dtStatusFailed(p->mesh->init(&params))) {
    Log::error("Nav", "cannot place nav mesh '", data.path, "': Detour refused its tile grid");
    return 0;
  }
  for (auto& t : data.tiles) {
    // Detour links tiles by writing into their bytes, so each placement
    // owns a copy.
    auto* copy = static_cast<unsigned char*>(dtAlloc(t.bytes.size(), DT_ALLOC_PERM));
    std::memcpy(copy, t.bytes.data(), t.bytes.size());
    // DT_TILE_FREE_DATA hands the copy to the mesh once addTile succeeds; on failure it is still
    // ours, hence the dtFree.
    if (dtStatusFailed(p->mesh->addTile(copy, int(t.bytes.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(copy);
      Log::error("Nav", "cannot place nav mesh '", data.path, "': tile ", t.x, ",", t.y, " was refused");
      return 0;
    }
  }
  if (dtStatusFailed(p->query->init(p->mesh, nav::kMaxSearchNodes))) {
    Log::error("Nav", "cannot place nav mesh '", data.path, "': out of memory for queries");
    return 0;
  }
  p->id = nextId_++;
  p->rotation = glm::normalize(rotation);
  // The offset runs along the mesh's own up axis. With heightOffset 0.5 and no rotation, (0, 2, 0)
  // becomes (0, 2.5, 0).
  p->position = position + p->rotation * Vec3(0, data.heightOffset, 0);
  p->inverse = glm::inverse(p->rotation);
  p->boundsMin = data.boundsMin;
  p->boundsMax = data.boundsMax;
  if (owner) {
    p->owner.reset(owner);
    // Tells a mesh whose owner has died from one placed without an owner: both have an empty
    // reference, but update() removes only the first.
    p->owned = true;
  }
  uint32_t id = p->id;
  meshes_.push_back(std::move(p));
  return id;
}

// An unknown id just gives false, as when update() has already removed the mesh of a dead owner.
bool NavMeshSystem::remove(uint32_t id) {
  auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](auto& p) { return p->id == id; });
  if (it == meshes_.end()) return false;
  // Agents check their mesh each frame; drop them now so none keeps a
  // polygon of a freed mesh in the meantime.
  for (NavMeshAgent* a : agents_)
    if (a->navMesh() == id) a->drop();
  meshes_.erase(it);
  return true;
}

void NavMeshSystem::removeAll() {
  for (NavMeshAgent* a : agents_) a->drop();
  meshes_.clear();
}

size_t NavMeshSystem::navMeshCount() const {
  return meshes_.size();
}

NavMeshSystem::Placed* NavMeshSystem::placed(uint32_t id) const {
  for (auto& p : meshes_)
    if (p->id == id) return p.get();
  return nullptr;
}

// Compares squared distances, which order the same as real ones, and on a tie keeps the mesh
// placed first. localOut is in the returned mesh's space; both outputs stay untouched when nothing
// is found.
NavMeshSystem::Placed* NavMeshSystem::nearest(const Vec3& world, const Vec3& halfExtents, Vec3& localOut,
                                              uint64_t& polyOut) const {
  Placed* best = nullptr;
  float bestDist = FLT_MAX;
  for (auto& p : meshes_) {
    Vec3 local = p->toLocal(world);
    if (!p->near(local, halfExtents)) continue;
    float c[3], e[3], pt[3];
    toDt(local, c);
    toDt(halfExtents, e);
    dtPolyRef ref = 0;
    // Detour can succeed with ref 0 when no polygon lies in the box, so both tests are needed.
    if (dtStatusFailed(p->query->findNearestPoly(c, e, &p->filter, &ref, pt)) || !ref) continue;
    float d = dtVdistSqr(c, pt);
    if (d < bestDist) {
      bestDist = d;
      best = p.get();
      localOut = fromDt(pt);
      polyOut = ref;
    }
  }
  return best;
}

bool NavMeshSystem::samplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance) const {
  hit = NavMeshHit{};
  // Negated so that NaN is turned away along with zero and negative distances.
  if (!(maxDistance > 0)) return false;
  Vec3 local;
  uint64_t ref = 0;
  Placed* p = nearest(source, Vec3(maxDistance), local, ref);
  if (!p) return false;
  Vec3 world = p->toWorld(local);
  float d = glm::distance(world, source);
  // The search volume is a box, whose corners reach beyond maxDistance. With maxDistance 1, a
  // point offset by (0.9, 0, 0.9) is inside the box but about 1.27 away, so it is rejected here.
  if (d > maxDistance) return false;
  hit.position = world;
  hit.distance = d;
  hit.hit = true;
  hit.navMesh = p->id;
  hit.normal = p->dirToWorld(Vec3(0, 1, 0));
  return true;
}

// The start chooses the mesh and the target is looked up in that mesh alone, so no path crosses
// from one placement to another. On failure the path stays cleared.
bool NavMeshSystem::calculatePath(const Vec3& source, const Vec3& target, NavMeshPath& path) const {
  path.clear();
  Vec3 start;
  uint64_t startRef = 0;
  Placed* p = nearest(source, kPathEndExtents, start, startRef);
  if (!p) return false;
  float c[3], e[3], endPt[3], startPt[3];
  toDt(p->toLocal(target), c);
  toDt(kPathEndExtents, e);
  dtPolyRef endRef = 0;
  if (dtStatusFailed(p->query->findNearestPoly(c, e, &p->filter, &endRef, endPt)) || !endRef) return false;
  toDt(start, startPt);
  int n = 0;
  dtStatus st =
      p->query->findPath(dtPolyRef(startRef), endRef, startPt, endPt, &p->filter, scratch_->polys, &n, nav::kMaxPathPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  // findPath also succeeds when it cannot reach the target, ending at the closest polygon it
  // found. The path's end then moves to the point of that last polygon nearest the target, so the
  // corners stop on the mesh.
  bool partial = scratch_->polys[n - 1] != endRef;
  if (partial) p->query->closestPointOnPoly(scratch_->polys[n - 1], c, endPt, nullptr);
  int count = 0;
  if (dtStatusFailed(p->query->findStraightPath(startPt, endPt, scratch_->polys, n, scratch_->straight, nullptr, nullptr, &count,
                                                nav::kMaxCorners)))
    return false;
  path.corners.resize(size_t(count));
  for (int i = 0; i < count; ++i) path.corners[size_t(i)] = p->toWorld(fromDt(&scratch_->straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return true;
}

// True means the straight walk is blocked. That includes a source with no mesh near it and a
// failed Detour query, both reported as a hit at the source.
bool NavMeshSystem::raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit) const {
  hit = NavMeshHit{};
  Vec3 start;
  uint64_t ref = 0;
  Placed* p = nearest(source, kPathEndExtents, start, ref);
  if (!p) {
    hit.position = source;
    hit.hit = true;
    return true;
  }
  float s[3], e[3], t = 0, normal[3] = {0, 0, 0};
  toDt(start, s);
  Vec3 localEnd = p->toLocal(target);
  toDt(localEnd, e);
  int n = 0;
  if (dtStatusFailed(p->query->raycast(dtPolyRef(ref), s, e, &p->filter, &t, normal, scratch_->polys, &n, nav::kMaxPathPolys))) {
    hit.position = source;
    hit.hit = true;
    return true;
  }
  hit.navMesh = p->id;
  // Detour gives t as a fraction of the segment, or FLT_MAX if no wall was met. From x = 0 to x =
  // 8, t = 0.25 stops at x = 2.
  bool blocked = t <= 1.f;
  Vec3 at = blocked ? start + (localEnd - start) * t : localEnd;
  if (n > 0) {
    float pt[3], h = at.y;
    toDt(at, pt);
    // The ray ignores height, so the point is set onto the last polygon visited; if that lookup
    // fails, the straight line's height stays.
    if (dtStatusSucceed(p->query->getPolyHeight(scratch_->polys[n - 1], pt, &h))) at.y = h;
  }
  hit.position = p->toWorld(at);
  hit.distance = glm::distance(p->toWorld(start), hit.position);
  hit.hit = blocked;
  hit.normal = blocked ? p->dirToWorld(fromDt(normal)) : Vec3(0.f);
  return blocked;
}

void NavMeshSystem::addAgent(NavMeshAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavMeshSystem::removeAgent(NavMeshAgent* agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
}

void NavMeshSystem::update() {
  // Meshes whose owner has gone go with it.
  for (size_t i = 0; i < meshes_.size();) {
    if (meshes_[i]->owned && !meshes_[i]->owner) {
      // Erasing moves the next mesh into slot i, so the index must not advance.
      remove(meshes_[i]->id);
    } else {
      ++i;
    }
  }
  const float dt = world_.time().deltaTime;
  // A copy: an agent's step never adds or removes agents, but stay safe if
  // game code reacts to a move by disabling one.
  std::vector<NavMeshAgent*> agents = agents_;
  for (NavMeshAgent* a : agents)
    if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) a->step(*this, dt);
}

uint32_t NavMesh::addNavMeshData(const NavMeshData& data, const Vec3& position, const Quat& rotation, GameObject* owner) {
  NavMeshSystem* s = NavMeshSystem::current();
  if (!s) {
    Log::error("Nav", "no running world to place nav mesh '", data.path, "' in");
    return 0;
  }
  return s->add(data, position, rotation, owner);
}

bool NavMesh::removeNavMeshData(uint32_t id) {
  NavMeshSystem* s = NavMeshSystem::current();
  return s && s->remove(id);
}

bool NavMesh::samplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance) {
  NavMeshSystem* s = NavMeshSystem::current();
  if (!s) {
    hit = NavMeshHit{};
    return false;
  }
  return s->samplePosition(source, hit, maxDistance);
}

bool NavMesh::calculatePath(const Vec3& source, const Vec3& target, NavMeshPath& path) {
  NavMeshSystem* s = NavMeshSystem::current();
  if (!s) {
    path.clear();
    return false;
  }
  return s->calculatePath(source, target, path);
}

bool NavMesh::raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit) {
  NavMeshSystem* s = NavMeshSystem::current();
  if (!s) {
    hit = NavMeshHit{};
    hit.position = source;
    hit.hit = true;
    return true;
  }
  return s->raycast(source, target, hit);
}

}  // namespace engine
