/*
 * Shows, previews, equips and sells the skins of the garage's selected bike and rider.
 * panelRefreshed() loads both skin lists and the equipped positions, and the tabs then choose
 * through isBikeToggled which list the shared buttons work on. Choosing a position always updates
 * the displayed model, but only an owned skin is equipped. Buying takes the gold, records the skin
 * and runs the same selection step again, which equips it. The bike steps use the garage's current
 * model together with the list loaded here, so a refresh must follow a change of bike.
 */
#include "arena_menus/SkinPanelHandler.h"

#include <algorithm>

#include "arena_menus/GaragePanelBikeCell.h"
#include "arena_menus/GaragePanelHandler.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "state/MatHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/WeaponPanelHandler.h"
#include "engine/Log.h"
#include "engine/ui/Tweens.h"
#include "state/GlobalGiftManager.h"
#include "state/SkinTextures.h"

namespace game {

using namespace menus;

namespace {
// A list not yet created counts as 0, so the range checks against this count also cover use before
// the first refresh.
int count(const std::unique_ptr<SkinModelController>& skins) {
  return skins ? static_cast<int>(skins->SkinModels.size()) : 0;
}
}  // namespace

void SkinPanelHandler::Start() {
  if (!garagePanel) garagePanel = getComponent<GaragePanelHandler>();
}

void SkinPanelHandler::panelEnabled() { panelRefreshed(); }

void SkinPanelHandler::panelRefreshed() {
  // Looked up here as well as in Start, because a refresh may be asked for before Start has run.
  if (!garagePanel) garagePanel = getComponent<GaragePanelHandler>();
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs) return;
  // The skins shown are those of the bike and rider the garage has selected
  // (the equipped ones when the garage has none yet).
  GaragePanelHandler* garage = garagePanel.get();
  currentBikeModel = garage && garage->currentBikeModel ? garage->currentBikeModel
                                                        : gm->carFactory->getCarModelControllerForKey(gs->getEquippedCarKey());
  currentPlayerModel = garage && garage->currentPlayerModel
                           ? garage->currentPlayerModel
                           : gm->playerFactory->getPlayerModelControllerForKey(gs->getEquippedPlayerKey());
  // New lists are made on every refresh. If a model is missing its list stays empty, the count is
  // 0 and clicks on its cells are refused.
  BikeSkins = std::make_unique<SkinModelController>();
  if (currentBikeModel) BikeSkins->SkinModels = currentBikeModel->getAllSkins();
  PlayerSkins = std::make_unique<SkinModelController>();
  if (currentPlayerModel) PlayerSkins->SkinModels = currentPlayerModel->getAllSkins();
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) overlay->showStatsPanel(true);
  // Each refresh returns the position to the equipped skin, so a skin that was only previewed is
  // dropped when the panel opens or a skin tab is entered.
  if (currentBikeModel) currentBikeSkinIndex = gs->getEquippedSkinIndex(currentBikeModel->carModel.carKey);
  if (currentPlayerModel) currentPlayerSkinIndex = gs->getEquippedSkinIndex(currentPlayerModel->playerModel.playerKey);
  setAppropriateBikeThumbs();
  setAppropriatePlayerThumbs();
}

// Everything is hidden first, so each case only has to show its own items. Pressing the open tab
// again closes it: with tab 1 open, a press on 1 hides all and stores 100, which matches no tab,
// so the next press on 1 opens it again.
void SkinPanelHandler::PlayerBikeToggle(int toggle) {
  UnToggleallBottomPanel();
  if (toggle == currentToggle) {
    currentToggle = 100;
    return;
  }
  switch (toggle) {
    case 0:
      showAll(UpgradePanelItems, true);
      showAll(AllCarPanelItems, false);
      show(PriceTag, false);
      showAll(AllPlayerPanelItems, false);
      break;
    case 1:
    case 2:
      // Tab 1 holds the bike's skins, tab 2 the rider's.
      isBikeToggled = toggle == 1;
      // isBikeToggled has to be set before this call, which uses it to choose between bike and
      // rider items.
      ToggleBottomPanel();
      break;
    case 3:
      if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world()))
        if (WeaponPanelHandler* weapons = menu->weaponPanelHandler.get()) {
          weapons->TogglePanel(true);
          weapons->panelEnabled();
        }
      break;
    default:
      break;
  }
  currentToggle = toggle;
}

