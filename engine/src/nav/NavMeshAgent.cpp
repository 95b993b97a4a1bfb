#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "Internal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using nav::fromDt;
using nav::toDt;

namespace {
// Corners looked ahead each frame; the rest of a longer path is counted straight.
constexpr int kLookAhead = 16;
// A hand-made move of the Transform larger than this re-places the agent.
constexpr float kMovedByHand = 1e-3f;
// Destination searches widen until something of the agent's mesh is found.
constexpr float kDestinationSearch[] = {2.f, 10.f, 50.f};

float horizontalLength(const Vec3& v) {
  return std::sqrt(v.x * v.x + v.z * v.z);
}
}  // namespace

struct NavMeshAgent::State {
  dtPathCorridor corridor;
  NavMeshSystem* system = nullptr;
  uint32_t mesh = 0;  // 0: not on a mesh
  bool hasPath = false;
  bool pending = false;
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;
  Vec3 target{0.f};    // local to the mesh: where the planned path should end
  Vec3 velocity{0.f};  // local to the mesh
  Vec3 desired{0.f};   // local to the mesh
  Vec3 written{0.f};   // the Transform position the agent last set
  bool wroteTransform = false;
  // Corner cache (local), refreshed after every move or plan.
  float corners[kLookAhead * 3];
  unsigned char cornerFlags[kLookAhead];
  dtPolyRef cornerPolys[kLookAhead];
  int cornerCount = 0;
  float remaining = 0;
  bool endInSight = false;
  int plans = 0;
  // A dynamic body on the object, made kinematic while the agent moves it.
  Ref<Rigidbody> body;

  State() { corridor.init(nav::kMaxPathPolys); }
};

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<State>()) {}

NavMeshAgent::~NavMeshAgent() {
  if (state_->system) state_->system->removeAgent(this);
}

void NavMeshAgent::OnEnable() {
  NavMeshSystem* s = NavMeshSystem::current();
  if (!s) {
    Log::error("Nav", gameObject()->transform().path(), ": NavMeshAgent needs a world with navigation");
    return;
  }
  state_->system = s;
  s->addAgent(this);
  // Stand on a mesh at once when there is one, so code that runs right after
  // enabling (spawning, then setDestination) finds the agent on it.
  place(*s, transform().position() - Vec3(0, baseOffset, 0), updatePosition);
  takeBody();
}

void NavMeshAgent::OnDisable() {
  releaseBody();
  if (state_->system) state_->system->removeAgent(this);
  state_->system = nullptr;
  drop();
  state_->velocity = Vec3(0.f);
}

void NavMeshAgent::takeBody() {
  if (!updatePosition || state_->body) return;
  Rigidbody* r = getComponent<Rigidbody>();
  if (!r || !r->isActiveAndEnabled() || r->isKinematic()) return;
  state_->body = r;
  r->setIsKinematic(true);
}

void NavMeshAgent::releaseBody() {
  Rigidbody* r = state_->body.get();
  state_->body.reset();
  if (!r || r->destroyRequested()) return;
  // The body carries on at the agent's last velocity.
  Vec3 v = velocity();
  r->setIsKinematic(false);
  r->setVelocity(v);
}

void NavMeshAgent::OnDestroy() {
  if (state_->system) state_->system->removeAgent(this);
  state_->system = nullptr;
}

void NavMeshAgent::drop() {
  state_->mesh = 0;
  state_->desired = Vec3(0.f);
  state_->hasPath = false;
  state_->pending = false;
  state_->status = NavMeshPathStatus::Invalid;
  state_->cornerCount = 0;
  state_->remaining = 0;
  state_->wroteTransform = false;
}

bool NavMeshAgent::isOnNavMesh() const {
  return state_->mesh != 0 && state_->system && state_->system->placed(state_->mesh);
}

uint32_t NavMeshAgent::navMesh() const {
  return isOnNavMesh() ? state_->mesh : 0;
}

