#pragma once
// Named paths of waypoints and the registry that finds them by name.
//
// A WaypointPath's waypoints are, in order, the objects listed in its
// `waypoints` field, or its children when the list is left empty. While
// enabled it is registered under `pathName` (its object's name when that is
// empty); the first path to claim a name keeps it.
//
// The arena registers its paths under "0", "1", "2", ...;
// WaypointRegistry::getPath(key, randomPath) looks one up:
//  - nothing registered: null;
//  - randomPath: draws k uniformly from 0 to (number of paths - 1) and returns
//    the path named by the decimal text of k, or null when no path has that
//    name; `key` is not used;
//  - otherwise the path named `key`, or null.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

class WaypointPath : public Behaviour {
 public:
  std::string pathName;
  // Whether walking on past the last waypoint leads back to the first.
  // Movers follow it unless told otherwise (PathMover::loopType).
  bool loop = true;
  std::vector<Ref<GameObject>> waypoints;

  // The name it is registered under.
  const std::string& key() const;
  size_t waypointCount() const { return waypoints.size(); }
  // World position of waypoint i (wrapped into range); the path's own
  // position when it has no waypoints.
  Vec3 waypointPosition(size_t index) const;
  // World positions of every waypoint that still exists, in order.
  std::vector<Vec3> pathPoints() const;
  // Takes the waypoints from the children again (after editing them in code).
  void refreshWaypoints();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool fromChildren_ = false;
};

// The running world's registered paths.
class WaypointRegistry : public System {
 public:
  explicit WaypointRegistry(World&) {}
  static WaypointRegistry* current();
  static WaypointPath* getPath(const std::string& pathKey, bool randomPath);

  // False (and a warning) when the name is taken by another path.
  bool add(WaypointPath* path);
  void remove(WaypointPath* path);
  WaypointPath* find(const std::string& key) const;
  size_t size() const { return paths_.size(); }
  std::vector<std::string> keys() const;
  // The draws of getPath come from this seed (fixed, so runs repeat).
  void setSeed(uint64_t seed) { rng_ = seed; }
  // A whole number from 0 to n - 1 (0 when n < 1).
  int randomIndex(int n);

 private:
  std::map<std::string, Ref<WaypointPath>> paths_;
  uint64_t rng_ = 0x5eed;
};

}  // namespace engine
