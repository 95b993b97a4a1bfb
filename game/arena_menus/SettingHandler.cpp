/*
 * Registers one settings panel per world and fills its controls from the current sound levels and
 * aiming switches. The aiming getters and setters go straight to aim_settings, so the panel keeps
 * no copy that could go stale. The effects level is also applied to the menu's button click
 * source.
 */
#include "arena_menus/SettingHandler.h"

#include "arena_menus/MainMenuUIHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/MenuSound.h"
#include "state/AimSettings.h"

namespace game {

using namespace menus;

void SettingHandler::Awake() {
  SettingHandler* first = instance(world());
  if (first && first != this) {
    engine::destroy(gameObject());
    return;
  }
  instance.set(world(), this);
}

void SettingHandler::OnDestroy() {
  if (instance(world()) == this) instance.set(world(), nullptr);
}

void SettingHandler::Start() {
  MenuSound& sound = world().service<MenuSound>();
  OnSoundChange(sound.soundLevel());
  // Effects that are switched off arrive as level 0, so the click goes silent and the slider
  // stands at 0.
  OnSfxChange(sound.effectsLevel());
  // Set without notification, so that filling the controls does not count as a change made by the
  // player.
  if (auto* s = SoundSlider.get()) s->setValueWithoutNotify(sound.soundLevel());
  if (auto* s = SfxSlider.get()) s->setValueWithoutNotify(sound.effectsLevel());
  if (auto* t = AutoAimToggle.get()) t->setIsOnWithoutNotify(GetAutoAim());
  if (auto* t = AutoShootToggle.get()) t->setIsOnWithoutNotify(GetAutoShoot());
}

void SettingHandler::OnSfxChange(float Value) {
  if (MainMenuUIHandler* menu = MainMenuUIHandler::instance(world()))
    if (engine::AudioSource* click = menu->ButtonAS.get()) click->volume = Value;
}

void SettingHandler::OnSoundChange(float) {}

bool SettingHandler::GetAutoAim() { return aim_settings::autoAim(); }
void SettingHandler::SetAutoAim(bool val) { aim_settings::setAutoAim(val); }
void SettingHandler::OnToggleAutoAim(bool val) { SetAutoAim(val); }
bool SettingHandler::GetAutoShoot() { return aim_settings::autoShoot(); }
void SettingHandler::SetAutoShoot(bool val) { aim_settings::setAutoShoot(val); }
void SettingHandler::OnToggleAutoShoot(bool val) { SetAutoShoot(val); }

}  // namespace game
