#include "shell/SoundManagerExcavator.h"

#include "engine/Prefs.h"
#include "services/Widgets.h"
#include "shell/PrefsAccessor.h"

namespace game {

void SoundManagerExcavator::Awake() {
  if (!instance) instance = this;
}

void SoundManagerExcavator::Start() {
  setAudio();
  setMusic();
}

void SoundManagerExcavator::SetObjectActive(engine::GameObject* object, bool active) {
  if (object) object->setActive(active);
}

void SoundManagerExcavator::setAudio() {
  int v = engine::Prefs::getInt(PrefsAccessor::isSoundOff);
  for (auto& s : _AudioSources) {
    if (v == 0) {
      widgets::setMuted(s.get(), false);
      SetObjectActive(SoundsOffButton.get(), false);
      SetObjectActive(SoundsOnButton.get(), true);
    } else if (v == 1) {
      widgets::setMuted(s.get(), true);
      SetObjectActive(SoundsOffButton.get(), true);
      SetObjectActive(SoundsOnButton.get(), false);
    }
  }
}

void SoundManagerExcavator::setMusic() {
  int v = engine::Prefs::getInt(PrefsAccessor::isMusicOff);
  for (auto& s : _MusicAudioSources) {
    if (v == 0) {
      widgets::setMuted(s.get(), false);
      SetObjectActive(MusicOffButton.get(), false);
      SetObjectActive(MusicOnButton.get(), true);
    } else if (v == 1) {
      widgets::setMuted(s.get(), true);
      SetObjectActive(MusicOffButton.get(), true);
      SetObjectActive(MusicOnButton.get(), false);
    }
  }
}

void SoundManagerExcavator::TurnOnSounds() {
  engine::Prefs::setInt(PrefsAccessor::isSoundOff, 0);
  setAudio();
}
void SoundManagerExcavator::TurnOffSounds() {
  engine::Prefs::setInt(PrefsAccessor::isSoundOff, 1);
  setAudio();
}
void SoundManagerExcavator::TurnOnMusic() {
  engine::Prefs::setInt(PrefsAccessor::isMusicOff, 0);
  setMusic();
}
void SoundManagerExcavator::TurnOffMusic() {
  engine::Prefs::setInt(PrefsAccessor::isMusicOff, 1);
  setMusic();
}

void SoundManagerExcavator::MuteSounds(bool shouldMute) {
  if (engine::Prefs::getInt(PrefsAccessor::isSoundOff) != 1 || shouldMute)
    for (auto& s : _AudioSources) widgets::setMuted(s.get(), shouldMute);
}

void SoundManagerExcavator::MuteMusicSounds(bool shouldMute) {
  if (engine::Prefs::getInt(PrefsAccessor::isMusicOff) != 1 || shouldMute)
    for (auto& s : _MusicAudioSources) widgets::setMuted(s.get(), shouldMute);
}

void SoundManagerExcavator::MuteSound(engine::GameObject* source, bool shouldMute) {
  if (engine::Prefs::getInt(PrefsAccessor::isSoundOff) == 1 && !shouldMute) return;
  for (auto& s : _AudioSources) {
    if (!s) continue;
    widgets::setMuted(s.get(), s.get() == source ? shouldMute : !shouldMute);
  }
}

void SoundManagerExcavator::PlaySound(engine::GameObject* source, bool shouldPlay) {
  if (!source) return;
  if (shouldPlay && widgets::isPlaying(source)) return;
  if (shouldPlay)
    widgets::play(source);
  else
    widgets::stop(source);
}

void SoundManagerExcavator::playOneShot(engine::GameObject* source, const std::string& clip) { widgets::playOneShot(source, clip); }

void SoundManagerExcavator::PlayCraneOperateSound(bool p) { PlaySound(CraneOperatingAudioSource.get(), p); }
void SoundManagerExcavator::PlayTreeCuttingSound(bool p) { PlaySound(TreeCuttingAudioSource.get(), p); }
void SoundManagerExcavator::PlayDrillingSound(bool p) { PlaySound(DrillerAudioSource.get(), p); }

void SoundManagerExcavator::PlayTankEngineSound(bool shouldPlay, float p) {
  engine::GameObject* engineSource = TankEngineAudioSource.get();
  if (shouldPlay) {
    widgets::setPitch(engineSource, p);
  } else if (widgets::pitch(engineSource) > 0.f) {
    widgets::setPitch(engineSource, widgets::pitch(engineSource) - 0.01f);
  }
  PlaySound(engineSource, true);
}

void SoundManagerExcavator::SetAchievementSound() { playOneShot(SoundAudioSource.get(), AchievementSound); }

void SoundManagerExcavator::SetLevelCompleteSound() {
  playOneShot(SoundAudioSource.get(), LevelCompleteClip);
  MuteMusicSounds(true);
}

void SoundManagerExcavator::SetHandBrakeSound() {
  if (!widgets::isPlaying(PressureBrakeAudioSource.get()) && isPressureBrake)
    playOneShot(PressureBrakeAudioSource.get(), PressureBrakeClip);
}

}  // namespace game
