/*
 * Moves the campaign popup's selection to a tapped cell and sets the popup's start and unlock
 * buttons by whether the level is won, unlocked or locked. The popup holds the shared selection,
 * so a tap does nothing until both the popup and the level are linked. SetLevelUnlock opens the
 * level and makes the popup startable.
 */
#include "arena_menus/SmallLevelCellUI.h"

#include "arena_menus/MenuCommon.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SectionPopup.h"

namespace game {

using namespace menus;

void SmallLevelCellUI::Start() {
  // The listener holds a Ref and checks it on each tap, so a cell that is gone is skipped.
  if (engine::ui::Button* b = characterThumbNail.get())
    b->onClick.addListener([self = engine::Ref<SmallLevelCellUI>(this)] {
      if (SmallLevelCellUI* c = self.get()) c->OnThumbnailClick();
    });
}

void SmallLevelCellUI::setScale(float s) { transform().setLocalScale({s, s, 1.f}); }

void SmallLevelCellUI::OnThumbnailClick() {
  SectionPopup* popup = sectionPopup.get();
  LevelModelController* level = levelModelController;
  if (!popup || !level) return;
  // The old cell is reset before this one is enlarged, so tapping the selected cell again still
  // ends at scale 1.2 with its marker on.
  if (SmallLevelCellUI* previous = popup->SelectedLevelCell.get()) {
    previous->setScale(1.f);
    show(previous->CurrentSelected, false);
  }
  popup->SelectedLevelCell = this;
  setScale(1.2f);
  popup->isOverRided = true;
  popup->overRidedLevelModelController = level;
  popup->showLevel(level);
  if (SectionPanelHandler* panel = popup->sectionPanel.get()) panel->selectedSection = level;
  show(CurrentSelected, true);
  if (level->getIfWon()) {
    show(popup->UnlockButton, false);
    setText(popup->StartMissionText, "REPLAY MISSION");
    popup->setStartImage(true);
    popup->isValidSelected = true;
  } else if (level->getIfUnlocked()) {
    show(popup->UnlockButton, false);
    setText(popup->StartMissionText, "PLAY MISSION");
    popup->setStartImage(true);
    popup->isOverRided = false;
    popup->isValidSelected = true;
  } else {
    show(popup->UnlockButton, true);
    popup->setStartImage(false);
    popup->isValidSelected = false;
  }
}

void SmallLevelCellUI::SetLevelUnlock() {
  SectionPopup* popup = sectionPopup.get();
  if (!levelModelController) return;
  // Runs before the popup check, so the level is unlocked even with no popup linked.
  levelModelController->unlockThisLevel();
  if (!popup) return;
  popup->setStartImage(true);
  setText(popup->StartMissionText, "START MISSION");
  show(LockImage, false);
  // A selection that can already be started keeps its place; otherwise this cell takes over.
  if (!popup->isValidSelected) {
    popup->SelectedLevelCell = this;
    popup->isValidSelected = true;
    setScale(1.2f);
  }
}

}  // namespace game
