#pragma once
// The weapons tab: browse the guns, equip a bought one by selecting it, buy
// the others with gold.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class WeaponModelController;
class GaragePanelBikeCell;

class WeaponPanelHandler : public engine::Behaviour {
 public:
  int currentWeaponIndex = 0;
  WeaponModelController* currentWeaponModel = nullptr;
  std::vector<engine::Ref<engine::GameObject>> AllWeaponPanelItems;
  engine::Ref<engine::GameObject> PriceTag;
  std::vector<engine::Ref<GaragePanelBikeCell>> allWeaponCells;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Tween tween;

  void panelEnabled();
  void TogglePanel(bool enable);
  void WeaponButtonClicked(int btnIndex);
  void carSelectionNavButtonPressed(int direction);
  void setBikeStuffAccordingToBikeSelected();
  void setApproproateButton();
  void setAppropriateWeaponThumbs();
  void buyWeaponPressed();
  void UnlockThisPlayerSkin();
  void scrollTouched();
};

}  // namespace game
