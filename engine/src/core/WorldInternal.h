#pragma once
// What the pieces of World (World.cpp, WorldRoutines.cpp, WorldScenes.cpp)
// share and nothing else needs.
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "engine/Scene.h"
#include "engine/World.h"

namespace engine {

namespace detail {
// The process-wide current world (what the static facades act on).
World*& currentWorld();

// Makes a world current for a scope (a load building its objects), then puts
// back the one that was current, or leaves this one when there was none.
class CurrentWorldScope {
 public:
  explicit CurrentWorldScope(World& world) : world_(world), previous_(currentWorld()) { currentWorld() = &world; }
  ~CurrentWorldScope() { currentWorld() = previous_ ? previous_ : &world_; }
  CurrentWorldScope(const CurrentWorldScope&) = delete;
  CurrentWorldScope& operator=(const CurrentWorldScope&) = delete;

 private:
  World& world_;
  World* previous_;
};
}  // namespace detail

struct World::PendingLoad {
  int index = -1;
  std::shared_ptr<AsyncOperation> op;
  bool background = false;
  std::future<std::pair<Json, std::string>> parsed;  // document, error
};

}  // namespace engine
