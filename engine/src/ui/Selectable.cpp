#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

bool Selectable::isInteractable() const { return interactable && groupsAllowInteraction(); }

Graphic* Selectable::shownGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject()->getComponent<Graphic>();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->getComponent<Graphic>();
}

// A count instead of a flag, so with two fingers down, lifting one leaves the control pressed.
void Selectable::onPointerDown(const PointerEvent&) {
  if (!isInteractable()) return;
  ++pressCount_;
}

// Stops at 0, since a press refused while not interactable still gets its release.
void Selectable::onPointerUp(const PointerEvent&) { pressCount_ = std::max(0, pressCount_ - 1); }

void Selectable::OnDisable() {
  pressCount_ = 0;
  // The next LateUpdate jumps straight to its target instead of fading from a stale state.
  snapTransition_ = true;
  if (Graphic* g = shownGraphic()) {
    g->tint = normalColor;
    g->pressScale = 1.f;
    if (auto* image = dynamic_cast<Image*>(g); image && pressedSprite) image->overrideSprite = nullptr;
  }
}

bool Selectable::isHovered() const {
  EventSystem* es = EventSystem::current();
  return es && es->hovered() == this;
}

void Selectable::LateUpdate() {
  Graphic* g = shownGraphic();
  if (!g) return;
  bool usable = isInteractable();
  float target = usable && isPressed() ? 1.f : 0.f;
  float hoverTarget = usable && !isPressed() && isHovered() ? 1.f : 0.f;
  if (snapTransition_ || fadeDuration <= 0.f) {
    transition_ = target;
    hover_ = hoverTarget;
    snapTransition_ = false;
  } else {
    // Share of the fade covered this frame: 0.02 s of a 0.1 s fade moves 0.2. Unscaled time keeps
    // fades running while the game is paused.
    float step = Time::unscaledDeltaTime() / fadeDuration;
    auto towards = [step](float v, float t) { return v < t ? std::min(t, v + step) : std::max(t, v - step); };
    transition_ = towards(transition_, target);
    hover_ = towards(hover_, hoverTarget);
  }
  g->tint = usable ? Color::lerp(Color::lerp(normalColor, highlightedColor, hover_), pressedColor, transition_) : disabledColor;
  // The factors multiply, so a hover still fading out blends with the press.
  g->pressScale = (1.f + (highlightedScale - 1.f) * hover_) * (1.f + (pressedScale - 1.f) * transition_);
  if (pressedSprite)
    if (auto* image = dynamic_cast<Image*>(g)) image->overrideSprite = usable && isPressed() ? pressedSprite.get() : nullptr;
}

// ---- button -------------------------------------------------------------------

void Button::press() {
  if (isInteractable()) onClick.invoke();
}

void Button::onPointerDown(const PointerEvent& e) {
  if (!isInteractable()) return;
  Selectable::onPointerDown(e);
  onPress.invoke(Arg(true));
}

void Button::onPointerUp(const PointerEvent& e) {
  // A button made non-interactable while held still reports its release, so
  // "held" state in game code cannot get stuck.
  if (pressCount_ == 0 && !releaseOwed_) return;
  releaseOwed_ = false;
  Selectable::onPointerUp(e);
  // A key still holding it keeps it held.
  if (keyHeld_) return;
  onRelease.invoke(Arg(false));
}

void Button::holdFromKey(bool down) {
  if (down == keyHeld_) return;
  if (down) {
    if (!isInteractable()) return;
    keyHeld_ = true;
    if (pressCount_++ == 0) onPress.invoke(Arg(true));
    return;
  }
  keyHeld_ = false;
  pressCount_ = std::max(0, pressCount_ - 1);
  if (pressCount_ == 0) onRelease.invoke(Arg(false));
}

void Button::OnDisable() {
  // Hidden under a held key (the drive controls give way to the crane's):
  // what the key held is let go, or the machine would drive on by itself.
  // Hidden under a finger (a tool button whose tool lost its target for a
  // moment): the finger's lift still reports the release.
  bool wasKeyHeld = keyHeld_;
  int fingers = pressCount_ - (keyHeld_ ? 1 : 0);
  keyHeld_ = false;
  if (fingers > 0 && !wasKeyHeld) releaseOwed_ = true;
  Selectable::OnDisable();
  if (wasKeyHeld) onRelease.invoke(Arg(false));
}

void Button::onPointerClick(const PointerEvent&) {
  if (isInteractable()) onClick.invoke();
}

// ---- toggle -------------------------------------------------------------------

void ToggleGroup::notifyOn(Toggle* on) {
  for (Toggle* t : toggles())
    if (t != on && t->isOn) t->setIsOn(false);
}

bool ToggleGroup::anyOn() const {
  for (Toggle* t : toggles())
    if (t->isOn) return true;
  return false;
}

// Searches on each call, so toggles need no sign-up, but it costs a full scan.
std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : GameObject::findObjectsOfType<Toggle>(false))
    if (t->group.get() == this) out.push_back(t);
  return out;
}

void Toggle::setIsOnWithoutNotify(bool on) { isOn = on; }

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  if (!on && group && !group->allowSwitchOff && isActiveAndEnabled()) {
    // The last toggle of a group that must keep one on stays on.
    bool otherOn = false;
    for (Toggle* t : group->toggles())
      if (t != this && t->isOn) otherOn = true;
    if (!otherOn) return;
  }
  // Set before notifying the group, so the others see one that is on. Their change events fire
  // before this one's.
  isOn = on;
  if (on && group) group->notifyOn(this);
  onValueChanged.invoke(Arg(isOn));
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn);
}

// If several toggles load as on, the first to start switches the others off.
void Toggle::Start() {
  if (isOn && group) group->notifyOn(this);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // Checked every frame, so silent changes through setIsOnWithoutNotify show too.
  if (Graphic* g = graphic.get(); g && g->enabled() != isOn) g->setEnabled(isOn);
}

}  // namespace engine::ui
