/*
 * Holds an ordered list of waypoint objects and lets other code find such a path by key. A path
 * fills its list from its children on Awake if it has none, then joins the current world's
 * registry while enabled. PathMover looks paths up there and asks for positions by index.
 */
#include "engine/nav/WaypointPath.h"

#include "engine/Log.h"
#include "engine/Transform.h"

namespace engine {

const std::string& WaypointPath::key() const {
  return pathName.empty() ? gameObject()->name() : pathName;
}

// Indexes wrap: with 4 waypoints, index 5 gives waypoint 1. An empty list or a dead waypoint falls
// back to the path's own position.
Vec3 WaypointPath::waypointPosition(size_t index) const {
  if (waypoints.empty()) return gameObject()->transform().position();
  GameObject* g = waypoints[index % waypoints.size()].get();
  return g ? g->transform().position() : gameObject()->transform().position();
}

// Dead waypoints are skipped, so indexes here may not match waypointPosition(): for A, dead, C,
// the point of C is at 1.
std::vector<Vec3> WaypointPath::pathPoints() const {
  std::vector<Vec3> out;
  out.reserve(waypoints.size());
  for (auto& w : waypoints)
    if (GameObject* g = w.get()) out.push_back(g->transform().position());
  return out;
}

void WaypointPath::refreshWaypoints() {
  waypoints.clear();
  for (Transform* c : gameObject()->transform().children()) waypoints.emplace_back(c->gameObject());
  fromChildren_ = true;
}

void WaypointPath::Awake() {
  if (waypoints.empty()) refreshWaypoints();
}

void WaypointPath::OnEnable() {
  if (auto* r = WaypointRegistry::current()) r->add(this);
}

void WaypointPath::OnDisable() {
  if (auto* r = WaypointRegistry::current()) r->remove(this);
}

WaypointRegistry* WaypointRegistry::current() {
  World* w = World::currentOrNull();
  return w ? w->system<WaypointRegistry>() : nullptr;
}

WaypointPath* WaypointRegistry::getPath(const std::string& pathKey, bool randomPath) {
  WaypointRegistry* r = current();
  if (!r || r->paths_.empty()) return nullptr;
  if (randomPath) return r->find(std::to_string(r->randomIndex(int(r->paths_.size()))));
  return r->find(pathKey);
}

// The first live path keeps the key. A refused one isn't queued; it gets another chance when next
// enabled. An entry whose path has died is replaced.
bool WaypointRegistry::add(WaypointPath* path) {
  const std::string& k = path->key();
  auto it = paths_.find(k);
  if (it != paths_.end()) {
    WaypointPath* other = it->second.get();
    if (other == path) return true;
    if (other) {
      Log::warning("Nav", path->gameObject()->transform().path(), ": a waypoint path named '", k, "' is already registered by ",
                   other->gameObject()->transform().path(), "; this one is ignored");
      return false;
    }
  }
  paths_[k] = Ref<WaypointPath>(path);
  return true;
}

// Entries whose path has died are swept out on the way.
void WaypointRegistry::remove(WaypointPath* path) {
  // By identity: the object may have been renamed since it registered.
  for (auto it = paths_.begin(); it != paths_.end();) {
    if (it->second.get() == path || !it->second) {
      it = paths_.erase(it);
    } else {
      ++it;
    }
  }
}

WaypointPath* WaypointRegistry::find(const std::string& key) const {
  auto it = paths_.find(key);
  return it == paths_.end() ? nullptr : it->second.get();
}

std::vector<std::string> WaypointRegistry::keys() const {
  std::vector<std::string> out;
  for (auto& [k, p] : paths_)
    if (p) out.push_back(k);
  return out;
}

int WaypointRegistry::randomIndex(int n) {
  if (n < 1) return 0;
  // splitmix64, so every platform draws the same sequence.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The shift leaves 53 bits, and the unsigned remainder gives 0 to n - 1.
  return int((z >> 11) % uint64_t(n));
}

}  // namespace engine
