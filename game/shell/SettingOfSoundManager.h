#pragma once
// Binds a settings panel's toggles and sliders to the arena sound manager's
// music and effects settings. The arena sound manager makes itself known
// through ArenaSoundSettings::current; without one every operation does
// nothing.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class ArenaSoundSettings {
 public:
  virtual ~ArenaSoundSettings() = default;
  virtual bool musicEnabled() const = 0;
  virtual bool effectsEnabled() const = 0;
  virtual float soundLevel() const = 0;
  virtual float effectsLevel() const = 0;
  virtual void setMusicEnabled(bool on) = 0;
  virtual void setEffectsEnabled(bool on) = 0;
  virtual void setSoundLevel(float level) = 0;
  virtual void setEffectsLevel(float level) = 0;
  // The arena sound manager that is alive, or null.
  static inline ArenaSoundSettings* current = nullptr;
};

class SettingOfSoundManager : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> audioSound;  // toggle: music on
  engine::Ref<engine::GameObject> sfxSound;    // toggle: effects on
  engine::Ref<engine::GameObject> musicBar;    // slider: music level
  engine::Ref<engine::GameObject> sfxBar;      // slider: effects level

  void OnEnable() override;
  void OnMusicValueChange();
  void OnSfxValueChange();
  void OnSoundValueChangeSlider();
  void OnSfxValueSlider();
};

}  // namespace game
