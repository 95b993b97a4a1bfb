#pragma once
// The root single-instance object of the arena meta-game: it owns the player
// state and the catalogue factories, and runs the start-up loading.
#include <memory>
#include <stack>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "state/ArenaCatalogue.h"
#include "state/GameStateController.h"
#include "state/Singleton.h"
#include "state/VehicleCatalogue.h"

namespace game {

class GlobalGameManager : public Singleton<GlobalGameManager> {
 public:
  bool isBikeContol = true;
  int difficultyLevel = 0;
  std::unique_ptr<game::GameStateController> gameStateController;
  std::unique_ptr<game::CarFactory> carFactory;
  std::unique_ptr<game::LevelFactory> levelFactory;
  std::unique_ptr<game::SectionFactory> sectionFactory;
  std::unique_ptr<game::PlayerFactory> playerFactory;
  std::unique_ptr<game::WeaponFactory> WeaponFactory;
  int maxScore = 0;
  int numberOfAi = 0;
  bool isTutorialLevel = false;
  bool uiOpenGaragePanelAutoMatically = false;
  std::stack<std::string, std::vector<std::string>> analyticsScreenFlowReporting;

  void Awake() override;

  // Runs the store's loading sequence and waits for it (the splash waits for this).
  engine::Routine loadAllGameData();

  void tutorialCompleted();
  // Always true: it records the tutorial as done first.
  bool getIfTutorialDone();
};

}  // namespace game
