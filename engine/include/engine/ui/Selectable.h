#pragma once
// Widgets a finger presses: the Selectable base (interactable flag, colour
// tint and press scale on its target graphic), Button and Toggle.
#include "engine/Event.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Selectable : public UiBehaviour {
 public:
  bool interactable = true;
  // Defaults to the Graphic on the same object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  // While a desktop mouse rests on it (brighter than white lightens the face).
  Color highlightedColor{1.12f, 1.12f, 1.12f, 1.f};
  float highlightedScale = 1.03f;
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
  // Scale of the target graphic while pressed (a touch "gives").
  float pressedScale = 0.95f;
  // Seconds of the colour and scale transition (unscaled time).
  float fadeDuration = 0.08f;
  // Shown by the target Image while pressed (a sprite with the face pushed in).
  ResourceRef<Sprite> pressedSprite;

  void setInteractable(bool v) { interactable = v; }
  bool isInteractable() const;  // own flag and enclosing canvas groups
  // A finger is down on it.
  bool isPressed() const { return pressCount_ > 0; }
  // A desktop mouse rests on it.
  bool isHovered() const;

  bool handlesPointer() const override { return true; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  Graphic* shownGraphic() const;
  int pressCount_ = 0;
  float transition_ = 0;  // 0 normal .. 1 pressed
  float hover_ = 0;       // 0 normal .. 1 highlighted
  bool snapTransition_ = true;
};

// onPress / onRelease carry true / false (for "dynamic" calls that take a bool).
class Button : public Selectable {
 public:
  SceneEvent onClick;
  SceneEvent onPress;
  SceneEvent onRelease;

  // Clicks as if tapped (only when interactable).
  void press();
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  // Hidden while held: a key's hold is let go at once, a finger's release
  // is owed to the finger's lift (hidden or shown again by then), so whatever
  // the press switched on (a tool, the accelerator) cannot stay on for good.
  void OnDisable() override;

  // A key or game-pad button holding it as a finger would: the face shows
  // pressed, onPress fires when the first of key and fingers goes down and
  // onRelease when the last one lets go. No click.
  void holdFromKey(bool down);
  bool heldByKey() const { return keyHeld_; }

 private:
  bool keyHeld_ = false;
  bool releaseOwed_ = false;
};

class Toggle;

// At most one toggle of the group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  void notifyOn(Toggle* on);
  bool anyOn() const;
  std::vector<Toggle*> toggles() const;
};

class Toggle : public Selectable {
 public:
  bool isOn = true;
  // Shown while on (a check mark); may be empty.
  Ref<Graphic> graphic;
  Ref<ToggleGroup> group;
  SceneEvent onValueChanged;  // carries isOn

  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  void onPointerClick(const PointerEvent& e) override;
  void Start() override;
  void LateUpdate() override;
};

}  // namespace engine::ui
