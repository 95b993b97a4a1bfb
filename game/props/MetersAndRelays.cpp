/*
 * Runs small scene behaviours from their lifecycle callbacks, passing over references left unset.
 * The boost meter is a loop between two methods that share the image's fill: boostPressed runs
 * UpdateBoost, which drains it and can lock the button, while Update refills it each frame and
 * unlocks the button at full. The others switch objects, relay a held button, start an engine or
 * aim the minimap.
 */
#include "props/MetersAndRelays.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/hud/MiniMap.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tweens.h"
#include "engine/vehicle/CarController.h"

namespace game {

void ButtonFillTweener::OnEnable() {
  if (!image) image = getComponent<engine::ui::Image>();
  if (!image) return;
  image->setFillAmount(0);
  // The tween is given just its end value, so the fill is zeroed first; it loops without end until
  // OnDisable kills it.
  tween_ = engine::tween::fillAmount(*image, 1.f, 2.5f)
               .setLoops(-1, engine::LoopType::Restart)
               .setEase(engine::Ease::InOutSine);
}

void ButtonFillTweener::OnDisable() {
  if (tween_) tween_.kill();
}

void CarBoostScript::Awake() {
  listener_ = boostPressed.addListener([this] { UpdateBoost(); });
}

void CarBoostScript::OnDestroy() { boostPressed.removeListener(listener_); }

void CarBoostScript::Update() {
  if (!boostImage) return;
  if (boostImage->getFillAmount() < 1.f)
    boostImage->setFillAmount(std::min(1.f, boostImage->getFillAmount() + boostRefillRate * engine::Time::deltaTime()));
  // The refill is capped at exactly 1, so this test passes in the same frame the meter fills.
  if (boostImage->getFillAmount() >= 1.f && boostButton && !boostButton->interactable) boostButton->setInteractable(true);
}

void ButtonHoldRelay::Update() {
  // Testing isInteractable too ends a hold once the button is locked, even while it stays pressed.
  if (button && button->isInteractable() && button->isPressed()) whileHeld.invoke();
}

void CarBoostScript::UpdateBoost() {
  if (!boostImage) return;
  float fill = boostImage->getFillAmount();
  if (fill > 0) {
    // A call that finds charge left unlocks the button, so the lock holds only if callers stop
    // while it is locked, as ButtonHoldRelay does. At the default rates a 0.02 s frame spends
    // 0.006 and Update returns 0.002, so a full meter lasts about 5 s.
    if (boostButton) boostButton->setInteractable(true);
    boostImage->setFillAmount(std::max(0.f, fill - boostDecelerationRate * engine::Time::deltaTime()));
    // The press that empties the meter locks the button too: the refill runs
    // between any two presses, so a held button would never find it empty.
    if (boostImage->getFillAmount() <= 0 && boostButton) boostButton->setInteractable(false);
  } else if (boostButton) {
    boostButton->setInteractable(false);
  }
}

void EnableObjectOnEnable::OnEnable() {
  if (objectToEnable) objectToEnable->setActive(true);
}

void EnableObjectsOnEnable::OnEnable() {
  for (auto& o : objectsToEnable)
    if (o) o->setActive(true);
}

void DisableObjectOnEnable::OnEnable() {
  if (objectToDisable) objectToDisable->setActive(false);
}

void DisableObjectsOnEnable::OnEnable() {
  for (auto& o : objectsToEnable)
    if (o) o->setActive(false);
}

void DisableObjectOnDisable::OnDisable() {
  if (objectToDisable) objectToDisable->setActive(false);
}

void DisableObjectAfterAnimation::DisableObject() {
  if (objectToDisable) objectToDisable->setActive(false);
}

void PanelSetting::OnEnable() {
  if (obj) obj->setActive(false);
}

// Shows obj whatever its state was before OnEnable, since that state is not remembered.
void PanelSetting::OnDisable() {
  if (obj) obj->setActive(true);
}

void InfoPanel::showPanel(int /*panelNumber*/, float /*okButtonDelay*/) {
  for (auto& p : childPanels)
    if (p) p->setActive(false);
}

void EnableRccController::Start() {
  if (!car) car = getComponent<engine::CarController>();
  if (car) car->startEngine();
}

void MiniMapCurrentCarTarget::Start() {
  engine::GameObject* ship = engine::GameObject::findWithTag("Ship");
  if (!ship) {
    // Without a ship the minimap and compass keep their present targets; the search runs once and
    // is not repeated.
    engine::Log::warning("Props", "MiniMapCurrentCarTarget: no object tagged \"Ship\"");
    return;
  }
  currentCar = ship;
  if (minimap) minimap->setTarget(ship);
  if (minimapCompass) minimapCompass->setTarget(ship);
}

}  // namespace game
