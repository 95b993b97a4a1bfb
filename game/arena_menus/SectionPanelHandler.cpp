/*
 * Runs the campaign map from the section icons to the start of a level. panelEnabled() resets the
 * popup's selection, builds the level cells and then the icons. Pressing an icon clears the others
 * off the map and opens the popup scrolled to that section. The level picked there is shared
 * through the popup's flags and selectedSection, which the start dialog, the start button and the
 * unlock button read.
 */
#include "arena_menus/SectionPanelHandler.h"

#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuPanelHandler.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/SectionIcon.h"
#include "arena_menus/SectionPopup.h"
#include "arena_menus/SmallLevelCellUI.h"
#include "engine/Prefs.h"
#include "engine/ui/Tweens.h"

namespace game {

using namespace menus;

void SectionPanelHandler::panelEnabled() {
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) {
    overlay->showStatsPanel(false);
    if (HudPanelHandler* hud = overlay->hud.get()) hud->showHudPanel(true);
  }
  SectionPopup* popup = sectionPopup.get();
  if (popup) showOwner(popup->StartMissionImage, true);
  // Puts the dialog away at once, without the half-second closing animation, so that the panel
  // never opens with an old dialog on screen.
  ClosePanelInstant();
  if (popup) {
    popup->isOverRided = false;
    popup->isValidSelected = false;
    popup->isUnlockSelected = false;
    popup->clearScrollView();
    popup->makeCellsForLevels();
    // The popup opens when the player picks a section on the map.
    popup->gameObject()->setActive(false);
  }
  showAll(SectionPanelItems, true);
  makeAndPopulateLevelIcons();
}

void SectionPanelHandler::ClosePanelInstant() {
  show(StartMissionDialogItem, false);
  if (engine::ui::Image* bg = StartMissionDialogBG.get()) {
    // Tweens are looked up by the target's address, and a cast to a base class can change that
    // address, so the pointer is turned into an engine::Object first. A fill still running would
    // overwrite the zero set below.
    engine::tween::kill(static_cast<const void*>(static_cast<const engine::Object*>(bg)));
    bg->setFillAmount(0);
    bg->gameObject()->setActive(false);
  }
}

// The icons are children of the scroll content and allIcons only refers to them, so the objects
// are destroyed first and the list emptied after.
void SectionPanelHandler::clearIcons() {
  if (engine::ui::ScrollRect* scroll = scrollView.get())
    if (engine::ui::RectTransform* content = scroll->content.get())
      for (engine::Transform* child : content->transform().children()) engine::destroy(child->gameObject());
  allIcons.clear();
}

void SectionPanelHandler::makeAndPopulateLevelIcons() {
  clearIcons();
  GlobalGameManager* gm = manager();
  engine::ui::ScrollRect* scroll = scrollView.get();
  auto prefab = sectionIconPrefab.get();
  if (!gm || !scroll || !scroll->content || !prefab) return;
  // Icons are made and stored in the order of the factory's container.
  // SectionIcon_ButtonCallback() depends on that order to decide which side each icon leaves by.
  for (auto& [key, section] : gm->sectionFactory->allLevelModelControllers) {
    engine::GameObject* made = prefab->instantiate(&scroll->content->transform());
    if (!made) continue;
    made->setName("Section " + key);
    SectionIcon* icon = made->getComponent<SectionIcon>();
    if (!icon) continue;
    icon->SetController(section.get());
    icon->RefreshIcon();
    allIcons.push_back(icon);
    // The icon can outlive this panel, so the callback keeps a Ref to the panel and does nothing
    // once it is gone.
    icon->buttonCallback = [self = engine::Ref<SectionPanelHandler>(this)](SectionIcon* pressed) {
      if (SectionPanelHandler* p = self.get()) p->SectionIcon_ButtonCallback(pressed);
    };
  }
}

void SectionPanelHandler::SectionIcon_ButtonCallback(SectionIcon* obj) {
  // Icons before the pressed one leave to the left, those after it to the right. With four icons
  // and the second pressed, the first slides left, the second moves to focus, and the third and
  // fourth slide right.
  bool before = true;
  for (auto& ref : allIcons) {
    SectionIcon* icon = ref.get();
    if (!icon) continue;
    if (icon == obj) {
      before = false;
      icon->MoveToFocusPosition();
      continue;
    }
    icon->SlideOut(!before);
  }
  // The level popup opens on the pressed section's first level.
  SectionPopup* popup = sectionPopup.get();
  if (!popup || !obj || !obj->controller) return;
  popup->gameObject()->setActive(true);
  for (auto& cellRef : popup->allCells) {
    SmallLevelCellUI* cell = cellRef.get();
    // The popup holds the cells of all sections, so the match is on the section key. The search
    // stops at the first hit, which is the section's first level because the cells are in campaign
    // order.
    if (cell && cell->levelModelController && cell->levelModelController->getSectionNumber() == obj->controller->getKey()) {
      if (engine::ui::ScrollRect* s = popup->scrollView.get())
        engine::tween::normalizedPosition(*s, cell->ScrollBarValues, 0.5f).setEase(engine::Ease::InOutSine);
      break;
    }
  }
}

