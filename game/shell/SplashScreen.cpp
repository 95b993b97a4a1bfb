/*
 * Steps through the status lines on a fixed timer, 6 s in all, and only then starts the scene
 * load.
 */
#include "shell/SplashScreen.h"

#include "engine/Time.h"

namespace game {

void SplashScreen::Start() { startCoroutine(LoadSequence()); }

engine::Routine SplashScreen::LoadSequence() {
  // A paused mission may have left the time scale at 0.
  engine::Time::setTimeScale(1.f);
  if (timepassStrings) timepassStrings->setText("ANALYZING AREA");
  co_await engine::WaitForSeconds{2.f};
  if (timepassStrings) timepassStrings->setText("SETTING UP EXCAVATOR");
  co_await engine::WaitForSeconds{2.f};
  if (timepassStrings) timepassStrings->setText("STARTING ENGINE");
  co_await engine::WaitForSeconds{2.f};
  // The target is relative: the gameplay scene must directly follow this one in build order. The
  // handle is kept in loading.
  loading = engine::SceneManager::loadSceneAsync(engine::SceneManager::activeScene().buildIndex() + 1);
  if (timepassStrings) timepassStrings->setText("ADVENTURE STARTS");
  co_await engine::WaitForSeconds{1.f};
}

}  // namespace game
