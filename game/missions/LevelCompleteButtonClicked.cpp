/*
 * Handles an end-screen choice in two steps: the click stores the button name and hides the
 * visible end screen, then the continue call acts on the stored name.
 */
#include "missions/LevelCompleteButtonClicked.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "missions/LevelsUIManager.h"

namespace game {

void LevelCompleteButtonClicked::LevelCompleteBtnClick(const std::string& clickedButtonName) {
  // Time has to run again even when no UI manager is found, so this precedes the lookup.
  engine::Time::setTimeScale(1);
  buttonName = clickedButtonName;
  auto* ui = LevelsUIManager::instance(world());
  if (!ui) return;
  if (ui->isScreenVisible(ScreenName::LevelCompleteScreen))
    ui->DeactiveScreen(ScreenName::LevelCompleteScreen);
  else if (ui->isScreenVisible(ScreenName::LastLevelCompleteScreen))
    ui->DeactiveScreen(ScreenName::LastLevelCompleteScreen);
}

void LevelCompleteButtonClicked::ContinueFromLevelComplete() {
  auto* ui = LevelsUIManager::instance(world());
  if (!ui) return;
  // A name outside these three does nothing.
  if (buttonName == "NEXT")
    ui->GotoNextLevel();
  else if (buttonName == "RESTART")
    ui->Restart();
  else if (buttonName == "MENU")
    ui->GotoMainMenu();
}

}  // namespace game
