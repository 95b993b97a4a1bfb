#pragma once
// The level popup of the campaign map: one cell per level, in campaign order,
// and the picked level's opponents, score target, reward and arena.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game {

class LevelModelController;
class SectionPanelHandler;
class SmallLevelCellUI;

class SectionPopup : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> arenaThumb;
  engine::Ref<engine::ui::Text> bikeName;
  engine::Ref<engine::ui::Image> BikeThumbNail;
  engine::Ref<engine::ui::ScrollRect> scrollView;
  engine::Ref<engine::ui::Text> StartMissionText;
  engine::Ref<engine::ui::Image> StartMissionImage;
  engine::ResourceRef<engine::Sprite> GreenSprite, GraySprite;
  engine::Ref<engine::GameObject> BgImage, UnlockButton;
  engine::Ref<SectionPanelHandler> sectionPanel;
  engine::Ref<engine::ui::Text> EnemyText, FlagText, RewardText, ArenaText;
  engine::Ref<engine::ui::Text> UnlockCostText;  // the unlock button's price
  std::vector<engine::Ref<SmallLevelCellUI>> allCells;  // in map order

  bool isOverRided = false;
  bool isValidSelected = false;
  bool isUnlockSelected = false;
  LevelModelController* overRidedLevelModelController = nullptr;
  engine::Ref<SmallLevelCellUI> SelectedLevelCell;

  void OnDisable() override;
  void initPopup();
  void clearScrollView();
  void makeCellsForLevels();
  // Fills the level's figures and its arena picture.
  void showLevel(LevelModelController* level);
  void setStartImage(bool green);
};

}  // namespace game
