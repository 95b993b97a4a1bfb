/*
 * Keeps one up direction per world for the vehicle simulation, with plain y as the answer when no
 * world or settings exist.
 */
#include "engine/vehiclesim/GlobalControl.h"

#include "Internal.h"
#include "engine/World.h"

namespace engine::vehiclesim {

Vec3 worldUp() {
  World* w = World::currentOrNull();
  auto* s = w ? w->system<detail::VehicleSimSettings>() : nullptr;
  return s ? s->worldUp : Vec3(0, 1, 0);
}

void setWorldUp(const Vec3& up) {
  // A near-zero vector cannot be normalized, so the old direction stays.
  if (glm::length(up) < 1e-6f) return;
  World* w = World::currentOrNull();
  if (auto* s = w ? w->system<detail::VehicleSimSettings>() : nullptr) s->worldUp = glm::normalize(up);
}

void GlobalControl::OnEnable() {
  setWorldUp(worldUpDir);
}

}  // namespace engine::vehiclesim
