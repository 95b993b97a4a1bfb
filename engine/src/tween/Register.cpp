#include <memory>

#include "TweenCore.h"
#include "engine/World.h"

namespace engine::modules {

void register_tween() {
  World::registerSystemFactory([](World& w) { return std::make_unique<detail::TweenSystem>(w); });
}

}  // namespace engine::modules
