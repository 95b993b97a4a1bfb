#pragma once
// Walks its object along a WaypointPath: through the NavMeshAgent on the
// same object when there is one (the agent's speed and stopping distance
// apply, and it finds its way round whatever stands between waypoints), or
// straight from waypoint to waypoint at `speed` otherwise. While the agent
// is disabled the walk waits; starting a walk releases an agent held with
// isStopped, and pause() holds it the same way.
//
// With `moveToPath` the walk begins by going from wherever the object is to
// the start waypoint; without it the object is put on the start waypoint.
// onWaypoint fires with each waypoint's index as it is reached (the start
// waypoint too); onPathEnd fires once when a walk that does not loop reaches
// its last waypoint, and the mover stops there.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/nav/WaypointPath.h"

namespace engine {

class NavMeshAgent;

class PathMover : public Behaviour {
 public:
  enum class LoopType {
    PathDefault = 0,  // loop when the path's loop flag says so, else stop
    None = 1,         // stop at the last waypoint
    Loop = 2,         // on from the last waypoint to the first
    PingPong = 3,     // back and forth between the ends
  };

  Ref<WaypointPath> path;
  // Used when `path` is not set: looked up in the registry when moving starts.
  std::string pathKey;
  int startPoint = 0;
  bool moveToPath = true;
  LoopType loopType = LoopType::PathDefault;
  // Start walking when the component starts (if it has a path).
  bool playOnStart = true;
  // With an agent, a waypoint counts as reached within this distance or the
  // agent's stopping distance, whichever is larger. Without one the object
  // walks exactly onto each waypoint.
  float reachDistance = 0.5f;
  // Without an agent: metres per second, and whether to face the way it goes.
  float speed = 5.f;
  bool rotateToPath = true;

  SceneEvent onWaypoint;  // argument: the waypoint's index
  SceneEvent onPathEnd;

  // Takes a path and starts walking it from startPoint.
  void setPath(WaypointPath* newPath);
  // Starts walking the current path from startPoint.
  void startMove();
  // Ends the walk (and the agent's path); startMove or setPath begin anew.
  void stop();
  // Holds the walk where it is; resume goes on toward the same waypoint.
  void pause();
  void resume();

  bool isMoving() const { return moving_ && !paused_; }
  // Index of the waypoint being walked to.
  int currentPoint() const { return current_; }

  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  WaypointPath* resolvePath();
  void aim();
  void arrive();
  bool loops(const WaypointPath& p) const;

  bool moving_ = false;
  bool paused_ = false;
  bool aimed_ = false;
  int current_ = 0;
  int direction_ = 1;
};

}  // namespace engine
