/*
 * Runs the garage screen, where a bike or rider is picked by index and the matching model is then
 * looked up in its factory. Picking an owned item equips it at once, while an unowned one is only
 * previewed, with the next button disabled and a tag giving its price or required level. Each
 * selection also updates the menu's turntable, the thumbnails and the scroll position.
 * isBikeToggled decides which side the arrows and the buy button act on. Purchases take the coins
 * first, then mark the item bought and run the selection again so that it becomes equipped.
 */
#include "arena_menus/GaragePanelHandler.h"

#include <algorithm>

#include "arena_menus/CarStatePanelHandler.h"
#include "arena_menus/GaragePanelBikeCell.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/SkinPanelHandler.h"
#include "engine/ui/Tweens.h"
#include "state/GlobalGiftManager.h"
#include "state/SkinTextures.h"

namespace game {

using namespace menus;

void GaragePanelHandler::Start() {
  if (!skinPanel) skinPanel = getComponent<SkinPanelHandler>();
}

// Called by the menu's panel switch after the garage has been made active. It starts again from
// the equipped bike and rider, so an unowned bike previewed on an earlier visit is no longer
// selected.
void GaragePanelHandler::panelEnabled() {
  if (!skinPanel) skinPanel = getComponent<SkinPanelHandler>();
  showAll(allVideoAdButton, false);
  show(BikeToggleButtons, true);
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  currentBikeModel = gm->carFactory->getCarModelControllerForKey(gs->getEquippedCarKey());
  currentPlayerModel = gm->playerFactory->getPlayerModelControllerForKey(gs->getEquippedPlayerKey());
  // A rider key missing from the catalogue leaves the index at its previous value.
  if (currentPlayerModel) currentPlayerIndex = currentPlayerModel->getPlayerIndex();
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) overlay->showStatsPanel(true);
  // The flag is set before the call because PlayerBikeToggle reads the flag and ignores its
  // argument.
  isBikeToggled = true;
  PlayerBikeToggle(true);
}

void GaragePanelHandler::showBikeSide(bool bikes) {
  isBikeToggled = bikes;
  PlayerBikeToggle(bikes);
}

void GaragePanelHandler::PlayerBikeToggle(bool) {
  if (isBikeToggled) {
    if (currentBikeModel) {
      if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->carStatsPanel)
        overlay->carStatsPanel->populateDialsAndNumbers(currentBikeModel);
      // The index is taken from the model, since the selection below looks the model up again by
      // index.
      currentBikeIndex = currentBikeModel->getCarIndex();
      setBikeStuffAccordingToBikeSelected();
    }
    showAll(AllPlayerPanelItems, false);
    showAll(AllCarPanelItems, true);
  } else {
    showAll(AllCarPanelItems, false);
    showAll(AllPlayerPanelItems, true);
  }
  // The bike selection above may have shown a price tag, so both are cleared here before the lines
  // below bring back the one that applies.
  show(PriceTag, false);
  show(PriceTagPlayer, false);
  // The selection may still need a tag (locked or for sale).
  if (isBikeToggled && currentBikeModel && !currentBikeModel->getIfBought()) OnBikeLocked();
  if (!isBikeToggled) setPlayerStuffAccordingToPlayerSelected();
}

// Cells and catalogue share the same index. Clicks outside the cell list are dropped before they
// can change the selection.
void GaragePanelHandler::carButtonClicked(int btnIndex) {
  if (btnIndex < 0 || btnIndex >= static_cast<int>(allBikeCells.size())) return;
  currentBikeIndex = btnIndex;
  setBikeStuffAccordingToBikeSelected();
}

// Moves the selection without wrapping round. With 5 cells, index 4 plus 1 stays at 4, and index 0
// minus 1 stays at 0. The inner max keeps the upper bound at 0 for an empty list, where size minus
// 1 would give clamp a range with its ends reversed.
void GaragePanelHandler::carSelectionNavButtonPressed(int direction) {
  if (!isBikeToggled) {
    playerButtonClicked(std::clamp(currentPlayerIndex + direction, 0, std::max(0, int(allPlayerCells.size()) - 1)));
    return;
  }
  currentBikeIndex = std::clamp(currentBikeIndex + direction, 0, std::max(0, int(allBikeCells.size()) - 1));
  setBikeStuffAccordingToBikeSelected();
}

