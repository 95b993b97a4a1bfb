#pragma once
// The arena's settings panel: music and effect levels, automatic aiming and
// shooting ("autoAim", "autoShoot": 1 = on, the default). One per world.
#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace game {

class SettingHandler : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Slider> SoundSlider, SfxSlider;
  engine::Ref<engine::ui::Toggle> AutoAimToggle, AutoShootToggle;

  static inline engine::WorldInstance<SettingHandler> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnSfxChange(float Value);
  void OnSoundChange(float Value);
  static bool GetAutoAim();
  static void SetAutoAim(bool val);
  void OnToggleAutoAim(bool val);
  static bool GetAutoShoot();
  static void SetAutoShoot(bool val);
  void OnToggleAutoShoot(bool val);
};

}  // namespace game
