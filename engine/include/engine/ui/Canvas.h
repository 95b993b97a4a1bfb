#pragma once
// Canvas: the root of a UI tree.
//
// ScreenSpaceOverlay (the default) draws it over the 3D view. With
// scaleWithScreenSize the canvas is referenceResolution units large in the
// chosen direction: matchWidthOrHeight 0 keeps the width, 1 the height, and
// values between blend the two logarithmically (so 16:9, 19.5:9 and 4:3
// screens all keep the layout readable). Higher sortOrder draws on top and
// gets touches first.
//
// WorldSpace puts it in the 3D world as a flat panel (name tags, signs on a
// machine): its RectTransform's sizeDelta is its size in canvas units, its
// pivot sits at its Transform's position and the Transform's rotation and
// scale place it (a scale of 0.01 makes 200 units 2 m). Its widgets lay out
// inside that rectangle as on a screen. It is drawn by its worldCamera (the
// main camera when none is set) and by no other: after that camera's scene,
// depth-tested against it but not writing depth, alpha-blended, both faces
// visible. Masks still clip touches on it but not its drawing. Touches reach
// it along the camera's ray through the finger; screen canvases take a touch
// first, and of the world canvases hit the nearest wins.
//
// CanvasGroup: alpha for a whole subtree, and whether its widgets are
// interactable and whether its graphics take touches at all.
#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };

class Canvas : public UiBehaviour {
 public:
  unsigned uiKind() const override { return KindCanvas; }
  int sortOrder = 0;
  bool scaleWithScreenSize = true;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  // Used when scaleWithScreenSize is off.
  float scaleFactor = 1.f;
  // May be switched at run time: the next layout places it anew.
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Draws a world canvas and casts its touch rays (nullptr: the main camera).
  Ref<Camera> worldCamera;

  bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
  void setRenderMode(RenderMode m) { renderMode = m; }
  void setWorldSpace(bool v) { renderMode = v ? RenderMode::WorldSpace : RenderMode::ScreenSpaceOverlay; }
  void setWorldCamera(Camera* c);
  // The camera a world canvas is seen through: worldCamera, else the main one.
  Camera* eventCamera() const;

  // ---- world space (canvas units on the canvas's plane, origin at the
  // bottom-left corner of its rectangle) ----
  // Plane point -> world.
  Mat4 planeToWorld() const;
  // Where a camera ray through a screen pixel (origin bottom-left, in the
  // UI's screen size) meets the plane, and how far along the ray; nothing
  // when there is no camera or the ray runs along or away from the plane.
  std::optional<Vec2> screenToPlane(Vec2 screenPixel, float* distance = nullptr) const;
  // Plane point -> screen pixel; z is the distance in front of the camera.
  Vec3 planeToScreen(Vec2 planePoint) const;

  // Screen pixels per canvas unit for a screen of this size.
  float scaleFor(Vec2 screenSize) const;
  // Canvas size in canvas units at the last layout.
  Vec2 size() const { return size_; }
  float scale() const { return scale_; }

  void OnEnable() override;
  void OnDisable() override;

  // Internal: written by the layout pass.
  void setLayout(Vec2 size, float scale, Vec2 screen) {
    size_ = size;
    scale_ = scale;
    screen_ = screen;
  }
  uint64_t order_ = 0;  // enable order, breaks ties of sortOrder

 private:
  Vec2 size_{0, 0};
  float scale_ = 1.f;
  Vec2 screen_{0, 0};  // the screen size of the last layout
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

namespace engine {
template <>
struct FieldCodec<ui::RenderMode> {
  static bool read(ui::RenderMode& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::RenderMode v) { return static_cast<int>(v); }
  static const char* name() { return "RenderMode"; }
};
}  // namespace engine
