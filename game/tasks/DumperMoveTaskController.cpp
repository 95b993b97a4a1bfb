/*
 * Enabling the task shows the truck and its load, places it at the start point and makes it the
 * current machine, then brings up the screen and controls. Start() gives the truck's body back to
 * physics, and disabling the task hides the truck.
 */
#include "tasks/DumperMoveTaskController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void DumperMoveTaskController::Start() {
  // The scoop bucket held the truck kinematic while it was loaded.
  auto* truck = links::machine(*this, links::Machine::Dumper);
  if (auto* body = truck ? truck->getComponent<engine::Rigidbody>() : nullptr) body->setIsKinematic(false);
}

void DumperMoveTaskController::OnEnable() {
  if (!links::hasGameManager(*this)) return;
  auto* truck = links::machine(*this, links::Machine::Dumper);
  if (!truck) {
    engine::Log::warning("tasks", "DumperMove task '", gameObject()->name(), "': the player manager has no dumper truck");
    return;
  }
  size_t n = truck->transform().childCount();
  // The count is unsigned, so zero must be ruled out before n - 1 is used. With three children,
  // child(2) is the load.
  if (n == 0)
    engine::Log::warning("tasks", "DumperMove task '", gameObject()->name(), "': the truck has no load child to show");
  else
    truck->transform().child(n - 1)->gameObject()->setActive(true);
  truck->setActive(true);
  dumperTransform = tasks::childObject(gameObject(), 0);
  if (hasStartingPoint && dumperTransform) tasks::placeAt(truck, dumperTransform->transform());
  // This must precede resetPlayerControls(), which binds the controls to whichever machine is
  // current.
  links::setCurrentMachine(*this, truck);
  links::activatePlayerUI(*this);
  links::resetPlayerControls(*this);
}

void DumperMoveTaskController::OnDisable() {
  if (auto* truck = links::machine(*this, links::Machine::Dumper)) truck->setActive(false);
}

}  // namespace game
