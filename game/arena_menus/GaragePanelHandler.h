#pragma once
// The garage: browse the bikes (and the riders), buy one with gold once the
// experience level allows it, and equip it by selecting it.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class CarModelController;
class PlayerModelController;
class GaragePanelBikeCell;
class SkinPanelHandler;

class GaragePanelHandler : public engine::Behaviour {
 public:
  int currentBikeIndex = 0;
  int currentPlayerIndex = 0;
  CarModelController* currentBikeModel = nullptr;
  PlayerModelController* currentPlayerModel = nullptr;
  std::vector<engine::Ref<engine::GameObject>> AllPlayerPanelItems, AllCarPanelItems, allVideoAdButton;
  engine::Ref<engine::GameObject> nextButton, lockSprite, PriceTag, AvailableAtTag, AvailableTagPlayer, PriceTagPlayer,
      SelectGImage, BikeToggleButtons;
  std::vector<engine::Ref<GaragePanelBikeCell>> allBikeCells, allPlayerCells;
  engine::Ref<engine::ui::ScrollRect> scrollRectBikes, ScrollRectPlayer;
  engine::Ref<SkinPanelHandler> skinPanel;
  engine::Tween tween;
  bool isBikeToggled = true;

  void Start() override;
  void panelEnabled();
  // Shows the bike side (true) or the rider side (false).
  void showBikeSide(bool bikes);
  void PlayerBikeToggle(bool toggle);
  void carButtonClicked(int btnIndex);
  void carSelectionNavButtonPressed(int direction);
  void setBikeStuffAccordingToBikeSelected();
  void setApproproateButton();
  void OnBikeLocked();
  void setAppropriateBikeThumbs();
  void BuyBikePlayerPressed();
  void buyBikePressed();
  void UnlockThisBike();
  void nextButtonPressed();
  void BackButtonPressed();
  void BackButtonVS();
  void scrollTouched();
  void videoAdButtonPressed(int btnIndex);
  void UntoggleAllTag();

  // The rider side.
  void playerButtonClicked(int btnIndex);
  void setPlayerStuffAccordingToPlayerSelected();
  void setAppropriatePlayerThumbs();
  void buyPlayerPressed();

 private:
  void scrollTo(engine::ui::ScrollRect* scroll, int position, int count);
};

}  // namespace game
