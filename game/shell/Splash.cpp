/*
 * Runs the start-up sequence as one coroutine: it loads the game data, steps through the status
 * lines and opens the main menu. OnTapToStartClick is the single exit, called by the sequence
 * itself at its end, so the menu opens without a tap.
 */
#include "shell/Splash.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "state/GlobalGameManager.h"

namespace game {

void Splash::Awake() {
  engine::Application::setTargetFrameRate(60);
  if (TapToStart) TapToStart->setInteractable(false);
}

void Splash::Start() { startCoroutine(LoadGame()); }

engine::Routine Splash::LoadGame() {
  engine::Time::setTimeScale(1.f);
  if (timepassStrings) timepassStrings->setText("ANALYZING AREA..");
  // The data must be complete before the status lines go on, so this polls once a frame until the
  // load ends. Without a manager the error is logged and the sequence still continues to the menu.
  if (GlobalGameManager* gm = GlobalGameManager::Instance()) {
    // The loading runs on the manager, which outlives this scene.
    engine::RoutineHandle loading = gm->startCoroutine(gm->loadAllGameData());
    while (loading.running()) co_await engine::NextFrame{};
  } else {
    engine::Log::error("Shell", "Splash: no GlobalGameManager; the game data is not loaded");
  }
  // From here the timing is fixed: four waits of one second come on top of however long the load
  // took.
  co_await engine::WaitForSeconds{1.f};
  if (timepassStrings) timepassStrings->setText("GETTING EXCAVATOR READY..");
  co_await engine::WaitForSeconds{1.f};
  if (timepassStrings) timepassStrings->setText("STARTING DUMPER TRUCK..");
  co_await engine::WaitForSeconds{1.f};
  if (timepassStrings) timepassStrings->setText("PREPARING SAND PILES..");
  co_await engine::WaitForSeconds{1.f};
  if (timepassStrings) timepassStrings->setText("EXCAVATION STARTS !..");
  OnTapToStartClick();
}

void Splash::OnTapToStartClick() {
  if (timepassStrings) timepassStrings->setText("LAUNCHING..");
  if (TapToStart) {
    TapToStart->setInteractable(false);
    if (auto* face = TapToStart->getComponent<engine::ui::Image>()) face->setEnabled(false);
  }
  engine::SceneManager::loadScene(GlobalStringsContainerVuxel::MAINMENUSCENENAME);
}

void Splash::StartCutSceneButton() {
  if (TapToStart) TapToStart->gameObject()->setActive(true);
}

}  // namespace game