// Both selection methods and OnBikeLocked begin with this, so no tag from the previous item or the
// other side remains; they then show only what applies.
void GaragePanelHandler::UntoggleAllTag() {
  show(lockSprite, false);
  show(AvailableAtTag, false);
  show(AvailableTagPlayer, false);
  show(PriceTag, false);
  show(PriceTagPlayer, false);
  if (SkinPanelHandler* s = skinPanel.get()) show(s->PriceTag, false);
}

// Turns a cell position into the 0 to 1 range of the scroll view: position 2 of 5 cells gives 2 /
// 4 = 0.5. A single cell gives 0 and avoids a division by zero. Both lists share one tween, so a
// new scroll stops the one still running.
void GaragePanelHandler::scrollTo(engine::ui::ScrollRect* scroll, int position, int count) {
  tween.kill();
  if (!scroll) return;
  const float x = count > 1 ? static_cast<float>(position) / static_cast<float>(count - 1) : 0.f;
  tween = engine::tween::horizontalNormalizedPosition(*scroll, x, 0.2f).setEase(engine::Ease::InOutSine);
}

// Every bike selection ends up here, whether from a click, an arrow, a purchase or opening the
// panel. It expects currentBikeIndex to be set and derives the rest from it.
void GaragePanelHandler::setBikeStuffAccordingToBikeSelected() {
  UntoggleAllTag();
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  currentBikeModel = gm->carFactory->getCarModelByIndex(currentBikeIndex);
  if (!currentBikeModel) return;  // an empty catalogue: nothing to select
  // The skin panel must have the new model before setApproproateButton calls its panelRefreshed.
  if (SkinPanelHandler* s = skinPanel.get()) s->currentBikeModel = currentBikeModel;
  const std::string key = currentBikeModel->carModel.carKey;
  if (currentBikeModel->getIfBought()) {
    setInteractable(nextButton, true);
    gs->setEquippedCar(key);
    show(BikeToggleButtons, true);
    show(PriceTag, false);
    show(AvailableAtTag, false);
  } else {
    // An unowned bike is not equipped, so the game state keeps the last owned one. The tag shown
    // here is provisional: OnBikeLocked clears it further down and chooses by experience level.
    setInteractable(nextButton, false);
    show(AvailableAtTag, true);
    setChildText(AvailableAtTag, "Price", std::to_string(currentBikeModel->getPrice()));
  }
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  if (menu) {
    // setBikeActive has to come first, because SetBikeMat paints whichever bike it made current.
    menu->setBikeActive(currentBikeIndex);
    menu->SetBikeMat(currentBikeIndex, gs->getEquippedSkinIndex(key));
    if (gm->playerFactory->getPlayerModelControllerForKey(gs->getEquippedPlayerKey()))
      menu->setAppropriateRiderEnabled(gs->getEquippedPlayerIndex());
  }
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) {
    overlay->showStatsPanel(true);
    if (CarStatePanelHandler* stats = overlay->carStatsPanel.get()) stats->populateDialsAndNumbers(currentBikeModel);
  }
  scrollTo(scrollRectBikes.get(), currentBikeIndex, static_cast<int>(allBikeCells.size()));
  setApproproateButton();
  // A bike for sale or out of reach says so.
  if (!currentBikeModel->getIfBought()) OnBikeLocked();
  // Weapons are parts of the bike model, so the equipped one must be shown again after each change
  // of bike.
  if (menu) menu->setWeaponActive(gs->getEquippedWeaponIndex());
}

