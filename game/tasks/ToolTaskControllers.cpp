#include "tasks/ToolTaskControllers.h"

#include "engine/GameObject.h"
#include "tasks/ClawController.h"
#include "tasks/ClawTreeParking.h"
#include "tasks/MissionLinks.h"
#include "tasks/RockDrilling.h"
#include "tasks/TaskHelpers.h"
#include "tasks/TreeCuttingController.h"

namespace game {
namespace {

// The start every tool task shares: the machine shows up at the start point
// and becomes the one the player drives. `beforePlacing` runs between the two.
template <class F>
engine::GameObject* startTask(engine::Behaviour& task, links::Machine which, bool hasStartingPoint,
                              engine::Ref<engine::GameObject>& startPoint, F beforePlacing) {
  auto* m = links::machine(task, which);
  if (m) m->setActive(true);
  startPoint = tasks::childObject(task.gameObject(), 0);
  beforePlacing();
  if (hasStartingPoint && startPoint) tasks::placeAt(m, startPoint->transform());
  links::setCurrentMachine(task, m);
  links::activatePlayerUI(task);
  links::resetPlayerControls(task);
  return m;
}

void endTask(engine::Behaviour& task, links::Machine which) {
  if (auto* m = links::machine(task, which)) m->setActive(false);
}

}  // namespace

void DrillingTaskController::OnEnable() {
  if (!links::hasGameManager(*this)) return;
  startTask(*this, links::Machine::Drilling, hasStartingPoint, drillingTankTransform, [] {});
}

void DrillingTaskController::OnDisable() {
  // The progress bar may fill before the rock's own drilling time is up: the
  // task is done either way, and the rock it was about breaks with it.
  for (auto* rock : gameObject()->getComponentsInChildren<RockDrilling>(true))
    if (!rock->hasCrushed) rock->BreakToHalf();
  endTask(*this, links::Machine::Drilling);
  clearCurrentArrowTarget(*this);
  links::resetParkingFill(*this);
}

void CutterTaskController::OnEnable() {
  ParkingParentScript::OnEnable();
  if (!links::hasGameManager(*this)) return;
  startTask(*this, links::Machine::Cutter, hasStartingPoint, cutterTankTransform, [] {});
}

void CutterTaskController::OnDisable() {
  ParkingParentScript::OnDisable();
  // The sawn tree outlives its task: it moves up to the mission, where it
  // stays in the world (its trunk falling or fallen) while the later tasks
  // run, instead of vanishing with this task object. A tree the bar beat to
  // the break falls now, and its cut is over (no second completion).
  engine::GameObject* mission = gameObject()->parent();
  for (auto* tree : gameObject()->getComponentsInChildren<TreeCuttingController>(true)) {
    tree->fellTrunk();
    engine::GameObject* whole = tree->gameObject()->parent();
    engine::destroy(tree);
    if (whole && mission && whole != gameObject()) whole->transform().setParent(&mission->transform(), true);
  }
  endTask(*this, links::Machine::Cutter);
}

void ClawTaskController::OnEnable() {
  if (!links::hasGameManager(*this)) return;
  auto* m = startTask(*this, links::Machine::Claw, hasStartingPoint, clawTankTransform, [this] {
    auto* zone = tasks::childObject(gameObject(), 2);
    ClawTreeParking_ = zone ? zone->getComponent<ClawTreeParking>() : nullptr;
    if (zone) zone->setActive(false);
  });
  (void)m;
  auto* current = links::machine(*this, links::Machine::Current);
  if (auto* claw = current ? current->getComponentInChildren<ClawController>(true) : nullptr) {
    auto* zone = ClawTreeParking_.get();
    claw->ClawTreeParking = zone ? zone->gameObject() : nullptr;
  }
}

void ClawTaskController::OnDisable() { endTask(*this, links::Machine::Claw); }

}  // namespace game
