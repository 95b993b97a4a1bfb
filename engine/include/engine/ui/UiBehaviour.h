#pragma once
// Base of every UI component: a behaviour that may take pointer events. A
// finger's events go to the topmost graphic under it that is a raycast
// target, and from there up the parents to the first UiBehaviour that
// handles them (see EventSystem.h).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {

class RectTransform;
struct Rect;

struct PointerEvent {
  int fingerId = 0;
  Vec2 position{0, 0};       // screen pixels, origin bottom-left
  Vec2 delta{0, 0};          // since the previous event of this finger
  Vec2 pressPosition{0, 0};  // where the finger went down
};

class UiBehaviour : public Behaviour {
 public:
  // What the layout pass looks for, so it inspects each component once.
  enum Kind : unsigned {
    KindRect = 1, KindCanvas = 2, KindGroup = 4, KindMask = 8, KindGraphic = 16, KindWidget = 32
  };
  virtual unsigned uiKind() const { return KindWidget; }

  RectTransform* rectTransform() const;

  // Receives down / up / click.
  virtual bool handlesPointer() const { return false; }
  // Receives begin-drag / drag / end-drag.
  virtual bool handlesDrag() const { return false; }
  // Drags start at once instead of after the drag threshold (sliders, wheels).
  virtual bool dragsImmediately() const { return false; }
  virtual void onPointerDown(const PointerEvent&) {}
  // Always sent to the widget that got the down (also when the finger was
  // cancelled or a scroll view took the drag).
  virtual void onPointerUp(const PointerEvent&) {}
  // Up over the same widget, and no other widget took the drag.
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
  // After this object's rectangle is placed and before its children are
  // (a slider places its fill and handle here).
  virtual void layoutChildren() {}
  // Before this object's rectangle is placed in `parentRect` (a content size
  // fitter sets the size here).
  virtual void fitSize(const Rect& parentRect) { (void)parentRect; }

  // Interactable as far as the enclosing canvas groups allow (last layout).
  bool groupsAllowInteraction() const { return groupInteractable_; }
  void setGroupInteractable(bool v) { groupInteractable_ = v; }

 private:
  bool groupInteractable_ = true;
};

}  // namespace engine::ui