bool NavMeshAgent::place(NavMeshSystem& system, const Vec3& world, bool moveTransform) {
  Vec3 ext(std::max(radius * 2.f, 1.f), std::max(height, 1.f), std::max(radius * 2.f, 1.f));
  Vec3 local;
  uint64_t ref = 0;
  NavMeshSystem::Placed* p = system.nearest(world, ext, local, ref);
  if (!p) return false;
  float pos[3];
  toDt(local, pos);
  state_->corridor.reset(dtPolyRef(ref), pos);
  state_->mesh = p->id;
  state_->cornerCount = 0;
  state_->remaining = 0;
  if (moveTransform) writeTransform(*p);
  return true;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  if (!isOnNavMesh()) return false;
  NavMeshSystem::Placed* p = state_->system->placed(state_->mesh);
  float c[3], pt[3];
  toDt(p->toLocal(target), c);
  for (float r : kDestinationSearch) {
    float e[3] = {r, std::max(height * 2.f, r * 0.5f), r};
    dtPolyRef ref = 0;
    if (dtStatusSucceed(p->query->findNearestPoly(c, e, &p->filter, &ref, pt)) && ref) {
      Vec3 t = fromDt(pt);
      // The same point again (a chaser re-aiming every physics step at a
      // target that has not moved) keeps the path already planned.
      if (state_->hasPath && !state_->pending && t == state_->target) return true;
      state_->target = t;
      state_->pending = true;
      return true;
    }
  }
  return false;
}

void NavMeshAgent::plan(NavMeshSystem& system) {
  State& s = *state_;
  s.pending = false;
  NavMeshSystem::Placed* p = system.placed(s.mesh);
  if (!p) return;
  ++s.plans;
  float end[3], start[3];
  toDt(s.target, end);
  dtVcopy(start, s.corridor.getPos());
  dtPolyRef endRef = 0;
  float ext[3] = {0.1f, 1.f, 0.1f}, snapped[3];
  p->query->findNearestPoly(end, ext, &p->filter, &endRef, snapped);
  static dtPolyRef polys[nav::kMaxPathPolys];  // main thread only
  int n = 0;
  dtStatus st = endRef
                    ? p->query->findPath(s.corridor.getFirstPoly(), endRef, start, end, &p->filter, polys, &n, nav::kMaxPathPolys)
                    : DT_FAILURE;
  if (dtStatusFailed(st) || n == 0) {
    s.hasPath = false;
    s.status = NavMeshPathStatus::Invalid;
    s.cornerCount = 0;
    s.remaining = 0;
    return;
  }
  s.status = NavMeshPathStatus::Complete;
  if (polys[n - 1] != endRef) {
    // Out of reach: head for the closest point of the last polygon reached.
    p->query->closestPointOnPoly(polys[n - 1], end, end, nullptr);
    s.status = NavMeshPathStatus::Partial;
  }
  s.corridor.setCorridor(end, polys, n);
  s.hasPath = true;
  refreshCorners(*p);
}

void NavMeshAgent::refreshCorners(NavMeshSystem::Placed& mesh) {
  State& s = *state_;
  if (!s.hasPath) {
    s.cornerCount = 0;
    s.remaining = 0;
    s.endInSight = false;
    return;
  }
  s.cornerCount = s.corridor.findCorners(s.corners, s.cornerFlags, s.cornerPolys, kLookAhead, mesh.query, &mesh.filter);
  Vec3 at = fromDt(s.corridor.getPos());
  float sum = 0;
  for (int i = 0; i < s.cornerCount; ++i) {
    Vec3 c = fromDt(&s.corners[i * 3]);
    sum += glm::distance(at, c);
    at = c;
  }
  s.endInSight = s.cornerCount > 0 && (s.cornerFlags[s.cornerCount - 1] & DT_STRAIGHTPATH_END);
  if (s.cornerCount == 0) {
    s.endInSight = true;  // standing on the end
  } else if (!s.endInSight) {
    sum += glm::distance(at, fromDt(s.corridor.getTarget()));
  }
  s.remaining = sum;
}

void NavMeshAgent::writeTransform(NavMeshSystem::Placed& mesh) {
  Vec3 world = mesh.toWorld(fromDt(state_->corridor.getPos())) + Vec3(0, baseOffset, 0);
  transform().setPosition(world);
  state_->written = world;
  state_->wroteTransform = true;
}

bool NavMeshAgent::replaceAt(NavMeshSystem& system, const Vec3& here) {
  State& s = *state_;
  bool had = s.hasPath;
  Vec3 target = s.target;
  uint32_t mesh = s.mesh;
  if (!place(system, here - Vec3(0, baseOffset, 0), updatePosition)) {
    drop();
    return false;
  }
  if (s.mesh != mesh) {
    // Another mesh: the old destination means nothing on it.
    s.hasPath = false;
    s.pending = false;
  } else if (had) {
    s.target = target;
    s.pending = true;
  }
  return true;
}

