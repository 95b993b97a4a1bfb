/*
 * Builds the arena's player state and catalogue factories, links them to one another and starts
 * the loading that fills them. Awake has to run before loadAllGameData is awaited, because the
 * loading passes write into the objects it creates.
 */
#include "state/GlobalGameManager.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "state/GlobalDataHandler.h"

namespace game {

void GlobalGameManager::Awake() {
  gameStateController = std::make_unique<game::GameStateController>();
  gameStateController->Init();
  carFactory = std::make_unique<game::CarFactory>();
  carFactory->Init();
  levelFactory = std::make_unique<game::LevelFactory>();
  levelFactory->Init();
  sectionFactory = std::make_unique<game::SectionFactory>();
  sectionFactory->Init();
  playerFactory = std::make_unique<game::PlayerFactory>();
  playerFactory->Init();
  WeaponFactory = std::make_unique<game::WeaponFactory>();
  WeaponFactory->Init();
  std::vector<std::string> flow;
  flow.reserve(4);
  // Moving the reserved vector in hands over its storage, so the first four pushes need no
  // allocation.
  analyticsScreenFlowReporting = std::stack<std::string, std::vector<std::string>>(std::move(flow));

  // Purchases and unlocks made through the records go to this player state.
  game::GameStateController* gs = gameStateController.get();
  // These pointers do not own the state. gameStateController is declared before the factories, so
  // it is destroyed after them.
  carFactory->gameState = gs;
  levelFactory->gameState = gs;
  playerFactory->gameState = gs;
  WeaponFactory->gameState = gs;
  sectionFactory->levelFactory = levelFactory.get();
}

engine::Routine GlobalGameManager::loadAllGameData() {
  GlobalDataHandler* store = GlobalDataHandler::Instance();
  // Without a store the routine still finishes normally, so completion alone does not prove that
  // data was loaded.
  if (!store) {
    engine::Log::error("State", "loadAllGameData: no GlobalDataHandler is registered");
    co_return;
  }
  co_await store->initGlobalDataHandler();
}

void GlobalGameManager::tutorialCompleted() {
  engine::Prefs::setInt("Tutorial", 1);
  isTutorialLevel = false;
}

bool GlobalGameManager::getIfTutorialDone() {
  tutorialCompleted();
  return engine::Prefs::hasKey("Tutorial");
}

}  // namespace game
