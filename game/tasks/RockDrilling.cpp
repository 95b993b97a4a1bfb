/*
 * Feeds each contact step to holdTool with the drill's settings and, once that reports the time
 * reached, swaps the whole rock for loose fragments. `hasCrushed` is set first in the break, so
 * later contacts cannot repeat it.
 */
#include "tasks/RockDrilling.h"

#include "shell/EffectSounds.h"

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tasks/HeldTool.h"
#include "tasks/TaskHelpers.h"

namespace game {

namespace {
const tasks::HeldTool kDrill{"Drill", "rock", "drill", &links::ArmState::drilling, &links::drillButton};
}

void RockDrilling::OnCollisionStay(const engine::Collision& collision) {
  if (hasCrushed) return;
  if (tasks::holdTool(*this, collision, kDrill, breakingTime, m_time, warnedNoArm_)) BreakToHalf();
}

void RockDrilling::OnCollisionExit(const engine::Collision& collision) { tasks::releaseTool(*this, collision, kDrill); }

void RockDrilling::BreakToHalf() {
  hasCrushed = true;
  playEffect("Sounds/World/RockCrumble", 1.f);
  if (auto* r = gameObject()->getComponent<engine::MeshRenderer>()) r->setEnabled(false);
  auto* holder = tasks::childObject(gameObject(), 0);
  engine::Collider* c = gameObject()->getComponent<engine::Collider>();
  // The collider may sit on the fragment holder instead; the rock's own is preferred, and just one
  // is disabled.
  if (!c && holder) c = holder->getComponent<engine::Collider>();
  if (c) c->setEnabled(false);
  if (!holder) return;
  auto fragments = std::vector<engine::Transform*>(holder->transform().children());
  for (auto* f : fragments) {
    f->gameObject()->setActive(true);
    // A fragment that already has a body keeps its drag. New bodies divide 15 by the full child
    // count, so 5 children give 3 each.
    if (f->gameObject()->getComponent<engine::Rigidbody>()) continue;
    auto* body = f->gameObject()->addComponent<engine::Rigidbody>();
    body->setDrag(fragmentDrag(fragments.size()));
  }
}

}  // namespace game
