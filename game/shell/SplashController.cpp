/*
 * Schedules gotoNextScene by its name, so renaming it means changing the string too.
 */
#include "shell/SplashController.h"

#include "shell/SceneController.h"

namespace game {

void SplashController::Start() { invoke("gotoNextScene", 3.f); }
void SplashController::gotoNextScene() { SceneController::NextScene(); }

}  // namespace game
