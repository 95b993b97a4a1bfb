#include "tasks/ParkingController.h"

#include "engine/GameObject.h"
#include "tasks/TaskHelpers.h"

namespace game {

void ParkingController::OnEnable() {
  ParkingParentScript::OnEnable();
  reached_ = false;
}

void ParkingController::OnTriggerEnter(engine::Collider* other) {
  // A second collider of the same machine can arrive in the same step,
  // before the deactivation has silenced the trigger.
  if (reached_ || !tasks::colliderTagged(other, "Vehicle")) return;
  reached_ = true;
  gameObject()->setActive(false);
  eventOnTrigger.invoke();
}

}  // namespace game