void SectionPanelHandler::startMissionButtonPressed() {
  SectionPopup* popup = sectionPopup.get();
  GameStateController* gs = gameState();
  // panelEnabled() clears isValidSelected, so after the panel opens nothing starts until a level
  // has been picked.
  if (!popup || !gs || !popup->isValidSelected) return;
  if (popup->isOverRided && popup->overRidedLevelModelController) {
    gs->setSelectedLevel(popup->overRidedLevelModelController->getKey());
  } else {
    // A level taken from selectedSection must be unlocked and not yet won. The override branch
    // above skips both checks, which is how a level outside this rule can be started.
    if (!selectedSection || !selectedSection->getIfUnlocked() || selectedSection->getIfWon()) return;
    gs->setSelectedLevel(selectedSection->getKey());
  }
  OnPlayMissionClick();
}

void SectionPanelHandler::OnPlayMissionClick() {
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world())) menu->loadGamePlay();
}

engine::Routine SectionPanelHandler::OnEnableStartMissionPanel(LevelModelController* selected) {
  // openStartMissionDialog() may pass null when no level is stored in selectedSection. The routine
  // then ends before it changes anything on screen.
  if (!selected) co_return;
  setText(FlagText, std::to_string(selected->getMaxScore()));
  setText(EnemyText, std::to_string(selected->getAiNumber()));
  setSprite(EnemyImage, "HenchManThumb/" + selected->getHenchManThumbId());
  setText(EnemyNameText, selected->getLevelName());
  // Every heat is a match: the tutorial is played from the tutorial panel's
  // video. Asking records the tutorial as done, so the answer is always yes.
  GlobalGameManager* gm = manager();
  if (!gm || gm->getIfTutorialDone()) {
    show(NotTutorialItem, true);
    show(TutorialItem, false);
    setText(HeadingText, "Heat " + std::to_string(selected->getLevelNumber() + 1) + " : " + selected->getLevelName());
  } else {
    show(TutorialItem, true);
    show(NotTutorialItem, false);
    setText(HeadingText, "Tutorial");
  }
  if (SectionPopup* popup = sectionPopup.get()) showOwner(popup->StartMissionImage, false);
  if (engine::ui::Image* bg = StartMissionDialogBG.get()) {
    bg->gameObject()->setActive(true);
    engine::tween::fillAmount(*bg, 1.f, 0.5f);
  }
  // Same length as the background's fill, so the dialog's contents appear when the background is
  // complete.
  co_await engine::WaitForSeconds{0.5f};
  show(StartMissionDialogItem, true);
}

engine::Routine SectionPanelHandler::OnCloseStartMissionPanel() {
  show(StartMissionDialogItem, false);
  if (engine::ui::Image* bg = StartMissionDialogBG.get()) engine::tween::fillAmount(*bg, 0.f, 0.5f);
  co_await engine::WaitForSeconds{0.5f};
  // The background stays active until its fill has run back to 0. Switching it off earlier would
  // cut the animation short.
  showOwner(StartMissionDialogBG, false);
  if (SectionPopup* popup = sectionPopup.get()) showOwner(popup->StartMissionImage, true);
}

void SectionPanelHandler::openStartMissionDialog() {
  SectionPopup* popup = sectionPopup.get();
  if (!popup || !popup->isValidSelected) return;
  // Same choice as in startMissionButtonPressed(): the override level if there is one, else
  // selectedSection. Keep the two in step, or the dialog would describe another level than the one
  // started.
  LevelModelController* level =
      popup->isOverRided && popup->overRidedLevelModelController ? popup->overRidedLevelModelController : selectedSection;
  startCoroutine(OnEnableStartMissionPanel(level));
}

void SectionPanelHandler::closeStartMissionDialog() { startCoroutine(OnCloseStartMissionPanel()); }

void SectionPanelHandler::closePopup() {
  if (SectionPopup* popup = sectionPopup.get()) popup->gameObject()->setActive(false);
  for (auto& ref : allIcons)
    if (SectionIcon* icon = ref.get()) icon->SlideIn();
}

void SectionPanelHandler::OnGarageClick() {
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  if (!menu) return;
  if (menu->mainMenuPanel) menu->mainMenuPanel->buttonPressed(2);
  // SkinPanelHandler::nextButtonPressed() reads this flag: when it is set and the chosen bike skin
  // is owned, the next button starts the game.
  menu->isGamePlay = true;
}

void SectionPanelHandler::UnlockThisLevel() {
  SectionPopup* popup = sectionPopup.get();
  GameStateController* gs = gameState();
  if (!popup || !gs) return;
  SmallLevelCellUI* cell = popup->SelectedLevelCell.get();
  if (!cell || !cell->levelModelController || cell->levelModelController->getIfUnlocked()) return;
  // Unlocking a level early costs its price in gold.
  const int cost = cell->levelModelController->getLevelCost();
  // Gold equal to the price is enough: a cost of 500 with 500 coins passes and leaves 0, while 499
  // coins changes nothing.
  if (gs->getCurrentCoins() < cost) return;
  gs->addToCoins(-cost);
  cell->SetLevelUnlock();
  show(popup->UnlockButton, false);
  // Runs the cell's click handler again, now that its level is unlocked.
  cell->OnThumbnailClick();
}

}  // namespace game
