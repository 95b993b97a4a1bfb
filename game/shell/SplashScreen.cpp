#include "shell/SplashScreen.h"

#include "engine/Time.h"
#include "services/Widgets.h"

namespace game {

void SplashScreen::Start() { startCoroutine(LoadSequence()); }

engine::Routine SplashScreen::LoadSequence() {
  // A paused mission may have left the time scale at 0.
  engine::Time::setTimeScale(1.f);
  widgets::setText(timepassStrings.get(), "ANALYZING AREA");
  co_await engine::WaitForSeconds{2.f};
  widgets::setText(timepassStrings.get(), "SETTING UP EXCAVATOR");
  co_await engine::WaitForSeconds{2.f};
  widgets::setText(timepassStrings.get(), "STARTING ENGINE");
  co_await engine::WaitForSeconds{2.f};
  loading = engine::SceneManager::loadSceneAsync(engine::SceneManager::activeScene().buildIndex() + 1);
  widgets::setText(timepassStrings.get(), "ADVENTURE STARTS");
  co_await engine::WaitForSeconds{1.f};
}

}  // namespace game
