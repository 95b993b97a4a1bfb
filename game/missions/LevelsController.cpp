#include "missions/LevelsController.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "missions/GameManager.h"
#include "missions/LevelsUIManager.h"
#include "missions/StarController.h"
#include "missions/Timer.h"
#include "services/AnalyticsManager.h"
#include "shell/SceneController.h"
#include "shell/SoundManagerExcavator.h"

namespace game {

int LevelsController::totalLevels() const { return static_cast<int>(transform().childCount()); }

// Levels count from 1 and the vector from 0: level 3 reads bestTime[2]. Level 0 or one past the
// list gives 0.
float LevelsController::budgetOf(int level) const {
  if (level < 1 || level > static_cast<int>(bestTime.size())) return 0.f;
  return bestTime[level - 1];
}

void LevelsController::Awake() {
  if (!instance(world())) instance.set(world(), this);
}

void LevelsController::Start() {
  engine::Prefs::setInt("ShouldShowAd", 1);
  if (SceneController::instance(world()))
    currentLevel = SceneController::instance(world())->currentLevel;
  else
    engine::Log::warning("Missions", "no scene controller; playing level ", currentLevel);
  if (currentLevel < 1 || currentLevel > totalLevels() || currentLevel > static_cast<int>(bestTime.size())) {
    engine::Log::error("Missions", "level ", currentLevel, " is not in this scene (1 to ",
                       std::min<int>(totalLevels(), static_cast<int>(bestTime.size())), "); back to the main menu");
    engine::Time::setTimeScale(1);
    SceneController::GotoMainMenu();
    return;
  }
  ActivateLevel();
}

// Child i is level i + 1, so level 2 enables child 1 and disables the others.
void LevelsController::ActivateLevel() {
  for (size_t i = 0; i < transform().childCount(); ++i) {
    engine::GameObject* child = transform().child(i)->gameObject();
    if (static_cast<int>(i) + 1 == currentLevel) {
      AnalyticsManager::ReportEvent("UserStarted_Level" + std::to_string(currentLevel));
      child->setActive(true);
      SetTasks(child);
    } else {
      child->setActive(false);
    }
  }
  ChangeTask();
}

// Expects a mission object whose children are in playing order, since the child index becomes the
// task number.
void LevelsController::SetTasks(engine::GameObject* currentLevelObject) {
  size_t n = currentLevelObject->transform().childCount();
  // One extra slot holds the end marker: three tasks give four entries, the last being Task::none
  // with an empty object reference.
  m_level.m_Tasks.assign(n + 1, Task::Scoop);
  m_level.m_TaskObjects.assign(n + 1, {});
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* task = currentLevelObject->transform().child(i)->gameObject();
    m_level.m_TaskObjects[i] = task;
    // Tasks authored active are switched off here, so that ChangeTask alone decides which one
    // runs.
    task->setActive(false);
    m_level.m_Tasks[i] = taskFromObjectName(task->name());
  }
  m_level.m_Tasks[n] = Task::none;
}

void LevelsController::ChangeTask() {
  if (m_level.m_Tasks.empty()) {
    engine::Log::warning("Missions", "ChangeTask with no mission activated; ignored");
    return;
  }
  if (m_level.areAllTasksComplete()) {
    engine::Log::warning("Missions", "ChangeTask after the mission is complete; ignored");
    return;
  }
  auto* sound = SoundManagerExcavator::instance(world());
  if (sound) {
    sound->PlayDrillingSound(false);
    sound->PlayTreeCuttingSound(false);
    sound->PlayCraneOperateSound(false);
  }
  if (auto* ui = LevelsUIManager::instance(world())) {
    ui->ShowParkingBar(false);
    if (ui->ParkingBar)
      if (auto* loaded = ui->ParkingBar->getComponent<ParkingBarLoaded>()) loaded->setEnabled(false);
  }
  if (m_level.currentTaskNo != -1) {
    if (sound) sound->SetAchievementSound();
    if (auto* task = m_level.m_TaskObjects[m_level.currentTaskNo].get()) task->setActive(false);
  }
  m_level.currentTaskNo += 1;
  if (!m_level.areAllTasksComplete()) {
    if (auto* task = m_level.m_TaskObjects[m_level.currentTaskNo].get()) task->setActive(true);
    return;
  }

  int unlocked = engine::Prefs::getInt("LevelsUnlocked", 0);
  if (currentLevel <= 9 && unlocked < currentLevel + 1) engine::Prefs::setInt("LevelsUnlocked", currentLevel + 1);

  if (auto* ui = LevelsUIManager::instance(world())) {
    if (currentLevel == totalLevels())
      ui->LockScreens(ScreenName::LastLevelCompleteScreen);
    else if (currentLevel < 3 || engine::Prefs::getInt("RateUs", 0) == 1)
      ui->SetActiveScreen(ScreenName::LevelCompleteScreen);
    else
      RateUs();
  }
  shouldShowLevelCompleteStars = currentLevel != totalLevels();
  if (auto* gm = GameManager::instance(world()))
    if (auto* stars = gm->getComponent<StarController>()) stars->SaveStars();
  if (_timerScript) _timerScript->SetLevelCompleteTime();
  if (sound) sound->SetLevelCompleteSound();
}

void LevelsController::RateUs() {
  if (!engine::Prefs::hasKey("RateUs"))
    if (auto* ui = LevelsUIManager::instance(world())) ui->SetActiveScreen(ScreenName::RateUsScreen);
}

void ChangeTaskCallerScript::ChangeTask() {
  if (auto* levels = LevelsController::instance(world()))
    levels->ChangeTask();
  else
    engine::Log::warning("Missions", "ChangeTask: no level sequencer in this scene");
}

void ParkingBarLoaded::ChangeTask() {
  // Disabling a component does not stop a direct call to its method, so the disabled state is
  // tested here.
  if (!enabled()) return;
  auto* gm = GameManager::instance(world());
  // The game manager's own reference is preferred, with the world's registered sequencer as the
  // fallback.
  LevelsController* levels = gm && gm->m_levelController ? gm->m_levelController.get() : LevelsController::instance(world());
  if (levels)
    levels->ChangeTask();
  else
    engine::Log::warning("Missions", "parking bar full but no level sequencer");
}

}  // namespace game
