#pragma once
// The skins of the equipped bike (and rider): select one to equip it when it
// is bought, buy it with gold when it is not; its bottom tabs also open the
// upgrades and the weapons.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "state/VehicleCatalogue.h"

namespace game {

class GaragePanelHandler;
class GaragePanelBikeCell;

class SkinPanelHandler : public engine::Behaviour {
 public:
  int currentBikeSkinIndex = 0;
  int currentPlayerSkinIndex = 0;
  CarModelController* currentBikeModel = nullptr;
  PlayerModelController* currentPlayerModel = nullptr;
  std::unique_ptr<SkinModelController> BikeSkins, PlayerSkins;
  engine::Ref<engine::GameObject> nextButton;
  std::vector<engine::Ref<engine::GameObject>> AllPlayerPanelItems, AllCarPanelItems, UpgradePanelItems;
  engine::Ref<engine::GameObject> PriceTag;
  std::vector<engine::Ref<GaragePanelBikeCell>> allBikeCells, allPlayerCells;
  engine::Ref<engine::ui::ScrollRect> scrollRectBikes, ScrollRectPlayer;
  engine::Ref<GaragePanelHandler> garagePanel;
  engine::Tween tween;
  bool isBikeToggled = true;
  int currentToggle = 100;

  void Start() override;
  void panelEnabled();
  void panelRefreshed();
  void PlayerBikeToggle(int toggle);
  void UnToggleallBottomPanel();
  void ToggleBottomPanel();
  void carButtonClicked(int btnIndex);
  void carSelectionNavButtonPressed(int direction);
  void setBikeStuffAccordingToBikeSelected();
  void setApproproateButton();
  void setAppropriateBikeThumbs();
  void nextButtonPressed();
  void BackButtonPressed();
  void BackButtonClicked();
  void videoAdButtonPressed(int btnIndex);
  void UnlockThisBikeSkin();
  // Buys the selected skin with gold (the skin panel's buy button).
  void BuyBikePlayerPressed();

  // The rider side (tab 2).
  void playerSkinButtonClicked(int btnIndex);
  void setPlayerSkinAccordingToSelected();
  void setAppropriatePlayerThumbs();
  void buyPlayerSkinPressed();

  // The skin list position the selection shows (bike or rider side).
  int skinCount() const;

 private:
  void select(int position);
};

}  // namespace game
