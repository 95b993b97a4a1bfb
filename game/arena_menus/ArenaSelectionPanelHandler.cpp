/*
 * Fills the quick arena list with one card per level of the current section and starts play for
 * the card that is pressed. Start and panelEnabled both lead to populateCells, whichever comes
 * first, and populated_ keeps the cards from being made twice. After that an opening only replays
 * the cards' entrance and refreshes their buttons. A pressed card calls back with its level key,
 * which is selected before the game is loaded.
 */
#include "arena_menus/ArenaSelectionPanelHandler.h"

#include "arena_menus/ArenaSelectionUICell.h"
#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/PermenentUIPanelHandler.h"

namespace game {

using namespace menus;

void ArenaSelectionPanelHandler::Start() { populateCells(); }

// An empty result means the section is unknown, because the state table is not there or the lookup
// threw; populateCells then picks a section itself.
std::string ArenaSelectionPanelHandler::shownSection() const {
  GameStateController* gs = gameState();
  if (!gs || !gs->stateModel.gameStateTable) return {};
  try {
    return std::to_string(gs->getCurrentlySelectedLevelSection());
  } catch (...) {
    return {};
  }
}

void ArenaSelectionPanelHandler::populateCells() {
  if (populated_) return;
  GlobalGameManager* gm = manager();
  engine::ui::ScrollRect* scroll = scrollRect.get();
  auto prefab = cellPrefab.get();
  if (!gm || !scroll || !scroll->content || !prefab) return;
  // Set only once everything needed is present, so a call that came too early can be repeated by
  // the next opening.
  populated_ = true;
  // The list shows the section the player is in; levels the catalogue lacks
  // are skipped rather than looked up.
  std::string section = shownSection();
  // A section without a controller, the empty one included, is replaced by the first entry of the
  // section table. If that table is empty too, the key is passed on unchanged.
  if (!gm->sectionFactory->getLevelControllerByKey(section) && !gm->sectionFactory->allLevelModelControllers.empty())
    section = gm->sectionFactory->allLevelModelControllers.begin()->first;
  for (LevelModelController* level : gm->levelFactory->getAllLevelsForSection(section)) {
    engine::GameObject* made = prefab->instantiate(&scroll->content->transform());
    if (!made) continue;
    made->setName("Arena " + level->getKey());
    ArenaSelectionUICell* cell = made->getComponent<ArenaSelectionUICell>();
    if (!cell) continue;
    // The key must be set before DoAnimation, which uses it for the delay, the title and the lock
    // state. The panel is needed for the card's play button to reach this list.
    cell->levelKey = level->getKey();
    cell->panel = this;
    setSprite(cell->levelImage, "LevelThumbs/" + level->getKey());
    cell->DoAnimation();
    selectionUICells.push_back(cell);
  }
  resetAllButtonStates();
}

void ArenaSelectionPanelHandler::panelEnabled() {
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) overlay->showStatsPanel(false);
  if (GlobalGameManager* gm = manager()) (void)gm->levelFactory->isThereALevelThatCanBeBought();
  // Made once; on later openings the cards, rewound when the list closed,
  // grow in again.
  if (populated_) {
    // Replayed before populateCells, so cards made during this same opening, which DoAnimation
    // already starts, are not played twice.
    for (auto& c : selectionUICells)
      if (ArenaSelectionUICell* cell = c.get()) cell->replayAnimation();
  }
  populateCells();
  // Repeated at each opening because a level may have been unlocked since the cards were made.
  resetAllButtonStates();
}

void ArenaSelectionPanelHandler::resetAllButtonStates() {
  for (auto& c : selectionUICells)
    if (ArenaSelectionUICell* cell = c.get()) cell->resetStatus();
}

void ArenaSelectionPanelHandler::arenaPlayNowBtnClicked(const std::string& levelKey) {
  MainMenuUIHandler* menu = MainMenuUIHandler::instance(world());
  GameStateController* gs = gameState();
  // Checked before anything changes, so a missing menu or state leaves the selection as it was.
  if (!menu || !gs) return;
  menu->arenaSelectPressed = true;
  gs->setSelectedLevel(levelKey);
  menu->loadGamePlay();
}

}  // namespace game
