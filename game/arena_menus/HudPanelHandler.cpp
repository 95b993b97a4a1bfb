/*
 * Draws the player's counters from the game state and sells or grants extra lives. The widgets
 * hold no values of their own: refreshView reads the whole set again, so each change to gold or
 * lives made here is followed by a call to it. Until the player state exists the texts stay as
 * they were.
 */
#include "arena_menus/HudPanelHandler.h"

#include <algorithm>
#include <cctype>

#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "engine/Time.h"
#include "services/CindralAdsHelperClass.h"

namespace game {

using namespace menus;

void HudPanelHandler::Start() { refreshView(); }

void HudPanelHandler::refreshView() {
  GameStateController* gs = gameState();
  if (!gs || !gs->stateModel.gameStateTable) return;
  setText(coinText, std::to_string(gs->getCurrentCoins()));
  setText(livesText, std::to_string(gs->getCurrentLives()));
  setText(livesPanelText, "You have " + std::to_string(gs->getCurrentLives()) + " lives");
  setText(fuelText, std::to_string(gs->getCurrentNitro()));
  setText(xpLevelText, std::to_string(gs->getCurrentXPLevel()));
  if (engine::ui::Image* bar = XpLoading.get()) {
    // The fill is progress over the level's maximum, held to 0..1: 50 of 200 gives 0.25, and 250
    // of 200 still gives a full bar.
    const int max = gs->getXPLevelMax();
    // Without thresholds there is no bar to fill.
    bar->setFillAmount(max > 0 ? std::clamp(static_cast<float>(gs->currentXplevelProgress()) / static_cast<float>(max), 0.f, 1.f)
                               : 0.f);
  }
}

void HudPanelHandler::showHudPanel(bool shouldShowBackButton) {
  show(hudPanel, true);
  show(backButton, shouldShowBackButton);
}

void HudPanelHandler::hideHudPanel() { show(hudPanel, false); }

void HudPanelHandler::backButtonPressed() {
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) menu->navigateBack();
}

void HudPanelHandler::activeSceneChanged(engine::Scene& scene) {
  std::string name = scene.name();
  // Lower-casing lets "MainMenu" and "mainmenu" match alike; the unsigned char parameter keeps
  // tolower defined for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  show(hudPanel, name == "mainmenu");
  if (name == "mainmenu") refreshView();
}

void HudPanelHandler::showLivesPanel() {
  refreshView();
  show(livesPanel, true);
}

void HudPanelHandler::hideLivesPanel() { show(livesPanel, false); }

void HudPanelHandler::ShowAdForAddLives() {
  if (!CindralAdsHelperClass::IsRewardedAvailable()) {
    show(AdNotAvailableDialog, true);
    return;
  }
  // The video may finish after this panel is gone, so the callback holds a Ref: the lives are
  // granted either way, and only the redraw needs the panel.
  engine::Ref<HudPanelHandler> self(this);
  CindralAdsHelperClass::ShowRewardedVideo([self] {
    if (GameStateController* gs = gameState()) gs->addToCurrentLives(kLivesForAd);
    if (HudPanelHandler* h = self.get()) h->refreshView();
  });
}

void HudPanelHandler::BuyLivesWithGold() {
  GameStateController* gs = gameState();
  // The price is checked before anything is taken: 299 gold changes nothing, 300 leaves 0 and adds
  // three lives.
  if (!gs || gs->getCurrentCoins() < kLivesGoldPrice) return;
  gs->addToCoins(-kLivesGoldPrice);
  gs->addToCurrentLives(kLivesForGold);
  refreshView();
}

void HudPanelHandler::HandleTimeScale() { engine::Time::setTimeScale(1.f); }

bool HudPanelHandler::CheckInternetConnection() { return true; }

}  // namespace game
