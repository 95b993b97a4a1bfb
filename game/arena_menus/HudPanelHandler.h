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

  void Start() override;
  void refreshView();
  void showHudPanel(bool shouldShowBackButton);
  void hideHudPanel();
  void backButtonPressed();
  void activeSceneChanged(engine::Scene& scene);
  void HandleTimeScale();
  bool CheckInternetConnection();
  void ShowAdForAddLives() {}
  void ShowAdForAddCoins() {}
  void ShowAdForAddNitro() {}
  void ShowAdForAddAdsNitro() {}
};

}  // namespace game
