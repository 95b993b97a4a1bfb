#pragma once
// The campaign map: an icon per section, a popup with a cell per level where
// the player picks a level, sees its opponents, score target and reward, and
// starts (or replays) it.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace game {

class LevelModelController;
class SectionIcon;
class SectionPopup;

class SectionPanelHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::ScrollRect> scrollView;
  engine::ResourceRef<engine::Prefab> sectionIconPrefab;
  engine::Ref<SectionPopup> sectionPopup;
  LevelModelController* selectedSection = nullptr;
  std::vector<engine::Ref<SectionIcon>> allIcons;
  engine::Ref<engine::GameObject> StartMissionDialogItem;
  engine::Ref<engine::ui::Image> StartMissionDialogBG;
  engine::Ref<engine::GameObject> TutorialItem, NotTutorialItem;
  engine::Ref<engine::ui::Text> FlagText, EnemyText, EnemyNameText, HeadingText;
  engine::Ref<engine::ui::Image> PlayerImage, EnemyImage;
  std::vector<engine::Ref<engine::GameObject>> SectionPanelItems;

  void panelEnabled();
  void ClosePanelInstant();
  void makeAndPopulateLevelIcons();
  void clearIcons();
  void SectionIcon_ButtonCallback(SectionIcon* obj);
  void startMissionButtonPressed();
  void OnPlayMissionClick();
  engine::Routine OnEnableStartMissionPanel(LevelModelController* selected);
  engine::Routine OnCloseStartMissionPanel();
  void OnGarageClick();
  void UnlockThisLevel();
  // Scene buttons: open / close the start-mission dialog for the picked level.
  void openStartMissionDialog();
  void closeStartMissionDialog();
  // Closes the level popup and brings every section icon back onto the map.
  void closePopup();
};

}  // namespace game
