/*
 * Moves a stone that leaves the pile's trigger into the bucket. The body is removed before the
 * bucket is checked, so a stone loses it even when there is no container to ride in.
 */
#include "tasks/StoneDetector.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/ScoopController.h"
#include "tasks/TaskHelpers.h"

namespace game {

void StoneDetector::OnTriggerExit(engine::Collider* other) {
  auto* piece = other->gameObject();
  if (piece->layer() != engine::Layers::nameToLayer("Stones")) return;
  if (auto* body = piece->getComponent<engine::Rigidbody>()) {
    body->setEnabled(false);  // gone for the physics at once, freed at the end of the frame
    engine::destroy(body);
  }
  auto* bucket = _scoopController.get();
  auto* container = bucket ? bucket->loadContainer() : nullptr;
  if (transform().childCount() == 0 || !container || piece->parent() == container) return;
  // Child 0 of the bucket is the load container, so the offset of 1 skips it and picks among the
  // stone points.
  auto* point = tasks::childObject(bucket->gameObject(), size_t(1 + engine::Random::range(0, 4)));
  if (!point) return;
  tasks::placeAt(piece, point->transform());
  piece->transform().setParent(&container->transform(), true);
}

}  // namespace game
