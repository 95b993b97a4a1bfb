/*
 * Entering the zone leads to ParkingComplete(), either directly or by a delayed call, and that
 * takes the logs from the claw found in Start(). entered_ guards the arrival and completed_ the
 * completion, so a repeated call to the public ParkingComplete() does nothing.
 */
#include "tasks/ClawTreeParking.h"

#include "engine/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/ClawController.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

void ClawTreeParking::Start() {
  auto* claw = links::machine(*this, links::Machine::Claw);
  m_clawController = claw ? claw->getComponentInChildren<ClawController>(true) : nullptr;
}

void ClawTreeParking::OnTriggerEnter(engine::Collider* other) {
  // One arrival: the claw's other colliders, or a second pass, change nothing.
  if (entered_ || !tasks::colliderTagged(other, "Vehicle")) return;
  entered_ = true;
  if (!invokeEventBeforeParkingComplete) {
    ParkingComplete();
    return;
  }
  eventBeforeParkingComplete.invoke();
  // The call is made by name, so this string has to follow any renaming of the method.
  invoke("ParkingComplete", waitTimeBeforeParking);
}

void ClawTreeParking::ParkingComplete() {
  if (completed_) return;
  completed_ = true;
  if (auto* claw = m_clawController.get()) {
    for (auto* tree : claw->releaseAll()) {
      auto* body = tree->getComponent<engine::Rigidbody>();
      // grab() removed the log's body, so one is added before the drag can be set.
      if (!body) body = tree->addComponent<engine::Rigidbody>();
      body->setDrag(10.f);
      body->setAngularDrag(10.f);
    }
  }
  links::showParkingBar(*this, true);
  eventOnParkingComplete.invoke();
  clearCurrentArrowTarget(*this);
}

}  // namespace game
