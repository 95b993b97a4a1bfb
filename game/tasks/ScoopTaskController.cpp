/*
 * Extends the parking base: enabling brings out the scoop machine, places it and makes it current,
 * then hands the drop-zone marker to the bucket. The base OnEnable runs even without a game
 * manager; the rest is skipped.
 */
#include "tasks/ScoopTaskController.h"

#include "engine/GameObject.h"
#include "tasks/MissionLinks.h"
#include "tasks/ScoopController.h"
#include "tasks/TaskHelpers.h"

namespace game {

void ScoopTaskController::OnEnable() {
  ParkingParentScript::OnEnable();
  if (!links::hasGameManager(*this)) return;
  auto* tank = links::machine(*this, links::Machine::Scoop);
  if (tank) tank->setActive(true);
  scoopTankTransform = tasks::childObject(gameObject(), 0);
  StoneParkingInDumper = tasks::childObject(gameObject(), 2);
  if (auto* marker = StoneParkingInDumper.get()) marker->setActive(false);
  // tank may be null here, which placeAt accepts.
  if (hasStartingPoint && scoopTankTransform) tasks::placeAt(tank, scoopTankTransform->transform());
  links::setCurrentMachine(*this, tank);
  links::activatePlayerUI(*this);
  links::resetPlayerControls(*this);
  // Read back after setCurrentMachine, so the marker goes to the bucket of the machine now
  // current.
  auto* current = links::machine(*this, links::Machine::Current);
  if (auto* bucket = current ? current->getComponentInChildren<ScoopController>(true) : nullptr)
    bucket->StoneParkingInDumper = StoneParkingInDumper;
}

void ScoopTaskController::OnDisable() {
  ParkingParentScript::OnDisable();
  if (auto* tank = links::machine(*this, links::Machine::Scoop)) tank->setActive(false);
}

}  // namespace game
