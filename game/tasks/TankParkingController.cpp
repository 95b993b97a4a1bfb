/*
 * Answers each machine once per enable; the tag test comes before firstTime, so colliders that
 * fail it are not recorded as answered.
 */
#include "tasks/TankParkingController.h"

#include "tasks/MissionLinks.h"

namespace game {

void TankParkingController::OnEnable() {
  ParkingParentScript::OnEnable();
  answered_.clear();
}

void TankParkingController::OnTriggerEnter(engine::Collider* other) {
  if (!tasks::colliderTagged(other, "Vehicle") || !answered_.firstTime(tasks::machineOf(other))) return;
  links::showParkingBar(*this, true);
  eventOnParkingComplete.invoke();
}

}  // namespace game
