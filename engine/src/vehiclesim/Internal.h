#pragma once
// Per-world state of the vehicle simulation.
#include "engine/Math.h"
#include "engine/World.h"

namespace engine::vehiclesim::detail {

struct VehicleSimSettings : System {
  explicit VehicleSimSettings(World&) {}
  Vec3 worldUp{0, 1, 0};
};

}  // namespace engine::vehiclesim::detail