void SkinPanelHandler::UnToggleallBottomPanel() {
  showAll(UpgradePanelItems, false);
  showAll(AllCarPanelItems, false);
  show(PriceTag, false);
  showAll(AllPlayerPanelItems, false);
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world()))
    if (WeaponPanelHandler* weapons = menu->weaponPanelHandler.get()) weapons->TogglePanel(false);
}

void SkinPanelHandler::ToggleBottomPanel() {
  // Reloads the lists and positions before anything is applied, since the garage's selection may
  // have changed since the last refresh.
  panelRefreshed();
  if (isBikeToggled) {
    showAll(AllPlayerPanelItems, false);
    showAll(AllCarPanelItems, true);
    setBikeStuffAccordingToBikeSelected();
  } else {
    showAll(AllCarPanelItems, false);
    showAll(AllPlayerPanelItems, true);
    setPlayerSkinAccordingToSelected();
  }
}

int SkinPanelHandler::skinCount() const { return isBikeToggled ? count(BikeSkins) : count(PlayerSkins); }

// Stores the position without a range check. carButtonClicked() refuses bad positions and
// carSelectionNavButtonPressed() clamps them before they get here.
void SkinPanelHandler::select(int position) {
  if (isBikeToggled) {
    currentBikeSkinIndex = position;
    setBikeStuffAccordingToBikeSelected();
  } else {
    currentPlayerSkinIndex = position;
    setPlayerSkinAccordingToSelected();
  }
}

void SkinPanelHandler::carButtonClicked(int btnIndex) {
  if (btnIndex < 0 || btnIndex >= skinCount()) return;
  select(btnIndex);
}

void SkinPanelHandler::carSelectionNavButtonPressed(int direction) {
  const int cells = static_cast<int>(isBikeToggled ? allBikeCells.size() : allPlayerCells.size());
  const int current = isBikeToggled ? currentBikeSkinIndex : currentPlayerSkinIndex;
  // The position stays within both the cells and the skins. With 5 cells, 3 skins and position 2,
  // a step of +1 gives 3, clamped to min(5, 3) - 1 = 2. With no skins the inner max keeps the
  // upper bound at 0, as std::clamp needs a bound not below the lower one.
  const int position = std::clamp(current + direction, 0, std::max(0, std::min(cells, skinCount()) - 1));
  select(position);
  if (position == 0) {
    show(PriceTag, false);
    setInteractable(nextButton, true);
    if (GaragePanelHandler* garage = garagePanel.get()) show(garage->lockSprite, false);
  }
}

