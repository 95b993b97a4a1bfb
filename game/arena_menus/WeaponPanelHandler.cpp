/*
 * Keeps one selected weapon index and redraws the tab from it. Opening the panel, tapping a cell,
 * the arrow buttons and a purchase set the index and then run setBikeStuffAccordingToBikeSelected,
 * which looks up the model, equips it if bought, updates the main menu and scrolls the list. The
 * buy button and then the cells are refreshed last. Cell positions double as weapon indices, so
 * both must keep the same order.
 */
#include "arena_menus/WeaponPanelHandler.h"

#include <algorithm>

#include "arena_menus/GaragePanelBikeCell.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "engine/ui/Tweens.h"

namespace game {

using namespace menus;

void WeaponPanelHandler::panelEnabled() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  if (WeaponModelController* w = gm->WeaponFactory->getweaponModelByIndex(gs->getEquippedWeaponIndex())) {
    currentWeaponIndex = w->getWeaponIndex();
    setBikeStuffAccordingToBikeSelected();
  }
}

void WeaponPanelHandler::TogglePanel(bool enable) {
  showAll(AllWeaponPanelItems, enable);
  // Only hiding is done here; whether the price shows depends on the selected weapon, which
  // setApproproateButton decides.
  if (!enable) show(PriceTag, false);
}

void WeaponPanelHandler::WeaponButtonClicked(int btnIndex) {
  if (btnIndex < 0 || btnIndex >= static_cast<int>(allWeaponCells.size())) return;
  currentWeaponIndex = btnIndex;
  setBikeStuffAccordingToBikeSelected();
}

void WeaponPanelHandler::carSelectionNavButtonPressed(int direction) {
  // Stops at both ends instead of wrapping. The inner max keeps the upper bound at 0 when there
  // are no cells, since clamp needs low <= high.
  currentWeaponIndex = std::clamp(currentWeaponIndex + direction, 0, std::max(0, int(allWeaponCells.size()) - 1));
  setBikeStuffAccordingToBikeSelected();
}

void WeaponPanelHandler::setBikeStuffAccordingToBikeSelected() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  // With no model at this index the pointer becomes null and the rest is skipped; buyWeaponPressed
  // then does nothing either.
  currentWeaponModel = gm->WeaponFactory->getweaponModelByIndex(currentWeaponIndex);
  if (!currentWeaponModel) return;
  // Selecting a locked weapon only previews it: the menu shows it below, while the equipped one
  // stays as it was.
  if (gs->isWeaponBought(currentWeaponModel->getweaponKey())) gs->setEquippedWeapon(currentWeaponModel->getweaponKey());
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) menu->setWeaponActive(currentWeaponIndex);
  tween.kill();
  if (engine::ui::ScrollRect* scroll = scrollRect.get()) {
    const int n = static_cast<int>(allWeaponCells.size());
    // Maps the index to a scroll position from 0 to 1: with 5 cells, index 2 gives 2 / 4 = 0.5. A
    // single cell would divide by zero, hence the fixed 0.
    tween = engine::tween::horizontalNormalizedPosition(
                *scroll, n > 1 ? static_cast<float>(currentWeaponIndex) / static_cast<float>(n - 1) : 0.f, 0.2f)
                .setEase(engine::Ease::InOutSine);
  }
  setApproproateButton();
}

void WeaponPanelHandler::setApproproateButton() {
  GameStateController* gs = gameState();
  if (!gs || !currentWeaponModel) return;
  if (gs->isWeaponBought(currentWeaponModel->getweaponKey())) {
    show(PriceTag, false);
  } else {
    setChildText(PriceTag, "Buy", "BUY $" + std::to_string(currentWeaponModel->getPrice()));
    show(PriceTag, true);
  }
  setAppropriateWeaponThumbs();
}

void WeaponPanelHandler::setAppropriateWeaponThumbs() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  for (size_t i = 0; i < allWeaponCells.size(); ++i) {
    GaragePanelBikeCell* cell = allWeaponCells[i].get();
    WeaponModelController* w = gm->WeaponFactory->getweaponModelByIndex(static_cast<int>(i));
    if (!cell || !w) continue;
    setSprite(cellImage(cell), "Weapons/Thumbnail/" + std::to_string(i));
    show(cell->selectedSprite, static_cast<int>(i) == currentWeaponIndex);
    if (!gs->isWeaponBought(w->getweaponKey())) {
      show(cell->lockedIconSprite, true);
      show(cell->PriceTag, true);
      setChildText(cell->PriceTag, "Price", "$" + std::to_string(w->getPrice()));
      // Overrides the mark set above, so a locked weapon being previewed carries the lock and
      // price but no selection mark.
      show(cell->selectedSprite, false);
    } else {
      show(cell->lockedIconSprite, false);
      show(cell->PriceTag, false);
    }
  }
}

void WeaponPanelHandler::buyWeaponPressed() {
  GameStateController* gs = gameState();
  if (!gs || !currentWeaponModel) return;
  // An owned weapon is never charged again.
  if (gs->isWeaponBought(currentWeaponModel->getweaponKey())) return;
  const int price = currentWeaponModel->getPrice();
  if (gs->getCurrentCoins() < price) return;
  gs->addToCoins(-price);
  // Runs the selection again after the purchase, so the weapon is equipped and the price tag
  // refreshed through the usual path.
  UnlockThisPlayerSkin();
}

void WeaponPanelHandler::UnlockThisPlayerSkin() {
  if (!currentWeaponModel) return;
  currentWeaponModel->buyThisweapon();
  currentWeaponIndex = currentWeaponModel->getWeaponIndex();
  setBikeStuffAccordingToBikeSelected();
}

// Ends the running scroll animation so that it doesn't pull against the player's drag.
void WeaponPanelHandler::scrollTouched() { tween.kill(); }

}  // namespace game
