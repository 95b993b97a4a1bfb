#pragma once
// Binds a settings panel's toggles and sliders to the arena sound manager's
// music and effects settings. The arena sound manager makes itself known
// through ArenaSoundSettings::current; without one every operation does
// nothing.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/WorldInstance.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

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
  // The arena sound manager that is alive in the current world, or null
  // (it sets itself, `current = this`, and clears itself when it goes).
  static inline engine::WorldInstance<ArenaSoundSettings> current;
};

class SettingOfSoundManager : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Toggle> audioSound;  // music on
  engine::Ref<engine::ui::Toggle> sfxSound;    // effects on
  engine::Ref<engine::ui::Slider> musicBar;    // music level
  engine::Ref<engine::ui::Slider> sfxBar;      // effects level

  void OnEnable() override;
  void OnMusicValueChange();
  void OnSfxValueChange();
  void OnSoundValueChangeSlider();
  void OnSfxValueSlider();
};

}  // namespace game
