/*
 * Moves a load through the bucket by switching objects on and off: trigger stay and exit go to
 * load(), which shows the container, and touching the truck bed hides it again and schedules the
 * progress bar. The container's active flag is what marks the bucket as loaded. The carry listener
 * lives from OnEnable to OnDisable and gates loading through `canCarrySand`.
 */
#include "tasks/ScoopController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/hud/MiniMap.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"
#include "tasks/MissionLinks.h"
#include "tasks/TaskHelpers.h"

namespace game {

engine::GameObject* ScoopController::loadContainer() const { return tasks::childObject(gameObject(), 0); }

bool ScoopController::carrying() const {
  auto* c = loadContainer();
  return c && c->activeSelf();
}

void ScoopController::setOwnColliderEnabled(bool enabled) {
  if (auto* c = gameObject()->getComponent<engine::Collider>()) c->setEnabled(enabled);
}

void ScoopController::OnEnable() {
  // The lambda captures `this`, so OnDisable has to remove it; an id of 0 stands for no listener.
  listener_ = links::addCanCarryListener(*this, [this](bool carry) { CanCarryEvent(carry); });
  setOwnColliderEnabled(true);
  realParentObject.reset();
  if (auto* c = loadContainer()) {
    for (auto* t : std::vector<engine::Transform*>(c->transform().children())) engine::destroy(t->gameObject());
  }
  holdTruck();
}

// A bucket that wakes with the scene wakes before the game manager can name
// the truck; by its first frame it can, and the truck must stand still for
// every load from then on (the DumperMove task lets it go).
void ScoopController::Start() { holdTruck(); }

void ScoopController::holdTruck() {
  auto* truck = links::machine(*this, links::Machine::Dumper);
  if (auto* body = truck ? truck->getComponent<engine::Rigidbody>() : nullptr) body->setIsKinematic(true);
}

void ScoopController::OnDisable() {
  if (listener_) links::removeCanCarryListener(*this, listener_);
  listener_ = 0;
}

// A stay loads only an empty bucket and hides the piece; an exit skips the empty check and leaves
// the piece as it is.
void ScoopController::load(engine::Collider* other, bool fromStay) {
  auto* piece = other->gameObject();
  if (piece->layer() != engine::Layers::nameToLayer("Stones") || !canCarrySand) return;
  auto* container = loadContainer();
  if (!container) return;
  if (fromStay && container->activeSelf()) return;
  // Taken from the first piece after enabling and then kept, so later loads still reach the same
  // pile's map icon.
  if (!realParentObject) realParentObject = piece->parent();
  if (auto* marker = StoneParkingInDumper.get()) {
    marker->setActive(true);
    if (auto* point = StoneParkingInDumperTransform.get()) tasks::placeAt(marker, point->transform());
  }
  if (fromStay) {
    // The task's pile marker: child 1 of task child 1 (the marker's parent is the task).
    auto* task = StoneParkingInDumper ? StoneParkingInDumper->parent() : nullptr;
    if (auto* pileMarker = tasks::childObject(tasks::childObject(task, 1), 1)) pileMarker->setActive(false);
  }
  auto* pile = realParentObject.get();
  if (auto* pileParent = pile ? pile->parent() : nullptr) {
    if (auto* icon = pileParent->getComponent<engine::hud::MiniMapItem>()) icon->HideItem();
  }
  if (fromStay) piece->setActive(false);
  container->setActive(true);
}

void ScoopController::OnTriggerStay(engine::Collider* other) { load(other, true); }
void ScoopController::OnTriggerExit(engine::Collider* other) { load(other, false); }

void ScoopController::OnTriggerEnter(engine::Collider* other) {
  // carrying() is true only when the container exists, so the next line can use it without a null
  // check.
  if (!other->gameObject()->compareTag("DumperBase") || !carrying()) return;
  loadContainer()->setActive(false);
  // Stays off until OnEnable turns it back on, so this collider takes no further part in loading
  // or tipping.
  setOwnColliderEnabled(false);
  if (auto* s = sandParticles.get()) s->setActive(true);
  auto* tank = links::machine(*this, links::Machine::Scoop);
  links::setPlayerUIConfigEnabled(*this, tank, false);
  // The sand stream, if there is one, runs until this delayed call stops it and shows the bar.
  invoke("TaskComplete", kTipToBarSeconds);
}

void ScoopController::TaskComplete() {
  if (auto* s = sandParticles.get()) s->setActive(false);
  links::showParkingBar(*this, true);
}

}  // namespace game
