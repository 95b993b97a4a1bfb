#include "shell/SettingOfSoundManager.h"

#include "services/Widgets.h"

namespace game {

void SettingOfSoundManager::OnEnable() {
  auto* m = ArenaSoundSettings::current;
  if (!m) return;
  widgets::setToggle(audioSound.get(), m->musicEnabled());
  widgets::setToggle(sfxSound.get(), m->effectsEnabled());
  widgets::setSlider(musicBar.get(), m->soundLevel());
  widgets::setSlider(sfxBar.get(), m->effectsLevel());
}

void SettingOfSoundManager::OnMusicValueChange() {
  if (auto* m = ArenaSoundSettings::current) m->setMusicEnabled(widgets::toggle(audioSound.get()));
}
void SettingOfSoundManager::OnSfxValueChange() {
  if (auto* m = ArenaSoundSettings::current) m->setEffectsEnabled(widgets::toggle(sfxSound.get()));
}
void SettingOfSoundManager::OnSoundValueChangeSlider() {
  if (auto* m = ArenaSoundSettings::current) m->setSoundLevel(widgets::slider(musicBar.get()));
}
void SettingOfSoundManager::OnSfxValueSlider() {
  if (auto* m = ArenaSoundSettings::current) m->setEffectsLevel(widgets::slider(sfxBar.get()));
}

}  // namespace game
