/*
 * Contact callbacks record which jaws are touching something, and Update() turns those two flags
 * plus a ray from the pulley into a grip. grab() strips a log of its physics and hangs it from the
 * pulley; releaseAll() detaches it, hands it to the caller and starts the regrip pause. Both work
 * on held_, and while that list has a live entry Update() looks for no other log.
 */
#include "tasks/ClawController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tasks/MissionLinks.h"
#include "tasks/MyTaskCharacterController.h"
#include "tasks/TaskHelpers.h"

namespace game {

bool ClawController::holding() const {
  // An entry whose reference has gone null does not count, so a stale one cannot block the next
  // grip.
  for (auto& r : held_)
    if (r.get()) return true;
  return false;
}

void ClawController::OnCollisionStay(const engine::Collision& collision) {
  if (collision.contacts.empty()) return;
  // Only the first contact decides which part of the claw was touched; further contacts in the
  // same call are ignored.
  auto* mine = collision.contacts.front().thisCollider;
  auto* part = mine ? mine->gameObject() : nullptr;
  if (!part) return;
  if (part == clawFrontObject.get()) isFrontCollision = true;
  if (part == clawBackObject.get()) isBackCollision = true;
  if (part == clawPulleyObject.get() && isFrontCollision && isBackCollision)
    if (auto* c = part->getComponent<engine::Collider>()) c->setEnabled(true);
}

void ClawController::OnCollisionExit(const engine::Collision&) {
  // The end of one contact clears both flags, whichever part it belonged to. A jaw that still
  // touches something sets its flag again at its next OnCollisionStay().
  isFrontCollision = false;
  isBackCollision = false;
}

void ClawController::Update() {
  auto* pulley = clawPulleyObject.get();
  if (!pulley || holding() || engine::Time::time() < regripAfter_) return;
  // Triggers (zones, detectors) are not things a claw can close on.
  if (!engine::Physics::raycast(pulley->transform().position(), pulley->transform().up(), &hit, engine::Physics::kInfinity,
                                engine::Layers::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore))
    return;
  if (!isFrontCollision || !isBackCollision || !hit.collider) return;
  auto* tree = hit.collider->gameObject();
  if (tree->layer() != engine::Layers::nameToLayer("Trees")) return;
  grab(tree);
}

void ClawController::grab(engine::GameObject* tree) {
  m_Tree = tree;
  if (auto* mesh = tasks::childObject(tree, 0))
    if (auto* r = mesh->getComponent<engine::MeshRenderer>()) links::resetShader(*this, r);
  // Disabling this component runs its OnDisable(), which hides the bystanders of the log's site.
  if (auto* people = tree->getComponent<MyTaskCharacterController>()) people->setEnabled(false);
  if (auto* zone = ClawTreeParking.get()) zone->setActive(true);
  if (auto* body = tree->getComponent<engine::Rigidbody>()) {
    // Destruction waits for the end of the frame, so the body is disabled first to take effect at
    // once.
    body->setEnabled(false);
    engine::destroy(body);
  }
  tree->transform().setParent(&clawPulleyObject->transform(), true);
  if (auto* capsule = tree->getComponent<engine::CapsuleCollider>()) capsule->setEnabled(false);
  held_.push_back(tree);
}

std::vector<engine::GameObject*> ClawController::releaseAll() {
  std::vector<engine::GameObject*> out;
  for (auto& r : held_) {
    auto* tree = r.get();
    if (!tree) continue;
    tree->transform().setParent(nullptr, true);
    if (auto* capsule = tree->getComponent<engine::CapsuleCollider>()) capsule->setEnabled(true);
    out.push_back(tree);
  }
  held_.clear();
  // A release at 10 s sets this to 11.5, and Update() returns early until then.
  regripAfter_ = engine::Time::time() + kRegripSeconds;
  return out;
}

void ClawController::OnDisable() {
  isFrontCollision = false;
  isBackCollision = false;
}

}  // namespace game
