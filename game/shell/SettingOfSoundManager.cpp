#include "shell/SettingOfSoundManager.h"

namespace game {

void SettingOfSoundManager::OnEnable() {
  auto* m = ArenaSoundSettings::current.get(world());
  if (!m) return;
  if (audioSound) audioSound->setIsOnWithoutNotify(m->musicEnabled());
  if (sfxSound) sfxSound->setIsOnWithoutNotify(m->effectsEnabled());
  if (musicBar) musicBar->setValueWithoutNotify(m->soundLevel());
  if (sfxBar) sfxBar->setValueWithoutNotify(m->effectsLevel());
}

void SettingOfSoundManager::OnMusicValueChange() {
  if (auto* m = ArenaSoundSettings::current.get(world()); m && audioSound) m->setMusicEnabled(audioSound->isOn);
}
void SettingOfSoundManager::OnSfxValueChange() {
  if (auto* m = ArenaSoundSettings::current.get(world()); m && sfxSound) m->setEffectsEnabled(sfxSound->isOn);
}
void SettingOfSoundManager::OnSoundValueChangeSlider() {
  if (auto* m = ArenaSoundSettings::current.get(world()); m && musicBar) m->setSoundLevel(musicBar->value());
}
void SettingOfSoundManager::OnSfxValueSlider() {
  if (auto* m = ArenaSoundSettings::current.get(world()); m && sfxBar) m->setEffectsLevel(sfxBar->value());
}

}  // namespace game
