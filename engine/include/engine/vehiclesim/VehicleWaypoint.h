#pragma once
// Waypoints for computer drivers: each carries the speed to take towards it
// (a share of the driver's own top speed), how close counts as reached, and
// the waypoint that comes after it.
//
// VehicleWaypointChain links the waypoints on its direct children in child
// order (adding a VehicleWaypoint where a child has none), the last back to
// the first when it loops. It links when it wakes and again on Relink().
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class GameObject;

namespace vehiclesim {

class VehicleWaypoint : public Behaviour {
 public:
  VehicleWaypoint() { frameCallbacks_ = false; }
  float speed = 1.f;
  float radius = 10.f;
  Ref<VehicleWaypoint> nextPoint;
};

class VehicleWaypointChain : public Behaviour {
 public:
  VehicleWaypointChain() { frameCallbacks_ = false; }
  bool loop = true;

  void Relink();
  // The linked waypoints in order (as of the last link).
  const std::vector<VehicleWaypoint*>& points() const { return points_; }

  void Awake() override;

 private:
  std::vector<VehicleWaypoint*> points_;
};

// Makes sure every object carries a VehicleWaypoint and links object i to
// object i + 1 (the last to the first when loop is set, else to nothing).
// Null entries are skipped. Returns the waypoints in order.
std::vector<VehicleWaypoint*> linkWaypoints(const std::vector<GameObject*>& objects, bool loop = true);

}  // namespace vehiclesim
}  // namespace engine