void NavMeshAgent::step(NavMeshSystem& system, float dt) {
  State& s = *state_;
  if (updatePosition)
    takeBody();
  else if (s.body)
    releaseBody();
  NavMeshSystem::Placed* p = s.mesh ? system.placed(s.mesh) : nullptr;
  if (s.mesh && !p) drop();
  Vec3 here = transform().position();
  if (!p) {
    if (!place(system, here - Vec3(0, baseOffset, 0), updatePosition)) return;
    p = system.placed(s.mesh);
  } else if (!updatePosition) {
    // Game code moves the object: the agent takes its place, sliding along
    // the mesh, and plans again only when it was put somewhere far away.
    float gap = glm::distance(here, nextPosition());
    if (gap > resyncDistance) {
      if (!replaceAt(system, here)) return;
      p = system.placed(s.mesh);
    } else if (gap > kMovedByHand) {
      float at[3];
      toDt(p->toLocal(here - Vec3(0, baseOffset, 0)), at);
      s.corridor.movePosition(at, p->query, &p->filter);
      refreshCorners(*p);
    }
  } else if (s.wroteTransform && glm::distance(here, s.written) > kMovedByHand) {
    // Put somewhere by hand: stand there and plan again to the same end.
    if (!replaceAt(system, here)) return;
    p = system.placed(s.mesh);
  }
  if (s.pending) plan(system);
  if (dt <= 0) return;

  const Vec3 pos = fromDt(s.corridor.getPos());
  // ---- desired velocity: toward the next corner, braking for the end ----
  Vec3 desired(0.f);
  float toEnd = s.remaining - stoppingDistance;
  bool going = s.hasPath && !isStopped && s.cornerCount > 0 && toEnd > 1e-4f;
  Vec3 steer = pos;
  if (going) {
    steer = fromDt(&s.corners[0]);
    Vec3 d = steer - pos;
    d.y = 0;
    float len = horizontalLength(d);
    float v = speed;
    if (autoBraking && s.endInSight) v = std::min(v, std::sqrt(2.f * acceleration * toEnd));
    if (len > 1e-6f) desired = d / len * v;
  }
  // ---- accelerate toward it ----
  Vec3 dv = desired - s.velocity;
  float dvLen = glm::length(dv);
  float maxDv = acceleration * dt;
  s.velocity = dvLen > maxDv ? s.velocity + dv * (maxDv / dvLen) : desired;
  s.desired = desired;
  Vec3 move = s.velocity * dt;
  // The last leg never runs past the stopping point.
  if (going && s.endInSight && s.cornerCount == 1 && horizontalLength(move) >= toEnd) {
    Vec3 d = steer - pos;
    d.y = 0;
    float len = horizontalLength(d);
    move = len > 1e-6f ? d / len * toEnd : Vec3(0.f);
    s.velocity = Vec3(0.f);
  }
  if (horizontalLength(move) <= 0) {
    s.velocity = Vec3(0.f);
    refreshCorners(*p);
    return;
  }
  float npos[3];
  toDt(pos + move, npos);
  s.corridor.movePosition(npos, p->query, &p->filter);
  Vec3 moved = fromDt(s.corridor.getPos()) - pos;
  // Sliding along a wall takes speed off, as it would for a body.
  float want = horizontalLength(move), got = horizontalLength(moved);
  if (got < want && want > 0 && glm::length(s.velocity) > 0) s.velocity *= got / want;
  if (s.hasPath && s.cornerCount > 1) {
    // Shorten the corridor when a later corner has come into view.
    s.corridor.optimizePathVisibility(&s.corners[3], std::max(radius, 0.5f) * 30.f, p->query, &p->filter);
  }
  refreshCorners(*p);
  if (updatePosition) writeTransform(*p);

  if (updateRotation && horizontalLength(s.velocity) > 0.05f && angularSpeed > 0) {
    Vec3 v = p->dirToWorld(s.velocity);
    Vec3 fwd = transform().forward();
    float want = std::atan2(v.x, v.z) * math::kRad2Deg;
    float have = std::atan2(fwd.x, fwd.z) * math::kRad2Deg;
    float delta = math::deltaAngle(have, want);
    float turn = std::clamp(delta, -angularSpeed * dt, angularSpeed * dt);
    if (turn != 0) transform().setRotation(math::angleAxis(turn, Vec3(0, 1, 0)) * transform().rotation());
  }
}

