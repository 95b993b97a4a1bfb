#include "tasks/PlayerArrowScript.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace game {

void PlayerArrowScript::Start() {
  if (auto* t = transform().child(0)) mesh_ = t->gameObject();
}

void PlayerArrowScript::Update() {
  auto* target = arrowTarget.get();
  if (auto* mesh = mesh_.get()) {
    if (mesh->activeSelf() != (target != nullptr)) mesh->setActive(target != nullptr);
  }
  if (!target) return;
  // Turn about the vertical only: a target below or above the arrow would tip it over.
  engine::Vec3 at = target->transform().position();
  at.y = transform().position().y;
  if (glm::length(at - transform().position()) > 1e-4f) transform().lookAt(at);
}

}  // namespace game
