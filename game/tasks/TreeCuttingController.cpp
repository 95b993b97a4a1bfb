#include "tasks/TreeCuttingController.h"

#include "shell/EffectSounds.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void TreeCuttingController::OnCollisionStay(const engine::Collision& collision) {
  if (collision.contacts.empty()) return;
  auto* tool = collision.contacts.front().otherCollider;
  if (!tool || !tool->gameObject()->compareTag("Cutter")) return;
  if (auto* button = links::cuttingButton(*this)) button->setActive(true);
  auto arm = links::armState(*this, tool->gameObject());
  if (!arm.found) {
    if (!warned_)
      engine::Log::warning("tasks", "tree '", gameObject()->name(), "': the saw collider '", tool->gameObject()->name(),
                           "' has no arm controller; skipped");
    warned_ = true;
    return;
  }
  if (!arm.cutting) {
    m_time = 0;
    return;
  }
  if (m_time < breakingTime)
    m_time += engine::Time::fixedDeltaTime();
  else
    BreakTree();
}

void TreeCuttingController::OnCollisionExit(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->compareTag("Vehicle"))
    if (auto* button = links::cuttingButton(*this)) button->setActive(false);
}

void TreeCuttingController::BreakTree() {
  auto* parent = gameObject()->parent();
  auto* trunk = tasks::childObject(parent, 1);
  if (!trunk) {
    if (!warned_)
      engine::Log::warning("tasks", "tree '", gameObject()->name(), "': no ", parent ? "upper trunk (parent's child 1)" : "parent",
                           " to fell; skipped");
    warned_ = true;
    return;
  }
  if (!trunk->getComponent<engine::Rigidbody>()) {
    auto* body = trunk->addComponent<engine::Rigidbody>();
    body->addForce(trunk->transform().right());
  }
  // Every later break of the same cut would only repeat this completion.
  if (!completionPending_) {
    invoke("TaskComplete", kFallSeconds);
    playEffect("Sounds/World/TreeFall", 0.8f);
  }
  completionPending_ = true;
}

void TreeCuttingController::TaskComplete() {
  engine::destroy(this);
  links::showParkingBar(*this, true);
}

}  // namespace game