void GaragePanelHandler::setApproproateButton() {
  show(SelectGImage, true);
  if (currentBikeModel && currentPlayerModel) show(lockSprite, !currentBikeModel->getIfBought());
  setAppropriatePlayerThumbs();
  setAppropriateBikeThumbs();
  if (SkinPanelHandler* s = skinPanel.get()) s->panelRefreshed();
}

// Expects an unowned bike; the callers check that. With a required level of 5, a player at level 4
// sees "REQUIRES LEVEL 5" along with the price, while at level 5 the price tag for buying appears
// instead.
void GaragePanelHandler::OnBikeLocked() {
  UntoggleAllTag();
  GameStateController* gs = gameState();
  if (!gs || !currentBikeModel) return;
  const int unlockXp = currentBikeModel->getXpLevel();
  if (gs->getCurrentXPLevel() < unlockXp) {
    show(lockSprite, true);
    show(AvailableAtTag, true);
    show(PriceTag, false);
    setChildText(AvailableAtTag, "Buy", "REQUIRES LEVEL " + std::to_string(unlockXp));
    setChildText(AvailableAtTag, "Price", std::to_string(currentBikeModel->getPrice()));
  } else {
    // This comes before the price tag is offered, as buyBikePressed turns away a bike whose
    // getIfAvailable is false.
    currentBikeModel->AvailableThisCar();
    show(lockSprite, true);
    show(PriceTag, true);
    setChildText(PriceTag, "Buy", std::to_string(currentBikeModel->getPrice()));
    show(AvailableAtTag, false);
  }
}

// Draws each bike in the skin equipped for it, not in a common one. A cell without a matching
// catalogue entry is left as it is.
void GaragePanelHandler::setAppropriateBikeThumbs() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  for (size_t i = 0; i < allBikeCells.size(); ++i) {
    GaragePanelBikeCell* cell = allBikeCells[i].get();
    CarModelController* car = gm->carFactory->getCarModelByIndex(static_cast<int>(i));
    if (!cell || !car) continue;
    const int v = static_cast<int>(i);
    setSprite(cellImage(cell), skins::bikeThumbnail(v, gs->getEquippedSkinIndex(car->carModel.carKey)));
    show(cell->selectedSprite, v == currentBikeIndex);
    show(cell->lockedIconSprite, !car->getIfBought());
  }
}

void GaragePanelHandler::BuyBikePlayerPressed() {
  if (isBikeToggled)
    buyBikePressed();
  else
    buyPlayerPressed();
}

void GaragePanelHandler::buyBikePressed() {
  GameStateController* gs = gameState();
  if (!gs || !currentBikeModel) return;
  // An owned bike is never charged again, and one not yet available cannot be bought.
  if (currentBikeModel->getIfBought() || !currentBikeModel->getIfAvailable()) return;
  const int price = currentBikeModel->getPrice();
  // Having exactly the price is enough: 500 coins buy a bike for 500 and leave 0.
  if (gs->getCurrentCoins() < price) return;
  gs->addToCoins(-price);
  UnlockThisBike();
}

// Takes no payment itself; buyBikePressed has done so by then. The bike is marked bought before it
// is selected again, so that the selection reads the new ownership and can equip it.
void GaragePanelHandler::UnlockThisBike() {
  if (!currentBikeModel) return;
  currentBikeModel->buyThisCar();
  currentBikeIndex = currentBikeModel->getCarIndex();
  setBikeStuffAccordingToBikeSelected();
  setApproproateButton();
}

void GaragePanelHandler::nextButtonPressed() {
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  if (!menu) return;
  // On the way into a match this button starts the ride, and only with an owned bike. Otherwise it
  // leads back to the home panel.
  if (menu->isGamePlay) {
    if (currentBikeModel && currentBikeModel->getIfBought()) menu->loadGamePlay();
    return;
  }
  menu->navigateBack();
}

void GaragePanelHandler::BackButtonPressed() {
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) {
    menu->openPanelAndStopHints(static_cast<int>(PanelType::sectionPanel));
  }
}

void GaragePanelHandler::BackButtonVS() {
  if (auto* hud = engine::GameObject::findObjectOfType<HudPanelHandler>()) hud->backButtonPressed();
}

