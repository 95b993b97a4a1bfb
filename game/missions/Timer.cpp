/*
 * Counts a level's time budget down from the moment the scene loaded and reports when it has run
 * out. Start fetches the budget and shows the saved best; each OnGUI call then redraws the time
 * left. Best times are kept per level number as seconds left, so a higher value is better.
 */
#include "missions/Timer.h"

#include <cstdio>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "shell/SceneController.h"

namespace game {

namespace {
// At least two digits, with the sign in front of them.
std::string twoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v < 0 ? -v : v);
  return (v < 0 ? "-" : "") + std::string(buf);
}
}  // namespace

std::string Timer::format(int time) { return twoDigits(time / 60) + " : " + twoDigits(time % 60); }

int Timer::level() const {
  if (SceneController::instance(world())) return SceneController::instance(world())->currentLevel;
  auto* levels = LevelsController::instance(world());
  return levels ? levels->currentLevel : 1;
}

// With LevelTime 100 and 99.1 s gone, 0.9 truncates to 0, so time-up is raised within the last
// second.
int Timer::remaining() const { return static_cast<int>(LevelTime - static_cast<float>(engine::Time::timeSinceLevelLoad())); }

void Timer::Start() {
  auto* levels = LevelsController::instance(world());
  if (levels && levels->budgetOf(level()) > 0)
    LevelTime = levels->budgetOf(level());
  else
    engine::Log::warning("Missions", "no time budget for level ", level(), "; the clock keeps ", LevelTime, " s");
  SetTime(BestTime.get(), engine::Prefs::getInt("BestTimeValue" + std::to_string(level()), 0));
}

void Timer::OnGUI() {
  int left = remaining();
  SetTime(gameObject(), left);
  if (left <= 0 && !TimesUp) {
    // Set before the screen is asked for, so later OnGUI calls do not raise it again.
    TimesUp = true;
    if (auto* ui = LevelsUIManager::instance(world())) ui->ShowTimeRewardedVideoScreen();
  }
}

void Timer::SetTime(engine::GameObject* timeText, int time) {
  // These fields follow whichever time was set last, even when there is no text object to show it.
  _timeSeconds = time % 60;
  _timeMinutes = time / 60;
  if (!timeText || timeText->transform().childCount() == 0) return;
  if (auto* text = timeText->transform().child(0)->gameObject()->getComponent<engine::ui::Text>()) text->text = format(time);
}

void Timer::SetLevelCompleteTime() {
  int left = remaining();
  SetTime(LevelCompleteTimer.get(), left);
  std::string key = "BestTimeValue" + std::to_string(level());
  // A missing record reads as 0, so a first record needs a positive time left.
  if (engine::Prefs::getInt(key, 0) < left) engine::Prefs::setInt(key, left);
  SetTime(LevelCompleteBestTime.get(), engine::Prefs::getInt(key, 0));
}

}  // namespace game
