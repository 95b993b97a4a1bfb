#pragma once
// Rectangle layout of UI objects inside their parent's rectangle (or the
// canvas). Units are canvas units (the reference resolution's pixels); the
// canvas scales them to the screen. y is up, (0, 0) the bottom-left corner.
//
// anchorMin/anchorMax pick a sub-rectangle of the parent (fractions); the
// object's size is that rectangle's size plus sizeDelta; its pivot (fractions
// of its own size) sits at the anchors' pivot point plus anchoredPosition.
// The object's Transform adds its local scale (x, y) and z rotation about the
// pivot, so scale and rotation tweens apply to UI objects too.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class Canvas;

// An axis-aligned rectangle: min corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// 2D affine map (the upper 2x3 of a 3x3 matrix).
using Affine2 = glm::mat3;

class RectTransform : public UiBehaviour {
 public:
  unsigned uiKind() const override { return KindRect; }
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  // Edges relative to the anchors (what "left/bottom" and "right/top" insets are).
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
  void setOffsetMin(Vec2 v);
  void setOffsetMax(Vec2 v);
  void setAnchoredPosition(Vec2 v) { anchoredPosition = v; }
  void setSizeDelta(Vec2 v) { sizeDelta = v; }
  // Stretch over the whole parent (anchors 0..1, no offsets).
  void stretch();

  // ---- results of the last layout pass ----
  // The rectangle in the parent's frame (canvas units).
  const Rect& rect() const { return rect_; }
  // Frame -> screen pixels (origin bottom-left) for this object's own rect;
  // on a world-space canvas, frame -> canvas units on the canvas's plane.
  const Affine2& toScreen() const { return toScreen_; }
  // Axis-aligned bounds on screen, pixels, origin bottom-left.
  Rect screenRect() const;
  Vec2 screenCenter() const;
  // Is the screen point inside the (possibly rotated) rectangle?
  bool containsScreenPoint(Vec2 p) const;
  // Screen point -> this rectangle's frame (canvas units).
  Vec2 screenToLocal(Vec2 p) const;
  // This rectangle's frame -> screen point (through the camera on a
  // world-space canvas).
  Vec2 localToScreen(Vec2 p) const;
  Canvas* canvas() const { return canvas_; }

  // The pivot's position in screen pixels (origin bottom-left), under any
  // canvas scale and parents' scale and rotation. Moves made since the last
  // layout (anchoredPosition) are included, so a set is read back at once.
  // Lays the UI out first when this rectangle never was.
  Vec2 screenPosition() const;
  // Moves the rectangle (its anchoredPosition) so its pivot is at this
  // screen pixel.
  void setScreenPosition(Vec2 screenPixel);
  // Laid out at least once and under an active canvas.
  bool laidOut() const { return canvas_ != nullptr; }

  // Internal: written by the layout pass.
  void setLayout(const Rect& r, const Affine2& m, const Affine2& parentToScreen, Canvas* c) {
    rect_ = r;
    toScreen_ = m;
    parentToScreen_ = parentToScreen;
    canvas_ = c;
    laidOutAt_ = anchoredPosition;
  }
  // anchoredPosition when the last layout ran (scroll views move content
  // between layouts and need to know how far).
  Vec2 laidOutAt() const { return laidOutAt_; }

 private:
  Rect rect_;
  Affine2 toScreen_{1.f};
  Affine2 parentToScreen_{1.f};  // the parent's frame -> screen pixels
  Canvas* canvas_ = nullptr;
  Vec2 laidOutAt_{0, 0};
};

// Pure layout of one rectangle inside its parent's rect (canvas units).
Rect layoutRect(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);

}  // namespace engine::ui
