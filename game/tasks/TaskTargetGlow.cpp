/*
 * Highlights the target on enable and resets its shader on disable, looking the renderer up afresh
 * both times instead of storing it. A renderer on the object itself wins over child 0's.
 */
#include "tasks/TaskTargetGlow.h"

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

engine::MeshRenderer* TaskTargetGlow::target() const {
  if (auto* r = gameObject()->getComponent<engine::MeshRenderer>()) return r;
  auto* child = tasks::childObject(gameObject(), 0);
  return child ? child->getComponent<engine::MeshRenderer>() : nullptr;
}

void TaskTargetGlow::OnEnable() {
  if (auto* r = target()) links::highlight(*this, r);
}

void TaskTargetGlow::OnDisable() {
  if (auto* r = target()) links::resetShader(*this, r);
}

}  // namespace game