// Stops the automatic scroll so that it does not pull against the player's own dragging.
void GaragePanelHandler::scrollTouched() { tween.kill(); }

void GaragePanelHandler::videoAdButtonPressed(int btnIndex) {
  if (btnIndex >= 0 && btnIndex < static_cast<int>(allVideoAdButton.size()))
    show(allVideoAdButton[static_cast<size_t>(btnIndex)], false);
  if (GlobalGiftManager* gifts = GlobalGiftManager::Instance()) gifts->initGiftSystemAndGiveGift(0, true, {});
}

// ---- the rider side ----

void GaragePanelHandler::playerButtonClicked(int btnIndex) {
  if (btnIndex < 0 || btnIndex >= static_cast<int>(allPlayerCells.size())) return;
  currentPlayerIndex = btnIndex;
  setPlayerStuffAccordingToPlayerSelected();
}

// The rider counterpart of the bike selection. A locked rider is still shown on the turntable as a
// preview, but only an owned one is written to the game state.
void GaragePanelHandler::setPlayerStuffAccordingToPlayerSelected() {
  UntoggleAllTag();
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  currentPlayerModel = gm->playerFactory->getPlayerModelByIndex(currentPlayerIndex);
  if (!currentPlayerModel) return;
  const std::string key = currentPlayerModel->playerModel.playerKey;
  if (currentPlayerModel->getIfBought()) {
    gs->setEquippedPlayer(key);
    setInteractable(nextButton, true);
  } else {
    setInteractable(nextButton, false);
    const int unlockXp = currentPlayerModel->getXpLevel();
    if (gs->getCurrentXPLevel() < unlockXp) {
      show(AvailableTagPlayer, true);
      setChildText(AvailableTagPlayer, "Buy", "REQUIRES LEVEL " + std::to_string(unlockXp));
      setChildText(AvailableTagPlayer, "Price", "UNLOCK");
    } else {
      show(PriceTagPlayer, true);
      setChildText(PriceTagPlayer, "Buy", "BUY $" + std::to_string(currentPlayerModel->getPrice()));
    }
  }
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) {
    // Makes the rider current first, since SetPlayerMat takes no model and paints the current one.
    menu->setAppropriateRiderEnabled(currentPlayerIndex);
    menu->SetPlayerMat(currentPlayerIndex, gs->getEquippedSkinIndex(key));
  }
  scrollTo(ScrollRectPlayer.get(), currentPlayerIndex, static_cast<int>(allPlayerCells.size()));
  setAppropriatePlayerThumbs();
}

void GaragePanelHandler::setAppropriatePlayerThumbs() {
  GlobalGameManager* gm = manager();
  if (!gm) return;
  for (size_t i = 0; i < allPlayerCells.size(); ++i) {
    GaragePanelBikeCell* cell = allPlayerCells[i].get();
    PlayerModelController* rider = gm->playerFactory->getPlayerModelByIndex(static_cast<int>(i));
    if (!cell || !rider) continue;
    // Rider thumbnails always use skin 0, whatever skin is equipped.
    setSprite(cellImage(cell), skins::riderThumbnail(static_cast<int>(i), 0));
    show(cell->selectedSprite, static_cast<int>(i) == currentPlayerIndex);
    show(cell->lockedIconSprite, !rider->getIfBought());
  }
}

void GaragePanelHandler::buyPlayerPressed() {
  GameStateController* gs = gameState();
  if (!gs || !currentPlayerModel || currentPlayerModel->getIfBought()) return;
  // Riders have no separate availability check as bikes do, so the level is compared directly at
  // the time of purchase.
  if (gs->getCurrentXPLevel() < currentPlayerModel->getXpLevel()) return;
  const int price = currentPlayerModel->getPrice();
  if (gs->getCurrentCoins() < price) return;
  gs->addToCoins(-price);
  currentPlayerModel->buyThisPlayer();
  setPlayerStuffAccordingToPlayerSelected();
}

}  // namespace game
