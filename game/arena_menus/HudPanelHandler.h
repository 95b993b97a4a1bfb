#pragma once
// The arena menu's counters: gold, lives, fuel and the experience level with
// its progress bar, a back button and the settings panel.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

class HudPanelHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> coinText, livesText, fuelText, xpLevelText;
  engine::Ref<engine::ui::Image> XpLoading;
  engine::Ref<engine::GameObject> hudPanel, backButton, SettingPanel;
  engine::Ref<engine::GameObject> windowTitle, AdNotAvailableDialog, AnnoyingAdsDialog;
  // Where a player gets more lives: from the lives counter, and in the way
  // of a match when none are left.
  engine::Ref<engine::GameObject> livesPanel;
  engine::Ref<engine::ui::Text> livesPanelText;

  // A watched rewarded video gives kLivesForAd lives; kLivesForGold lives
  // cost kLivesGoldPrice gold.
  static constexpr int kLivesForAd = 2;
  static constexpr int kLivesForGold = 3;
  static constexpr int kLivesGoldPrice = 300;

  void Start() override;
  void refreshView();
  void showHudPanel(bool shouldShowBackButton);
  void hideHudPanel();
  void backButtonPressed();
  void activeSceneChanged(engine::Scene& scene);
  void HandleTimeScale();
  bool CheckInternetConnection();
  void showLivesPanel();
  void hideLivesPanel();
  // With no video ready, the not-available notice opens instead.
  void ShowAdForAddLives();
  // Nothing happens when the gold does not cover the price.
  void BuyLivesWithGold();
  void ShowAdForAddCoins() {}
  void ShowAdForAddNitro() {}
  void ShowAdForAddAdsNitro() {}
};

}  // namespace game
