#pragma once
// Canvas: the root of a screen-space UI tree drawn over the 3D view. With
// scaleWithScreenSize the canvas is referenceResolution units large in the
// chosen direction: matchWidthOrHeight 0 keeps the width, 1 the height, and
// values between blend the two logarithmically (so 16:9, 19.5:9 and 4:3
// screens all keep the layout readable). Higher sortOrder draws on top and
// gets touches first.
//
// CanvasGroup: alpha for a whole subtree, and whether its widgets are
// interactable and whether its graphics take touches at all.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas : public UiBehaviour {
 public:
  unsigned uiKind() const override { return KindCanvas; }
  int sortOrder = 0;
  bool scaleWithScreenSize = true;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  // Used when scaleWithScreenSize is off.
  float scaleFactor = 1.f;

  // Screen pixels per canvas unit for a screen of this size.
  float scaleFor(Vec2 screenSize) const;
  // Canvas size in canvas units at the last layout.
  Vec2 size() const { return size_; }
  float scale() const { return scale_; }

  void OnEnable() override;
  void OnDisable() override;

  // Internal: written by the layout pass.
  void setLayout(Vec2 size, float scale) {
    size_ = size;
    scale_ = scale;
  }
  uint64_t order_ = 0;  // enable order, breaks ties of sortOrder

 private:
  Vec2 size_{0, 0};
  float scale_ = 1.f;
};

class CanvasGroup : public UiBehaviour {
 public:
  unsigned uiKind() const override { return KindGroup; }
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void setAlpha(float a) { alpha = a; }
  void setInteractable(bool v) { interactable = v; }
  void setBlocksRaycasts(bool v) { blocksRaycasts = v; }
};

// Clips the drawing and the touches of its children to its rectangle.
// (RectMask2D is the same without drawing the object's own graphic.)
class Mask : public UiBehaviour {
 public:
  bool showMaskGraphic = true;
  unsigned uiKind() const override { return KindMask; }
};
class RectMask2D : public Mask {
 public:
  RectMask2D() { showMaskGraphic = true; }
};

}  // namespace engine::ui
