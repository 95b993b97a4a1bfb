#pragma once
// The hub of the excavator game: steering mode, sound and music settings,
// the settings and exit dialogs, store pages, analytics of the panels the
// player opens, and play.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"

namespace game {

class MainMenuController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> SettingScreen;
  engine::Ref<engine::GameObject> ExitScreen;
  engine::Ref<engine::AudioSource> _AudioSource;
  engine::Ref<engine::AudioSource> _MusicAudioSource;  // may be empty
  engine::Ref<engine::GameObject> SoundsOffButton, SoundsOnButton, MusicOffButton, MusicOnButton;
  engine::Ref<engine::GameObject> SteeringOptionsParent;
  engine::Ref<engine::GameObject> SteeringOptionsButtons;

  void Start() override;

  void SetSteeringMode(int steeringMode);
  void HighlightSelectedSteeringOption(int value);
  void setAudio();
  void setMusic();
  void TurnOnSounds();
  void TurnOffSounds();
  void TurnOnMusic();
  void TurnOffMusic();
  void Settings(bool shouldClose);
  void Exit();
  void DontExit();
  void DoExit();
  void RateUs();
  void MoreAppsYes();
  void Game1();
  void Game2();
  void Game3();
  void Play();
  void ShowBikeSelectionAd();
  void ShowRobotSelectionAd();
  void ShowLevelSelectionAd();
  void ShowGamePlayStartAd();
  // The way to the arena mode's menu.
  void OpenArenaMenu();
};

}  // namespace game
