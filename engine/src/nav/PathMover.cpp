#include "engine/nav/PathMover.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

namespace {
// The agent that walks this object, if it has one and it is on.
NavMeshAgent* agentOf(const PathMover& m) {
  NavMeshAgent* a = m.getComponent<NavMeshAgent>();
  return a && a->isActiveAndEnabled() ? a : nullptr;
}
// An object with an agent is walked by it, even while the agent is off
// (a dead rider): the mover then waits rather than sliding the object.
bool hasAgent(const PathMover& m) {
  return m.getComponent<NavMeshAgent>() != nullptr;
}
}  // namespace

WaypointPath* PathMover::resolvePath() {
  if (!path && !pathKey.empty()) path.reset(WaypointRegistry::getPath(pathKey, false));
  return path.get();
}

bool PathMover::loops(const WaypointPath& p) const {
  switch (loopType) {
    case LoopType::PathDefault:
      return p.loop;
    case LoopType::Loop:
      return true;
    default:
      return false;
  }
}

void PathMover::Start() {
  if (playOnStart && !moving_ && resolvePath()) startMove();
}

void PathMover::OnEnable() {
  // Re-aim after being switched off: the agent may have been given other
  // orders meanwhile.
  aimed_ = false;
}

void PathMover::setPath(WaypointPath* newPath) {
  path.reset(newPath);
  startMove();
}

void PathMover::startMove() {
  WaypointPath* p = resolvePath();
  if (!p || p->waypointCount() == 0) {
    Log::warning("Nav", gameObject()->transform().path(), ": PathMover has no waypoints to walk",
                 pathKey.empty() ? "" : " (path '" + pathKey + "')");
    moving_ = false;
    return;
  }
  const int n = int(p->waypointCount());
  current_ = std::clamp(startPoint, 0, n - 1);
  direction_ = 1;
  moving_ = true;
  paused_ = false;
  aimed_ = false;
  NavMeshAgent* agent = agentOf(*this);
  if (agent) agent->isStopped = false;
  if (!moveToPath) {
    Vec3 at = p->waypointPosition(size_t(current_));
    if (!agent || !agent->warp(at)) transform().setPosition(at);
    arrive();
    return;
  }
  aim();
}

void PathMover::stop() {
  moving_ = false;
  paused_ = false;
  if (NavMeshAgent* agent = agentOf(*this)) agent->resetPath();
}

void PathMover::pause() {
  if (!moving_) return;
  paused_ = true;
  if (NavMeshAgent* agent = agentOf(*this)) agent->isStopped = true;
}

void PathMover::resume() {
  if (!moving_ || !paused_) return;
  paused_ = false;
  if (NavMeshAgent* agent = agentOf(*this)) agent->isStopped = false;
  aimed_ = false;
}

void PathMover::aim() {
  WaypointPath* p = path.get();
  if (!p) return;
  NavMeshAgent* agent = agentOf(*this);
  if (!agent) {
    aimed_ = !hasAgent(*this);
    return;
  }
  // Off the mesh for now (falling, just spawned): try again next frame.
  aimed_ = agent->setDestination(p->waypointPosition(size_t(current_)));
}

void PathMover::arrive() {
  WaypointPath* p = path.get();
  if (!p) return;
  const int n = int(p->waypointCount());
  const int reached = current_;
  const WaypointPath* walking = p;
  onWaypoint.invoke(Arg(reached));
  // A listener may have stopped the walk or started another.
  if (!moving_ || path.get() != walking || current_ != reached) return;
  const bool atEnd = direction_ > 0 ? reached >= n - 1 : reached <= 0;
  if (atEnd) {
    if (n > 1 && loopType == LoopType::PingPong) {
      direction_ = -direction_;
    } else if (n > 1 && loops(*p)) {
      current_ = -1;  // on to the first
    } else {
      moving_ = false;
      onPathEnd.invoke();
      return;
    }
  }
  current_ += direction_;
  aimed_ = false;
  aim();
}

void PathMover::Update() {
  if (!moving_ || paused_) return;
  WaypointPath* p = path.get();
  if (!p || p->waypointCount() == 0) {
    moving_ = false;
    return;
  }
  if (current_ >= int(p->waypointCount())) current_ = int(p->waypointCount()) - 1;
  if (hasAgent(*this)) {
    NavMeshAgent* agent = agentOf(*this);
    if (!agent) {
      aimed_ = false;
      return;
    }
    if (!aimed_) {
      aim();
      return;
    }
    if (agent->pathPending()) return;
    if (!agent->hasPath()) {
      aimed_ = false;  // someone cleared it; ask again
      return;
    }
    float reach = std::max(reachDistance, agent->stoppingDistance) + 1e-3f;
    if (agent->remainingDistance() <= reach) arrive();
    return;
  }
  // No agent: straight at the waypoint.
  Vec3 target = p->waypointPosition(size_t(current_));
  Vec3 here = transform().position();
  Vec3 d = target - here;
  float dist = glm::length(d);
  float step = speed * Time::deltaTime();
  if (rotateToPath && (d.x * d.x + d.z * d.z) > 1e-8f) transform().setRotation(math::lookRotation(Vec3(d.x, 0, d.z)));
  if (dist <= step) {
    transform().setPosition(target);
    arrive();
  } else if (step > 0) {
    transform().setPosition(here + d * (step / dist));
  }
}

}  // namespace engine
