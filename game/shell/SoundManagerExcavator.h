#pragma once
// The gameplay scene's sounds: machine loops, the completion jingles, and
// the player's sound and music settings. A pause may always mute; resuming
// unmutes only what the player has left on.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"

namespace game {

class SoundManagerExcavator : public engine::Behaviour {
 public:
  static inline engine::WorldInstance<SoundManagerExcavator> instance;  // this world's

  std::vector<engine::Ref<engine::AudioSource>> _AudioSources;
  std::vector<engine::Ref<engine::AudioSource>> _MusicAudioSources;
  engine::Ref<engine::GameObject> SoundsOffButton, SoundsOnButton, MusicOffButton, MusicOnButton;
  std::string AchievementSound;   // audio clip
  std::string LevelCompleteClip;  // audio clip
  std::string PressureBrakeClip;  // audio clip
  engine::Ref<engine::AudioSource> SoundAudioSource;
  engine::Ref<engine::AudioSource> CraneOperatingAudioSource;
  engine::Ref<engine::AudioSource> TreeCuttingAudioSource;
  engine::Ref<engine::AudioSource> DrillerAudioSource;
  engine::Ref<engine::AudioSource> PressureBrakeAudioSource;
  engine::Ref<engine::AudioSource> TankEngineAudioSource;
  bool isPressureBrake = false;
  // The engine's pitch at rest: the accelerator's ramp rises from it to 1,
  // and a released accelerator winds the engine back down to it.
  float engineIdlePitch = 0.55f;

  void Awake() override;
  void Start() override;

  void setAudio();
  void setMusic();
  void TurnOnSounds();
  void TurnOffSounds();
  void TurnOnMusic();
  void TurnOffMusic();
  void MuteSounds(bool shouldMute);
  void MuteMusicSounds(bool shouldMute);
  void MuteSound(engine::AudioSource* source, bool shouldMute);
  void PlaySound(engine::AudioSource* source, bool shouldPlay);
  void playOneShot(engine::AudioSource* source, const std::string& clip);
  void PlayCraneOperateSound(bool shouldPlay);
  void PlayTreeCuttingSound(bool shouldPlay);
  void PlayDrillingSound(bool shouldPlay);
  void PlayTankEngineSound(bool shouldPlay, float pitch);
  void SetAchievementSound();
  void SetLevelCompleteSound();
  void SetHandBrakeSound();
  void SetObjectActive(engine::GameObject* object, bool active);

 private:
  float engineBaseVolume_ = -1;  // the engine source's volume as its scene sets it
};

}  // namespace game