// Applies the selected bike skin: an owned one is equipped at once, any other is only previewed.
// The price button and the cells are updated last, so they reflect what was just equipped.
void SkinPanelHandler::setBikeStuffAccordingToBikeSelected() {
  GaragePanelHandler* garage = garagePanel.get();
  GameStateController* gs = gameState();
  if (!garage || !gs) return;
  garage->UntoggleAllTag();
  // This is the garage's model, while BikeSkins was filled by panelRefreshed(). The two belong
  // together only if a refresh has run since the garage changed bikes.
  CarModelController* car = garage->currentBikeModel;
  if (!car || !BikeSkins) return;
  if (currentBikeSkinIndex < 0 || currentBikeSkinIndex >= count(BikeSkins)) {
    engine::Log::error("Menus", "skin position ", currentBikeSkinIndex, " is beyond the skins of ", car->carModel.carKey);
    return;
  }
  const std::string skinKey = BikeSkins->getSkinKey(currentBikeSkinIndex);
  if (gs->isSkinBought(car->carModel.carKey, skinKey)) gs->setEquippedSkin(car->carModel.carKey, skinKey);
  // Runs for skins not yet bought too, so the player sees a skin on the bike before paying.
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) menu->SetBikeMat(car->getCarIndex(), currentBikeSkinIndex);
  // Stops the former scroll, so quick presses do not leave two tweens moving the same list.
  tween.kill();
  if (engine::ui::ScrollRect* scroll = scrollRectBikes.get()) {
    // Spreads the cells evenly over the scroll range 0 to 1: with 5 cells, position 2 scrolls to 2
    // / 4 = 0.5. A single cell would divide by zero, so it scrolls to 0.
    const int n = static_cast<int>(allBikeCells.size());
    tween = engine::tween::horizontalNormalizedPosition(
                *scroll, n > 1 ? static_cast<float>(currentBikeSkinIndex) / static_cast<float>(n - 1) : 0.f, 0.2f)
                .setEase(engine::Ease::InOutSine);
  }
  setApproproateButton();
  setAppropriateBikeThumbs();
}

void SkinPanelHandler::setApproproateButton() {
  GaragePanelHandler* garage = garagePanel.get();
  GameStateController* gs = gameState();
  if (!garage || !gs || !garage->currentBikeModel || !BikeSkins) return;
  CarModelController* car = garage->currentBikeModel;
  // While the bike itself is not owned, the garage's locked state takes over and no skin price is
  // offered.
  if (!car->getIfBought()) {
    garage->OnBikeLocked();
    return;
  }
  if (currentBikeSkinIndex < 0 || currentBikeSkinIndex >= count(BikeSkins)) return;
  if (gs->isSkinBought(car->carModel.carKey, BikeSkins->getSkinKey(currentBikeSkinIndex))) {
    show(PriceTag, false);
    setInteractable(nextButton, true);
    show(garage->lockSprite, false);
  } else {
    // An unowned skin blocks the next button and shows the lock with its price. Buying it comes
    // back through this method and takes the branch above.
    setInteractable(nextButton, false);
    setChildText(PriceTag, "Buy", "BUY $" + std::to_string(BikeSkins->getPrice(currentBikeSkinIndex)));
    show(garage->lockSprite, true);
    show(PriceTag, true);
  }
}

void SkinPanelHandler::setAppropriateBikeThumbs() {
  GameStateController* gs = gameState();
  if (!gs || !currentBikeModel || !BikeSkins) return;
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  MatHandler* display = menu ? menu->CurrentBike.get() : nullptr;
  // The cells are a fixed row, and those without a skin are hidden: with 6 cells and 4 skins,
  // cells 4 and 5 are switched off.
  for (size_t i = 0; i < allBikeCells.size(); ++i) {
    GaragePanelBikeCell* cell = allBikeCells[i].get();
    if (!cell) continue;
    const int s = static_cast<int>(i);
    const bool exists = s < count(BikeSkins);
    cell->gameObject()->setActive(exists);
    if (!exists) continue;
    // One template picture for every skin cell, tinted in the skin's colour
    // from the displayed bike's colour table.
    engine::ui::Image* image = cellImage(cell);
    setSprite(image, skins::bikeThumbnail(0, 0));
    if (image && display) image->color = display->tintFor(s);
    show(cell->selectedSprite, s == currentBikeSkinIndex);
    if (!gs->isSkinBought(currentBikeModel->carModel.carKey, BikeSkins->getSkinKey(s))) {
      show(cell->lockedIconSprite, true);
      show(cell->PriceTag, true);
      setChildText(cell->PriceTag, "Price", "$" + std::to_string(BikeSkins->getPrice(s)));
      // A previewed skin is at the current position, so the marker was switched on above. It is
      // switched off again here because the skin is not owned, which is why this has to come after
      // that line.
      show(cell->selectedSprite, false);
    } else {
      show(cell->lockedIconSprite, false);
      show(cell->PriceTag, false);
    }
  }
}

