#pragma once
// The quick arena list: the levels of the section being played, with a play
// button on each unlocked one.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class ArenaSelectionUICell;

class ArenaSelectionPanelHandler : public engine::Behaviour {
 public:
  engine::ResourceRef<engine::Prefab> cellPrefab;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  std::vector<engine::Ref<ArenaSelectionUICell>> selectionUICells;
  engine::Ref<engine::GameObject> buyButton, playButton, bigLockedSprite, bigThumbSelectedButton, bigThumbOwnedButton,
      bigThumbVideoButton;

  void Start() override;
  void populateCells();
  void panelEnabled();
  void resetAllButtonStates();
  void arenaPlayNowBtnClicked(const std::string& levelKey);
  // The section the list shows: the one of the selected level.
  std::string shownSection() const;

 private:
  bool populated_ = false;
};

}  // namespace game
