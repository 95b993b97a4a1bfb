/*
 * Answers the buttons of the main menu: it keeps the sound and music switches in the preferences,
 * hands the steering mode to the SceneController, opens and closes the dialogs, and passes store,
 * analytics and scene requests on. Start closes both dialogs, sets the steering mode and brings
 * the audio sources and switch buttons in line with the stored values. After that each Turn method
 * updates the preference, the source and its button pair together, so the three stay in step.
 */
#include "shell/MainMenuController.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "services/AnalyticsManager.h"
#include "shell/CommonScript.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "shell/PrefsAccessor.h"
#include "shell/SoundSettings.h"
#include "shell/SceneController.h"

namespace game {

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool v) {
  if (o) o->setActive(v);
}
// Null for an empty parent as well as for an index past its last child, so callers need one check.
engine::GameObject* childOf(const engine::Ref<engine::GameObject>& parent, size_t i) {
  if (!parent) return nullptr;
  auto* t = parent->transform().child(i);
  return t ? t->gameObject() : nullptr;
}
}  // namespace

void MainMenuController::Start() {
  if (_MusicAudioSource) _MusicAudioSource->bus = engine::AudioBus::Music;
  show(SettingScreen, false);
  show(ExitScreen, false);
  // Every start of the menu puts the mode back to Wheel, replacing what the SceneController
  // carried from an earlier choice.
  SetSteeringMode(static_cast<int>(SteeringMode::Wheel));
  setAudio();
  setMusic();
}

void MainMenuController::SetSteeringMode(int steeringMode) {
  if (SceneController::instance(world()))
    SceneController::instance(world())->CurrentSteeringMode = steeringMode;
  else
    engine::Log::warning("Shell", "SetSteeringMode: no SceneController in this scene");
  // The highlight follows the request even when there is no SceneController to store it.
  HighlightSelectedSteeringOption(steeringMode);
}

// The two parents are matched by child index: value 1 shows child 1 of SteeringOptionsParent and
// hides child 1 of SteeringOptionsButtons, with the reverse for the other indices. Both must
// therefore list the modes in the order of SteeringMode. A value outside the range leaves no
// option highlighted and all matching buttons shown.
void MainMenuController::HighlightSelectedSteeringOption(int value) {
  if (!SteeringOptionsParent) return;
  size_t n = SteeringOptionsParent->transform().childCount();
  for (size_t i = 0; i < n; ++i) {
    bool chosen = static_cast<int>(i) == value;
    if (auto* h = childOf(SteeringOptionsParent, i)) h->setActive(chosen);
    if (auto* b = childOf(SteeringOptionsButtons, i)) b->setActive(!chosen);
  }
}

// Reads the stored switch without writing it. The visible button tells the current state:
// SoundsOnButton while sound is on. A value other than 0 or 1 changes nothing.
void MainMenuController::setAudio() {
  int v = engine::Prefs::getInt(PrefsAccessor::isSoundOff);
  if (v == 0) {
    if (_AudioSource) _AudioSource->mute = false;
    show(SoundsOffButton, false);
    show(SoundsOnButton, true);
  } else if (v == 1) {
    if (_AudioSource) _AudioSource->mute = true;
    show(SoundsOffButton, true);
    show(SoundsOnButton, false);
  }
}

void MainMenuController::setMusic() {
  int v = engine::Prefs::getInt(PrefsAccessor::isMusicOff);
  if (v == 0) {
    // The source may be empty, yet the buttons still follow the preference.
    if (_MusicAudioSource) _MusicAudioSource->mute = false;
    show(MusicOffButton, false);
    show(MusicOnButton, true);
  } else if (v == 1) {
    if (_MusicAudioSource) _MusicAudioSource->mute = true;
    show(MusicOffButton, true);
    show(MusicOnButton, false);
  }
}

void MainMenuController::TurnOnSounds() {
  // The key holds "off", so 0 means sound on. It is written before applySoundSettings, which is
  // given no value and could not learn the new state from this call.
  engine::Prefs::setInt(PrefsAccessor::isSoundOff, 0);
  applySoundSettings();
  if (_AudioSource) _AudioSource->mute = false;
  show(SoundsOnButton, true);
  show(SoundsOffButton, false);
}

void MainMenuController::TurnOffSounds() {
  engine::Prefs::setInt(PrefsAccessor::isSoundOff, 1);
  applySoundSettings();
  if (_AudioSource) _AudioSource->mute = true;
  show(SoundsOffButton, true);
  show(SoundsOnButton, false);
}

void MainMenuController::TurnOnMusic() {
  engine::Prefs::setInt(PrefsAccessor::isMusicOff, 0);
  applySoundSettings();
  if (_MusicAudioSource) _MusicAudioSource->mute = false;
  show(MusicOnButton, true);
  show(MusicOffButton, false);
}

void MainMenuController::TurnOffMusic() {
  engine::Prefs::setInt(PrefsAccessor::isMusicOff, 1);
  applySoundSettings();
  if (_MusicAudioSource) _MusicAudioSource->mute = true;
  show(MusicOffButton, true);
  show(MusicOnButton, false);
}

// The flag is inverted: Settings(false) opens the screen and Settings(true) closes it.
void MainMenuController::Settings(bool shouldClose) { show(SettingScreen, !shouldClose); }
void MainMenuController::Exit() { show(ExitScreen, true); }
void MainMenuController::DontExit() { show(ExitScreen, false); }
void MainMenuController::DoExit() { engine::Application::quit(); }
void MainMenuController::RateUs() { CommonScript::RateUs(); }
void MainMenuController::MoreAppsYes() { CommonScript::openStore(GlobalStringsContainerVuxel::MOREAPPS(), "more games"); }
void MainMenuController::Game1() { CommonScript::Game1(); }
void MainMenuController::Game2() { CommonScript::Game2(); }
void MainMenuController::Game3() { CommonScript::Game3(); }
// Moves to the scene after this one in build order, so inserting a scene there changes where Play
// leads.
void MainMenuController::Play() { SceneController::NextScene(); }
// This and the next three methods send an analytics event and do nothing else.
void MainMenuController::ShowBikeSelectionAd() { AnalyticsManager::ReportEvent("UserEntered_VehicleSelection"); }
void MainMenuController::ShowRobotSelectionAd() { AnalyticsManager::ReportEvent("UserEntered_VehicleSkinSelection"); }
void MainMenuController::ShowLevelSelectionAd() { AnalyticsManager::ReportEvent("UserEntered_LevelSelection"); }
void MainMenuController::ShowGamePlayStartAd() { AnalyticsManager::ReportEvent("UserEntered_GamePlay"); }
// Loaded by name, not build index; "MainMenu" is a different scene from MAINMENUSCENENAME, which
// is "VXMainMenu".
void MainMenuController::OpenArenaMenu() { engine::SceneManager::loadScene(std::string("MainMenu")); }

}  // namespace game
