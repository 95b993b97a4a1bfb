#include "shell/SoundManagerExcavator.h"

#include <algorithm>

#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "shell/PrefsAccessor.h"
#include "shell/EffectSounds.h"
#include "shell/SoundSettings.h"

namespace game {

void SoundManagerExcavator::Awake() {
  if (!instance) instance = this;
  warmEffects("Sounds/World");
  warmEffects("Sounds/UI");
  for (auto& s : _MusicAudioSources)
    if (s) s->bus = engine::AudioBus::Music;
}

void SoundManagerExcavator::Start() {
  setAudio();
  setMusic();
  // The mission's music runs from the start until the level-complete jingle
  // silences it.
  for (auto& s : _MusicAudioSources)
    if (s && s->getClip() && !s->isPlaying() && s->isActiveAndEnabled()) {
      s->loop = true;
      s->play();
    }
}

void SoundManagerExcavator::SetObjectActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

void SoundManagerExcavator::setAudio() {
  // Values other than 0 and 1 change neither the mutes nor the buttons.
  int v = engine::Prefs::getInt(PrefsAccessor::isSoundOff);
  for (auto& s : _AudioSources) {
    if (v == 0) {
      if (s) s->mute = false;
      SetObjectActive(SoundsOffButton.get(), false);
      SetObjectActive(SoundsOnButton.get(), true);
    } else if (v == 1) {
      if (s) s->mute = true;
      SetObjectActive(SoundsOffButton.get(), true);
      SetObjectActive(SoundsOnButton.get(), false);
    }
  }
}

void SoundManagerExcavator::setMusic() {
  int v = engine::Prefs::getInt(PrefsAccessor::isMusicOff);
  for (auto& s : _MusicAudioSources) {
    if (v == 0) {
      if (s) s->mute = false;
      SetObjectActive(MusicOffButton.get(), false);
      SetObjectActive(MusicOnButton.get(), true);
    } else if (v == 1) {
      if (s) s->mute = true;
      SetObjectActive(MusicOffButton.get(), true);
      SetObjectActive(MusicOnButton.get(), false);
    }
  }
}

void SoundManagerExcavator::TurnOnSounds() {
  engine::Prefs::setInt(PrefsAccessor::isSoundOff, 0);
  applySoundSettings();
  setAudio();
}
void SoundManagerExcavator::TurnOffSounds() {
  engine::Prefs::setInt(PrefsAccessor::isSoundOff, 1);
  applySoundSettings();
  setAudio();
}
void SoundManagerExcavator::TurnOnMusic() {
  engine::Prefs::setInt(PrefsAccessor::isMusicOff, 0);
  applySoundSettings();
  setMusic();
}
void SoundManagerExcavator::TurnOffMusic() {
  engine::Prefs::setInt(PrefsAccessor::isMusicOff, 1);
  applySoundSettings();
  setMusic();
}

void SoundManagerExcavator::MuteSounds(bool shouldMute) {
  // Muting goes through whatever the setting is; unmuting is skipped while it is 1, so resuming a
  // game can't bring back sounds the player turned off.
  if (engine::Prefs::getInt(PrefsAccessor::isSoundOff) != 1 || shouldMute)
    for (auto& s : _AudioSources)
      if (s) s->mute = shouldMute;
}

void SoundManagerExcavator::MuteMusicSounds(bool shouldMute) {
  if (engine::Prefs::getInt(PrefsAccessor::isMusicOff) != 1 || shouldMute)
    for (auto& s : _MusicAudioSources)
      if (s) s->mute = shouldMute;
}

void SoundManagerExcavator::MuteSound(engine::AudioSource* source, bool shouldMute) {
  if (engine::Prefs::getInt(PrefsAccessor::isSoundOff) == 1 && !shouldMute) return;
  for (auto& s : _AudioSources) {
    if (!s) continue;
    // The given source gets the requested state and the rest of the list the opposite:
    // MuteSound(a, false) leaves a audible and silences the others.
    s->mute = s.get() == source ? shouldMute : !shouldMute;
  }
}

void SoundManagerExcavator::PlaySound(engine::AudioSource* source, bool shouldPlay) {
  if (!source) return;
  // A loop already running is left alone, so callers may repeat the request without restarting it.
  if (shouldPlay && source->isPlaying()) return;
  if (shouldPlay)
    source->play();
  else
    source->stop();
}

void SoundManagerExcavator::playOneShot(engine::AudioSource* source, const std::string& clip) {
  if (source) source->playOneShot(engine::Resources::load<engine::AudioClip>(clip));
}

void SoundManagerExcavator::PlayCraneOperateSound(bool p) { PlaySound(CraneOperatingAudioSource.get(), p); }
void SoundManagerExcavator::PlayTreeCuttingSound(bool p) { PlaySound(TreeCuttingAudioSource.get(), p); }
void SoundManagerExcavator::PlayDrillingSound(bool p) { PlaySound(DrillerAudioSource.get(), p); }

void SoundManagerExcavator::PlayTankEngineSound(bool shouldPlay, float p) {
  engine::AudioSource* engineSource = TankEngineAudioSource.get();
  if (!engineSource) return;
  const float idle = std::clamp(engineIdlePitch, 0.f, 1.f);
  if (engineBaseVolume_ < 0) {
    // The first frame starts at idle, whatever pitch the scene left on it.
    engineBaseVolume_ = engineSource->volume;
    engineSource->pitch = idle;
  }
  if (shouldPlay) {
    engineSource->pitch = idle + (1.f - idle) * std::clamp(p, 0.f, 1.f);
  } else if (engineSource->pitch > idle) {
    engineSource->pitch = std::max(idle, engineSource->pitch - 0.01f);
  }
  // Louder as it revs: from 70% of its level at idle to all of it.
  float revs = idle < 1.f ? (engineSource->pitch - idle) / (1.f - idle) : 1.f;
  engineSource->volume = engineBaseVolume_ * (0.7f + 0.3f * std::clamp(revs, 0.f, 1.f));
  PlaySound(engineSource, true);
}

void SoundManagerExcavator::SetAchievementSound() { playOneShot(SoundAudioSource.get(), AchievementSound); }

void SoundManagerExcavator::SetLevelCompleteSound() {
  playOneShot(SoundAudioSource.get(), LevelCompleteClip);
  // The music stays muted after the jingle, until MuteMusicSounds(false) or setMusic lifts it with
  // the setting at 0.
  MuteMusicSounds(true);
}

void SoundManagerExcavator::SetHandBrakeSound() {
  if (PressureBrakeAudioSource && !PressureBrakeAudioSource->isPlaying() && isPressureBrake)
    playOneShot(PressureBrakeAudioSource.get(), PressureBrakeClip);
}

}  // namespace game
