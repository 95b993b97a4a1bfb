#pragma once
// Small helpers shared by the task components.
#include <string_view>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
class Collider;
}

namespace game::tasks {

// The machine a collider belongs to: its body's object when it has one (the
// root of a machine built of child colliders), else its own object.
engine::GameObject* machineOf(engine::Collider* collider);
// Whether the collider, or the machine it belongs to, carries `tag`.
bool colliderTagged(engine::Collider* collider, std::string_view tag);

// Moves an object to a point's world position and rotation.
void placeAt(engine::GameObject* object, const engine::Transform& point);

// Child `index` of an object, or null.
engine::GameObject* childObject(const engine::GameObject* object, size_t index);

// Remembers which machines a zone has already answered, so a machine made of
// several colliders is counted once however many of them enter.
class MachineSet {
 public:
  // True the first time a machine is seen since the last clear().
  bool firstTime(const engine::GameObject* machine) { return machine && seen_.insert(machine->instanceId()).second; }
  void clear() { seen_.clear(); }

 private:
  std::unordered_set<uint64_t> seen_;
};

}  // namespace game::tasks
