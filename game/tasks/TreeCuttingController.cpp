/*
 * Turns contact with the saw into a felled tree. Each collision step passes breakingTime and
 * m_time to tasks::holdTool; when that returns true, BreakTree tips the trunk and schedules
 * TaskComplete kFallSeconds later. CutterTaskController calls fellTrunk directly, which drops the
 * trunk without scheduling a completion.
 */
#include "tasks/TreeCuttingController.h"

#include "shell/EffectSounds.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/HeldTool.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

namespace {
const tasks::HeldTool kSaw{"Cutter", "tree", "saw", &links::ArmState::cutting, &links::cuttingButton};
}

void TreeCuttingController::OnCollisionStay(const engine::Collision& collision) {
  if (tasks::holdTool(*this, collision, kSaw, breakingTime, m_time, warned_)) BreakTree();
}

void TreeCuttingController::OnCollisionExit(const engine::Collision& collision) { tasks::releaseTool(*this, collision, kSaw); }

bool TreeCuttingController::fellTrunk() {
  auto* parent = gameObject()->parent();
  auto* trunk = tasks::childObject(parent, 1);
  if (!trunk) {
    if (!warned_)
      engine::Log::warning("tasks", "tree '", gameObject()->name(), "': no ", parent ? "upper trunk (parent's child 1)" : "parent",
                           " to fell; skipped");
    warned_ = true;
    return false;
  }
  // The body doubles as the mark that the push was given, so a repeated call adds no second force.
  if (!trunk->getComponent<engine::Rigidbody>()) {
    auto* body = trunk->addComponent<engine::Rigidbody>();
    body->addForce(trunk->transform().right());
  }
  return true;
}

void TreeCuttingController::BreakTree() {
  // A trunk already falling also yields true, so completionPending_ is what stops a second
  // TaskComplete.
  if (!fellTrunk()) return;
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
