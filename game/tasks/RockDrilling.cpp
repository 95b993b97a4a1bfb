#include "tasks/RockDrilling.h"

#include "shell/EffectSounds.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void RockDrilling::OnCollisionStay(const engine::Collision& collision) {
  if (hasCrushed || collision.contacts.empty()) return;
  auto* tool = collision.contacts.front().otherCollider;
  if (!tool || !tool->gameObject()->compareTag("Drill")) return;
  if (auto* button = links::drillButton(*this)) button->setActive(true);
  auto arm = links::armState(*this, tool->gameObject());
  if (!arm.found) {
    if (!warnedNoArm_)
      engine::Log::warning("tasks", "rock '", gameObject()->name(), "': the drill collider '", tool->gameObject()->name(),
                           "' has no arm controller; skipped");
    warnedNoArm_ = true;
    return;
  }
  if (!arm.drilling) {
    m_time = 0;
    return;
  }
  if (m_time < breakingTime)
    m_time += engine::Time::fixedDeltaTime();
  else
    BreakToHalf();
}

void RockDrilling::OnCollisionExit(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->compareTag("Vehicle"))
    if (auto* button = links::drillButton(*this)) button->setActive(false);
}

void RockDrilling::BreakToHalf() {
  hasCrushed = true;
  playEffect("Sounds/World/RockCrumble", 1.f);
  if (auto* r = gameObject()->getComponent<engine::MeshRenderer>()) r->setEnabled(false);
  auto* holder = tasks::childObject(gameObject(), 0);
  engine::Collider* c = gameObject()->getComponent<engine::Collider>();
  if (!c && holder) c = holder->getComponent<engine::Collider>();
  if (c) c->setEnabled(false);
  if (!holder) return;
  auto fragments = std::vector<engine::Transform*>(holder->transform().children());
  for (auto* f : fragments) {
    f->gameObject()->setActive(true);
    if (f->gameObject()->getComponent<engine::Rigidbody>()) continue;
    auto* body = f->gameObject()->addComponent<engine::Rigidbody>();
    body->setDrag(fragmentDrag(fragments.size()));
  }
}

}  // namespace game
