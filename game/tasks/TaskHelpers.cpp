/*
 * Lookups and placement that accept a null object, so callers can chain them, as in
 * childObject(childObject(task, 1), 1), and check just the final result.
 */
#include "tasks/TaskHelpers.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game::tasks {

engine::GameObject* machineOf(engine::Collider* collider) {
  if (!collider) return nullptr;
  if (auto* body = collider->attachedRigidbody()) return body->gameObject();
  return collider->gameObject();
}

bool colliderTagged(engine::Collider* collider, std::string_view tag) {
  if (!collider) return false;
  if (collider->gameObject()->compareTag(tag)) return true;
  // A machine's child collider may lack the tag that its root carries, so the object holding the
  // body is tried second.
  auto* m = machineOf(collider);
  return m && m->compareTag(tag);
}

void placeAt(engine::GameObject* object, const engine::Transform& point) {
  if (!object) return;
  object->transform().setPosition(point.position());
  object->transform().setRotation(point.rotation());
}

engine::GameObject* childObject(const engine::GameObject* object, size_t index) {
  if (!object) return nullptr;
  auto* t = object->transform().child(index);
  return t ? t->gameObject() : nullptr;
}

}  // namespace game::tasks
