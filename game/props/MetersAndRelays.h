#pragma once
// Meters and relays: a fill that keeps running, the boost meter, small
// components that switch objects or fire scene events as their object is
// enabled or disabled, a panel that hides its children, a car whose engine
// starts with the scene, and the minimap's pointing at the current machine.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/tween/Tween.h"

namespace engine {
class CarController;
namespace hud {
class MiniMap;
class MiniMapCompass;
}  // namespace hud
namespace ui {
class Image;
class Selectable;
}  // namespace ui
}  // namespace engine

namespace game {

// Fills its image from 0 to 1 over 2.5 s, again and again, while enabled.
class ButtonFillTweener : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> image;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Tween tween_;
};

// The boost meter: its image's fill refills at boostRefillRate a second;
// each boostPressed (UpdateBoost, one per frame the boost is held) spends
// boostDecelerationRate a second of it, and a press that finds the meter
// empty (or empties it) makes the boost button unusable until the meter is
// full again (a locked button takes no press, so the refill gives it back).
class CarBoostScript : public engine::Behaviour {
 public:
  engine::SceneEvent boostPressed;
  engine::Ref<engine::ui::Selectable> boostButton;
  engine::Ref<engine::ui::Image> boostImage;
  float boostDecelerationRate = 0.3f;
  float boostRefillRate = 0.1f;

  void UpdateBoost();
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

// Fires whileHeld once a frame while its button is held down and usable
// (a hold that turns a button into a per-frame action, such as the boost).
class ButtonHoldRelay : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Selectable> button;
  engine::SceneEvent whileHeld;
  void Update() override;
};

// Fires the first event when enabled, the second when disabled.
class EnableDisableHelper : public engine::Behaviour {
 public:
  EnableDisableHelper() { frameCallbacks_ = false; }
  engine::SceneEvent onEnable;
  engine::SceneEvent onDisable;
  void OnEnable() override { onEnable.invoke(); }
  void OnDisable() override { onDisable.invoke(); }
};

class EnableDisableScript : public engine::Behaviour {
 public:
  EnableDisableScript() { frameCallbacks_ = false; }
  engine::SceneEvent whenIEnable;
  engine::SceneEvent whenIDisable;
  void OnEnable() override { whenIEnable.invoke(); }
  void OnDisable() override { whenIDisable.invoke(); }
};

class EnableObjectOnEnable : public engine::Behaviour {
 public:
  EnableObjectOnEnable() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> objectToEnable;
  void OnEnable() override;
};

class EnableObjectsOnEnable : public engine::Behaviour {
 public:
  EnableObjectsOnEnable() { frameCallbacks_ = false; }
  std::vector<engine::Ref<engine::GameObject>> objectsToEnable;
  void OnEnable() override;
};

class DisableObjectOnEnable : public engine::Behaviour {
 public:
  DisableObjectOnEnable() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> objectToDisable;
  void OnEnable() override;
};

// Deactivates every listed object when enabled (the list keeps its old name).
class DisableObjectsOnEnable : public engine::Behaviour {
 public:
  DisableObjectsOnEnable() { frameCallbacks_ = false; }
  std::vector<engine::Ref<engine::GameObject>> objectsToEnable;
  void OnEnable() override;
};

class DisableObjectOnDisable : public engine::Behaviour {
 public:
  DisableObjectOnDisable() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> objectToDisable;
  void OnDisable() override;
};

// DisableObject() is called at the end of an animation.
class DisableObjectAfterAnimation : public engine::Behaviour {
 public:
  DisableObjectAfterAnimation() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> objectToDisable;
  void DisableObject();
};

// Hides `obj` while this is enabled, shows it again when disabled.
class PanelSetting : public engine::Behaviour {
 public:
  PanelSetting() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> obj;
  void OnEnable() override;
  void OnDisable() override;
};

class InfoPanel : public engine::Behaviour {
 public:
  InfoPanel() { frameCallbacks_ = false; }
  std::vector<engine::Ref<engine::GameObject>> childPanels;
  engine::Ref<engine::GameObject> okButtonImage;
  // Hides every child panel (the arguments are kept for the callers).
  void showPanel(int panelNumber, float okButtonDelay);
};

// Starts the car's engine with the scene.
class EnableRccController : public engine::Behaviour {
 public:
  EnableRccController() { frameCallbacks_ = false; }
  engine::Ref<engine::CarController> car;
  void Start() override;
};

// Points the minimap and its compass at the object tagged "Ship".
class MiniMapCurrentCarTarget : public engine::Behaviour {
 public:
  MiniMapCurrentCarTarget() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> currentCar;
  engine::Ref<engine::hud::MiniMap> minimap;
  engine::Ref<engine::hud::MiniMapCompass> minimapCompass;
  void Start() override;
};

}  // namespace game