void SkinPanelHandler::nextButtonPressed() {
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  GameStateController* gs = gameState();
  // The button acts only on the bike tab and while the menu's isGamePlay flag is set, as
  // SectionPanelHandler::OnGarageClick() does.
  if (!menu || !gs || !isBikeToggled || !menu->isGamePlay || !currentBikeModel || !BikeSkins) return;
  // The range is checked before the skin key is read. An owned skin starts the game, and anything
  // else goes back.
  if (currentBikeSkinIndex >= 0 && currentBikeSkinIndex < count(BikeSkins) &&
      gs->isSkinBought(currentBikeModel->carModel.carKey, BikeSkins->getSkinKey(currentBikeSkinIndex)))
    menu->loadGamePlay();
  else
    menu->navigateBack();
}

void SkinPanelHandler::BackButtonPressed() {
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) {
    menu->openPanelAndStopHints(static_cast<int>(PanelType::sectionPanel));
  }
}

void SkinPanelHandler::BackButtonClicked() {
  if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->hud) show(overlay->hud->backButton, true);
}

void SkinPanelHandler::videoAdButtonPressed(int) {
  if (GlobalGiftManager* gifts = GlobalGiftManager::Instance()) gifts->initGiftSystemAndGiveGift(0, true, {});
}

// Records the selected skin as bought without checking the price itself. BuyBikePlayerPressed()
// does the checks and takes the gold before calling it.
void SkinPanelHandler::UnlockThisBikeSkin() {
  GaragePanelHandler* garage = garagePanel.get();
  GameStateController* gs = gameState();
  if (!garage || !gs || !garage->currentBikeModel || !BikeSkins) return;
  if (currentBikeSkinIndex < 0 || currentBikeSkinIndex >= count(BikeSkins)) return;
  // Kept aside and written back after the purchase, so the bought skin remains the selected one
  // even if the position changes meanwhile.
  const int position = currentBikeSkinIndex;
  gs->buyThisSkin(garage->currentBikeModel->carModel.carKey, BikeSkins->getSkinKey(position));
  currentBikeSkinIndex = position;
  // The skin now counts as bought, so this equips it and replaces the price with the owned state.
  setBikeStuffAccordingToBikeSelected();
  garage->setApproproateButton();
}

// One buy button serves both tabs, and isBikeToggled decides which purchase it makes.
void SkinPanelHandler::BuyBikePlayerPressed() {
  if (!isBikeToggled) {
    buyPlayerSkinPressed();
    return;
  }
  GaragePanelHandler* garage = garagePanel.get();
  GameStateController* gs = gameState();
  if (!garage || !gs || !garage->currentBikeModel || !BikeSkins) return;
  CarModelController* car = garage->currentBikeModel;
  // Skins are sold only for a bike that is already owned. The position is checked here too, before
  // it is used to read a key or a price.
  if (!car->getIfBought() || currentBikeSkinIndex < 0 || currentBikeSkinIndex >= count(BikeSkins)) return;
  // An owned skin is never charged again.
  if (gs->isSkinBought(car->carModel.carKey, BikeSkins->getSkinKey(currentBikeSkinIndex))) return;
  const int price = BikeSkins->getPrice(currentBikeSkinIndex);
  // Having exactly the price is enough: 300 coins for a price of 300 leaves 0. All checks come
  // before the gold is taken, so a refused purchase costs nothing.
  if (gs->getCurrentCoins() < price) return;
  gs->addToCoins(-price);
  UnlockThisBikeSkin();
}

// ---- the rider's skins ----

void SkinPanelHandler::playerSkinButtonClicked(int btnIndex) {
  // Checks the rider's list directly instead of skinCount(), which would count the bike's skins
  // while the bike tab is open.
  if (btnIndex < 0 || btnIndex >= count(PlayerSkins)) return;
  currentPlayerSkinIndex = btnIndex;
  setPlayerSkinAccordingToSelected();
}

