/*
 * Targets take and release the arrow of whichever machine is current at that moment. The arrow
 * holds one target, so the one enabled last wins.
 */
#include "tasks/ParkingParentScript.h"

#include "engine/GameObject.h"
#include "tasks/MissionLinks.h"
#include "tasks/PlayerArrowScript.h"

namespace game {

PlayerArrowScript* ParkingParentScript::currentArrow() const {
  auto* m = links::machine(*this, links::Machine::Current);
  return m ? m->getComponentInChildren<PlayerArrowScript>(true) : nullptr;
}

void ParkingParentScript::OnEnable() {
  if (!links::hasGameManager(*this)) return;
  if (auto* arrow = currentArrow()) {
    arrow->setEnabled(true);
    arrow->arrowTarget = gameObject();
  }
}

void ParkingParentScript::OnDisable() {
  auto* m = links::machine(*this, links::Machine::Current);
  if (!m || !m->activeInHierarchy()) return;
  auto* arrow = m->getComponentInChildren<PlayerArrowScript>(true);
  // If A is enabled, then B, disabling A leaves the arrow on B.
  if (arrow && arrow->arrowTarget.get() == gameObject()) arrow->arrowTarget.reset();
}

void clearCurrentArrowTarget(const engine::Component& from) {
  auto* m = links::machine(from, links::Machine::Current);
  if (!m) return;
  // Unlike OnDisable(), this clears the target whatever object it points at.
  if (auto* arrow = m->getComponentInChildren<PlayerArrowScript>(true)) arrow->arrowTarget.reset();
}

}  // namespace game
