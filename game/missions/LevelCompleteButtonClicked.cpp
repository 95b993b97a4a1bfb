#include "missions/LevelCompleteButtonClicked.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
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

void LevelCompleteButtonClicked::setButtonsTakePresses(bool on) {
  auto* group = getComponent<engine::ui::CanvasGroup>();
  if (!group) group = gameObject()->addComponent<engine::ui::CanvasGroup>();
  group->setInteractable(on);
}

void LevelCompleteButtonClicked::OnEnable() {
  openedAt_ = engine::Time::unscaledTime();
  setButtonsTakePresses(false);
}

void LevelCompleteButtonClicked::Update() {
  if (openedAt_ < 0 || engine::Time::unscaledTime() - openedAt_ < kSettleSeconds) return;
  openedAt_ = -1;
  setButtonsTakePresses(true);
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
