/*
 * These two components act once at start-up: one starts the loading coroutine on its own game
 * manager, the other turns on the object that matches the selected level's index. Both return
 * quietly when the state they need is missing.
 */
#include "arena_menus/MenuDataLoader.h"

#include "arena_menus/MenuCommon.h"
#include "engine/Log.h"
#include "state/GlobalDataHandler.h"

namespace game {

using namespace menus;

void MenuDataLoader::Start() {
  GlobalGameManager* gm = manager();
  GlobalDataHandler* store = GlobalDataHandler::Instance();
  if (!gm || !store || gm->gameObject() != gameObject()) return;
  if (store->isReady || store->loadFailed) return;
  gm->startCoroutine(gm->loadAllGameData());
}

void EnableObjectBasedOnLevelNumber::Start() {
  GameStateController* gs = gameState();
  if (!gs || !gs->stateModel.gameStateTable) return;
  int n = -1;
  // A throw leaves n at -1, which the range check below reports.
  try {
    n = gs->getCurrentlySelectedLevelIndex();
  } catch (...) {
  }
  if (n < 0 || n >= static_cast<int>(objects.size())) {
    engine::Log::warning("Menus", "no object for level number ", n, " (", objects.size(), " listed)");
    return;
  }
  show(objects[static_cast<size_t>(n)], true);
}

}  // namespace game
