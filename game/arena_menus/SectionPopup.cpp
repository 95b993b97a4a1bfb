/*
 * Lays out the campaign's levels over a fixed row of cells and preselects the next one to play.
 * makeCellsForLevels walks the sections in order, binds a level to each cell and hands the first
 * unlocked, unbeaten level to both this popup and the section panel. The selection flags are
 * shared with SectionPanelHandler, which reads them before it starts a match. A rebuild has to
 * call clearScrollView first, so that the old selection is gone.
 */
#include "arena_menus/SectionPopup.h"

#include "arena_menus/MenuCommon.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SmallLevelCellUI.h"
#include "state/SkinTextures.h"

namespace game {

using namespace menus;

void SectionPopup::OnDisable() { show(UnlockButton, false); }

void SectionPopup::initPopup() {
  isOverRided = false;
  isValidSelected = false;
  isUnlockSelected = false;
  clearScrollView();
  makeCellsForLevels();
}

void SectionPopup::setStartImage(bool green) {
  if (engine::ui::Image* image = StartMissionImage.get()) image->setSprite(green ? GreenSprite.get() : GraySprite.get());
}

// Only the selected cell is put back to normal, and isValidSelected is left alone, so callers
// reset that flag themselves.
void SectionPopup::clearScrollView() {
  isOverRided = false;
  overRidedLevelModelController = nullptr;
  if (SmallLevelCellUI* cell = SelectedLevelCell.get()) {
    cell->setScale(1.f);
    show(cell->LockImage, false);
    show(cell->CurrentSelected, false);
    setText(StartMissionText, "PLAY MISSION");
    setStartImage(true);
  }
  SelectedLevelCell = nullptr;
}

void SectionPopup::showLevel(LevelModelController* level) {
  if (!level) return;
  setText(EnemyText, std::to_string(level->getAiNumber()));
  setText(FlagText, std::to_string(level->getMaxScore()));
  setText(RewardText, std::to_string(level->getLevelReward()));
  setText(ArenaText, level->getLevelName());
  setText(UnlockCostText, "UNLOCK $" + std::to_string(level->getLevelCost()));
  setSprite(arenaThumb, "LevelThumbs/" + level->getArenaImageId());
}

void SectionPopup::makeCellsForLevels() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs || !gs->stateModel.gameStateTable) return;
  const std::string carKey = gs->getEquippedCarKey();
  if (CarModelController* car = gm->carFactory->getCarModelControllerForKey(carKey)) {
    setText(bikeName, car->carModel.carName);
    setSprite(BikeThumbNail, skins::bikeThumbnail(car->getCarIndex(), gs->getEquippedSkinIndex(carKey)));
  }
  bool picked = false;
  // Runs on across sections: if the first has 5 levels, the second begins at allCells[5].
  size_t p = 0;
  for (auto& [sectionKey, section] : gm->sectionFactory->allLevelModelControllers) {
    for (LevelModelController* level : gm->levelFactory->getAllLevelsForSection(sectionKey)) {
      if (p >= allCells.size()) return;  // more levels than cells: the rest are not shown
      // The index advances even when the cell is gone, so that level is left out and the following
      // ones keep their places.
      SmallLevelCellUI* cell = allCells[p++].get();
      if (!cell) continue;
      cell->levelModelController = level;
      cell->sectionPopup = this;
      cell->setScale(1.f);
      show(cell->CurrentSelected, false);
      if (!level->getIfUnlocked()) {
        show(cell->LockImage, true);
        continue;
      }
      show(cell->LockImage, false);
      // With levels 0 and 1 beaten and 2 and 3 open, level 2 is picked and 3 is only shown as
      // unlocked. When every unlocked level is beaten nothing is picked, and isValidSelected keeps
      // the value it had.
      if (level->getIfWon() || picked) continue;
      picked = true;
      SelectedLevelCell = cell;
      show(cell->CurrentSelected, true);
      cell->setScale(1.2f);
      showLevel(level);
      if (engine::ui::ScrollRect* scroll = scrollView.get()) scroll->setNormalizedPosition(cell->ScrollBarValues);
      isValidSelected = true;
      if (SectionPanelHandler* panel = sectionPanel.get()) panel->selectedSection = level;
    }
  }
}

}  // namespace game
