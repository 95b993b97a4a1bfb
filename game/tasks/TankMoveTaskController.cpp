#include "tasks/TankMoveTaskController.h"

#include "engine/GameObject.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void TankMoveTaskController::OnEnable() {
  if (!links::hasGameManager(*this)) return;
  auto* m = links::machine(*this, links::Machine::Current);
  usedMachine_ = m;
  if (m) m->setActive(true);
  tankTransform = tasks::childObject(gameObject(), 0);
  if (hasStartingPoint && tankTransform) tasks::placeAt(m, tankTransform->transform());
  links::activatePlayerUI(*this);
  links::resetPlayerControls(*this);
}

void TankMoveTaskController::OnDisable() {
  // The machine this task drove, whichever it was: leaving a different one
  // standing would put two machines where the next task expects one.
  if (auto* m = usedMachine_.get()) m->setActive(false);
  usedMachine_.reset();
}

}  // namespace game
