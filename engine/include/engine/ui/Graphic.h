#pragma once
// Graphic: something drawn in the canvas (Image, Text): colour, raycastTarget,
// and the tint and press scale that Selectable widgets put on it.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/SceneLoader.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBehaviour.h"

namespace engine::ui {

class MeshBuilder;

class Graphic : public UiBehaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  unsigned uiKind() const override { return KindGraphic; }

  void setColor(Color c) { color = c; }
  void setAlpha(float a) { color.a = a; }
  Color getColor() const { return color; }

  // Set by selectables: colour multiplier and a scale about the pivot.
  Color tint = Color::white();
  float pressScale = 1.f;

  // Adds this graphic's triangles; `rect` is its rectangle in its frame.
  virtual void populate(MeshBuilder& mesh, const Rect& rect, const Affine2& toScreen, float alpha) = 0;
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
 public:
  ResourceRef<Sprite> sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial90 (the corner it turns on): 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
  // Radial180 (the edge it turns on): 0 bottom, 1 left, 2 top, 3 right.
  // Radial360 (where it starts): 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1.f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Without a sprite: a rounded rectangle with this corner radius (canvas
  // units) instead of a plain one.
  float cornerRadius = 0.f;
  // Sliced: scales the sprite's border; Tiled: scales the tile (canvas units
  // per sprite pixel).
  float borderScale = 1.f;

  // Drawn instead of `sprite` while set (a button's pressed face).
  std::shared_ptr<Sprite> overrideSprite;

  void setFillAmount(float v);
  float getFillAmount() const { return fillAmount; }
  void setSprite(const std::string& path);
  void setSprite(std::shared_ptr<Sprite> s);
  std::shared_ptr<Sprite> currentSprite() const { return sprite.get(); }

  void populate(MeshBuilder& mesh, const Rect& rect, const Affine2& toScreen, float alpha) override;
};

}  // namespace engine::ui

namespace engine {
// Enumerations in scene files may be written by name or by number.
template <>
struct FieldCodec<ui::ImageType> {
  static bool read(ui::ImageType& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::ImageType v) { return static_cast<int>(v); }
  static const char* name() { return "ImageType"; }
};
template <>
struct FieldCodec<ui::FillMethod> {
  static bool read(ui::FillMethod& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::FillMethod v) { return static_cast<int>(v); }
  static const char* name() { return "FillMethod"; }
};
}  // namespace engine