Vec3 NavMeshAgent::destination() const {
  NavMeshSystem::Placed* p = state_->system && state_->mesh ? state_->system->placed(state_->mesh) : nullptr;
  if (!p) return transform().position();
  if (!state_->hasPath && !state_->pending) return p->toWorld(fromDt(state_->corridor.getPos()));
  return p->toWorld(state_->pending ? state_->target : fromDt(state_->corridor.getTarget()));
}

bool NavMeshAgent::pathPending() const {
  return state_->pending;
}
bool NavMeshAgent::hasPath() const {
  return state_->hasPath && isOnNavMesh();
}
NavMeshPathStatus NavMeshAgent::pathStatus() const {
  return hasPath() ? state_->status : NavMeshPathStatus::Invalid;
}
float NavMeshAgent::remainingDistance() const {
  return hasPath() ? state_->remaining : 0.f;
}

Vec3 NavMeshAgent::steeringTarget() const {
  NavMeshSystem::Placed* p = isOnNavMesh() ? state_->system->placed(state_->mesh) : nullptr;
  if (!p) return transform().position();
  if (!state_->hasPath || state_->cornerCount == 0) return p->toWorld(fromDt(state_->corridor.getPos()));
  return p->toWorld(fromDt(&state_->corners[0]));
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath out;
  NavMeshSystem::Placed* p = isOnNavMesh() ? state_->system->placed(state_->mesh) : nullptr;
  if (!p || !state_->hasPath) return out;
  float corners[nav::kMaxCorners * 3];
  unsigned char flags[nav::kMaxCorners];
  dtPolyRef polys[nav::kMaxCorners];
  int n = state_->corridor.findCorners(corners, flags, polys, nav::kMaxCorners, p->query, &p->filter);
  out.corners.push_back(p->toWorld(fromDt(state_->corridor.getPos())));
  for (int i = 0; i < n; ++i) out.corners.push_back(p->toWorld(fromDt(&corners[i * 3])));
  out.status = state_->status;
  return out;
}

void NavMeshAgent::resetPath() {
  state_->hasPath = false;
  state_->pending = false;
  state_->status = NavMeshPathStatus::Invalid;
  state_->cornerCount = 0;
  state_->remaining = 0;
  if (isOnNavMesh()) {
    float pos[3];
    dtVcopy(pos, state_->corridor.getPos());
    state_->corridor.reset(state_->corridor.getFirstPoly(), pos);
  }
}

Vec3 NavMeshAgent::desiredVelocity() const {
  NavMeshSystem::Placed* p = isOnNavMesh() ? state_->system->placed(state_->mesh) : nullptr;
  return p ? p->dirToWorld(state_->desired) : Vec3(0.f);
}

Vec3 NavMeshAgent::velocity() const {
  NavMeshSystem::Placed* p = isOnNavMesh() ? state_->system->placed(state_->mesh) : nullptr;
  return p ? p->dirToWorld(state_->velocity) : Vec3(0.f);
}

void NavMeshAgent::setVelocity(const Vec3& v) {
  NavMeshSystem::Placed* p = isOnNavMesh() ? state_->system->placed(state_->mesh) : nullptr;
  state_->velocity = p ? p->dirToLocal(v) : Vec3(0.f);
  state_->velocity.y = 0;
}

bool NavMeshAgent::warp(const Vec3& position) {
  NavMeshSystem* s = state_->system ? state_->system : nullptr;
  if (!s || !isActiveAndEnabled()) return false;
  Vec3 ext(std::max(radius * 2.f, 1.f), std::max(height, 1.f), std::max(radius * 2.f, 1.f));
  Vec3 local;
  uint64_t ref = 0;
  if (!s->nearest(position - Vec3(0, baseOffset, 0), ext, local, ref)) return false;
  drop();
  state_->velocity = Vec3(0.f);
  // A warp moves the object too, whether or not the agent drives it.
  return place(*s, position - Vec3(0, baseOffset, 0), true);
}

Vec3 NavMeshAgent::nextPosition() const {
  NavMeshSystem::Placed* p = isOnNavMesh() ? state_->system->placed(state_->mesh) : nullptr;
  if (!p) return transform().position();
  return p->toWorld(fromDt(state_->corridor.getPos())) + Vec3(0, baseOffset, 0);
}

int NavMeshAgent::planCount() const {
  return state_->plans;
}

}  // namespace engine