void SkinPanelHandler::setPlayerSkinAccordingToSelected() {
  GameStateController* gs = gameState();
  if (!gs || !currentPlayerModel || !PlayerSkins) return;
  if (currentPlayerSkinIndex < 0 || currentPlayerSkinIndex >= count(PlayerSkins)) return;
  if (GaragePanelHandler* garage = garagePanel.get()) garage->UntoggleAllTag();
  const std::string riderKey = currentPlayerModel->playerModel.playerKey;
  const std::string skinKey = PlayerSkins->getSkinKey(currentPlayerSkinIndex);
  // Both the rider and the skin must be owned before the skin is equipped. Otherwise it is only
  // previewed on the displayed rider below.
  const bool bought = currentPlayerModel->getIfBought() && gs->isSkinBought(riderKey, skinKey);
  if (bought) gs->setEquippedSkin(riderKey, skinKey);
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world()))
    menu->SetPlayerMat(currentPlayerModel->getPlayerIndex(), currentPlayerSkinIndex);
  // An owned skin hides the price, and an unowned skin of an owned rider shows it. For a rider not
  // yet owned the price tag is left as it was, as buyPlayerSkinPressed() refuses that sale.
  if (bought) {
    show(PriceTag, false);
  } else if (currentPlayerModel->getIfBought()) {
    setChildText(PriceTag, "Buy", "BUY $" + std::to_string(PlayerSkins->getPrice(currentPlayerSkinIndex)));
    show(PriceTag, true);
  }
  setAppropriatePlayerThumbs();
}

void SkinPanelHandler::setAppropriatePlayerThumbs() {
  GameStateController* gs = gameState();
  if (!gs || !currentPlayerModel || !PlayerSkins) return;
  const int r = currentPlayerModel->getPlayerIndex();
  for (size_t i = 0; i < allPlayerCells.size(); ++i) {
    GaragePanelBikeCell* cell = allPlayerCells[i].get();
    if (!cell) continue;
    const int s = static_cast<int>(i);
    const bool exists = s < count(PlayerSkins);
    cell->gameObject()->setActive(exists);
    if (!exists) continue;
    // Riders have a picture for each rider and skin, unlike the bike cells, which share one tinted
    // picture.
    setSprite(cellImage(cell), skins::riderThumbnail(r, s));
    const bool bought = gs->isSkinBought(currentPlayerModel->playerModel.playerKey, PlayerSkins->getSkinKey(s));
    // Ownership is part of the test, so a skin that is only previewed never carries the selected
    // marker.
    show(cell->selectedSprite, bought && s == currentPlayerSkinIndex);
    show(cell->lockedIconSprite, !bought);
    show(cell->PriceTag, !bought);
    if (!bought) setChildText(cell->PriceTag, "Price", "$" + std::to_string(PlayerSkins->getPrice(s)));
  }
}

void SkinPanelHandler::buyPlayerSkinPressed() {
  GameStateController* gs = gameState();
  if (!gs || !currentPlayerModel || !PlayerSkins || !currentPlayerModel->getIfBought()) return;
  if (currentPlayerSkinIndex < 0 || currentPlayerSkinIndex >= count(PlayerSkins)) return;
  const std::string riderKey = currentPlayerModel->playerModel.playerKey;
  const std::string skinKey = PlayerSkins->getSkinKey(currentPlayerSkinIndex);
  // Leaves before any gold is taken, so pressing buy on an owned skin is free.
  if (gs->isSkinBought(riderKey, skinKey)) return;
  const int price = PlayerSkins->getPrice(currentPlayerSkinIndex);
  if (gs->getCurrentCoins() < price) return;
  gs->addToCoins(-price);
  gs->buyThisSkin(riderKey, skinKey);
  // Runs the selection again now that the skin is owned, which equips it, hides the price and
  // unlocks its cell.
  setPlayerSkinAccordingToSelected();
}

}  // namespace game
