#include "shell/Splash.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "services/Widgets.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "state/GlobalGameManager.h"

namespace game {

void Splash::Awake() {
  engine::Application::setTargetFrameRate(60);
  widgets::setInteractable(TapToStart.get(), false);
}

void Splash::Start() { startCoroutine(LoadGame()); }

engine::Routine Splash::LoadGame() {
  engine::Time::setTimeScale(1.f);
  widgets::setText(timepassStrings.get(), "ANALYZING AREA..");
  if (GlobalGameManager* gm = GlobalGameManager::Instance()) {
    // The loading runs on the manager, which outlives this scene.
    engine::RoutineHandle loading = gm->startCoroutine(gm->loadAllGameData());
    while (loading.running()) co_await engine::NextFrame{};
  } else {
    engine::Log::error("Shell", "Splash: no GlobalGameManager; the game data is not loaded");
  }
  co_await engine::WaitForSeconds{1.f};
  widgets::setText(timepassStrings.get(), "GETTING EXCAVATOR READY..");
  co_await engine::WaitForSeconds{1.f};
  widgets::setText(timepassStrings.get(), "STARTING DUMPER TRUCK..");
  co_await engine::WaitForSeconds{1.f};
  widgets::setText(timepassStrings.get(), "PREPARING SAND PILES..");
  co_await engine::WaitForSeconds{1.f};
  widgets::setText(timepassStrings.get(), "EXCAVATION STARTS !..");
  OnTapToStartClick();
}

void Splash::OnTapToStartClick() {
  widgets::setText(timepassStrings.get(), "LAUNCHING..");
  widgets::setInteractable(TapToStart.get(), false);
  widgets::setImageVisible(TapToStart.get(), false);
  engine::SceneManager::loadScene(GlobalStringsContainerVuxel::MAINMENUSCENENAME);
}

void Splash::StartCutSceneButton() {
  if (TapToStart) TapToStart->setActive(true);
}

}  // namespace game
