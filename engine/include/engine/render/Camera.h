#pragma once
// A camera renders the objects on the layers of its culling mask into its
// viewport. Cameras draw in order of depth, lowest first; a camera that
// clears only depth (or nothing) draws over the ones before it.
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
template <>
struct FieldCodec<CameraClearFlags> {
  // 1..4, or "Skybox", "SolidColor" (or "Color"), "Depth", "Nothing".
  static bool read(CameraClearFlags& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(CameraClearFlags f) { return static_cast<int>(f); }
  static const char* name() { return "clearFlags"; }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in world units
  Vec4 rect{0, 0, 1, 1};         // viewport x, y, width, height in 0..1, origin bottom-left
  int cullingMask = -1;          // bit per layer
  // Draws the sun's shadows (a shadow-map pass of its own). Views that show
  // no shadows worth the pass, such as a top-down minimap, turn it off.
  bool renderShadows = true;
  // Draws models with their coarse shapes (Model): for views whose objects
  // are a few pixels across, such as a minimap, where the full shapes would
  // cost triangles and show nothing more.
  bool lowDetail = false;
  // Draw into this texture instead of the screen (set from code).
  std::shared_ptr<RenderTexture> targetTexture;

  // The enabled camera tagged "MainCamera" (first found), or nullptr.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;

  // Width over height of the viewport on its target (texture or screen).
  float aspect() const;
  // World to GL view space (the engine's left-handed axes become GL's
  // right-handed ones here and nowhere else).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspect) const;
  Mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

  // Screen points are pixels from the bottom-left of the target, z = distance.
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;
  Ray screenPointToRay(const Vec2& screen) const;
  Ray viewportPointToRay(const Vec2& viewport) const;
  bool seesLayer(int layer) const { return (cullingMask >> layer) & 1; }
};

}  // namespace engine
