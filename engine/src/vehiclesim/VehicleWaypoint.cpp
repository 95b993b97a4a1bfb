/*
 * Links scene objects into a chain of waypoints, each holding a pointer to the next, either from a
 * given list or from the children of a chain object.
 */
#include "engine/vehiclesim/VehicleWaypoint.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine::vehiclesim {

// Null entries are skipped and objects without a waypoint get one. For A, B, C the last points
// back to A with loop set, else to null; a single looped point links to itself.
std::vector<VehicleWaypoint*> linkWaypoints(const std::vector<GameObject*>& objects, bool loop) {
  std::vector<VehicleWaypoint*> points;
  points.reserve(objects.size());
  for (GameObject* g : objects) {
    if (!g) continue;
    auto* w = g->getComponent<VehicleWaypoint>();
    if (!w) w = g->addComponent<VehicleWaypoint>();
    points.push_back(w);
  }
  for (size_t i = 0; i < points.size(); ++i) {
    if (i + 1 < points.size())
      points[i]->nextPoint = points[i + 1];
    else
      points[i]->nextPoint = loop ? points.front() : nullptr;
  }
  return points;
}

// Rebuilds the links from the current children in their order, so children added or moved after
// Awake need another call.
void VehicleWaypointChain::Relink() {
  std::vector<GameObject*> children;
  for (Transform* c : transform().children()) children.push_back(c->gameObject());
  points_ = linkWaypoints(children, loop);
}

void VehicleWaypointChain::Awake() {
  Relink();
}

}  // namespace engine::vehiclesim
