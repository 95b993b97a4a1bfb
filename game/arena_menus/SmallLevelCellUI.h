/*
 * Holds a level cell's links to its level, its popup and its markers, for the tap and unlock
 * steps.
 */
#pragma once
// One level's cell in the campaign popup.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Selectable.h"

namespace game {

class LevelModelController;
class SectionPopup;

class SmallLevelCellUI : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Button> characterThumbNail;
  engine::Ref<engine::GameObject> LockImage, CurrentSelected;
  engine::Ref<SectionPopup> sectionPopup;
  // Not owned by the cell; while it is null, taps and SetLevelUnlock do nothing.
  LevelModelController* levelModelController = nullptr;
  engine::Vec2 ScrollBarValues{0, 0};

  void Start() override;
  void OnThumbnailClick();
  void SetLevelUnlock();
  void setScale(float s);
};

}  // namespace game
