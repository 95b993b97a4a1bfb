#pragma once
// The minimap: a top-down view of the ground around a target (the player's
// machine or bike) in a HUD corner, with an icon for every MiniMapItem in
// range and the target's own arrow in the middle.
//
// Map frame: canvas units from the map's centre, x right, y up. North-up the
// world's +X (east) is right and +Z (north) is up; with rotateWithTarget the
// map turns so the target's heading points up. Every position is computed on
// the CPU in LateUpdate, so headless runs place the icons exactly as a
// rendered game does.
//
// The ground: a top-down orthographic camera renders into a small render
// texture (textureSize², every updateInterval frames) that the map draws as
// a disc or a square. Without a GL context (headless runs) there is nothing
// to render into, and the map draws a flat groundColor instead.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine::hud {

class MiniMapItem;

enum class MiniMapShape { Circle = 0, Square = 1 };

class MiniMap : public ui::Graphic {
 public:
  Ref<GameObject> target;
  // Metres from the centre to the edge (what zooming changes).
  float worldRadius = 60.f;
  // Heading up (true) or north up (false).
  bool rotateWithTarget = true;
  MiniMapShape shape = MiniMapShape::Circle;
  // Canvas units kept between an edge-clamped icon's centre and the rim.
  float edgePadding = 6.f;

  // ---- ground view ----
  bool renderGround = true;
  int textureSize = 256;
  // Frames between ground renders (2 halves the cost; icons still move every frame).
  int updateInterval = 1;
  int cullingMask = -1;
  // Height of the map camera above the target (it sees everything below).
  float cameraHeight = 150.f;
  // The camera's clear colour, and the flat background when nothing is rendered.
  Color groundColor{0.24f, 0.30f, 0.20f, 1.f};

  // ---- the target's arrow ----
  ResourceRef<Sprite> arrowSprite;  // drawn pointing up; none: the built-in arrow
  Color arrowColor{1.f, 0.85f, 0.2f, 1.f};
  float arrowSize = 28.f;

  MiniMap() { raycastTarget = false; }

  void setTarget(GameObject* t) { target = t; }
  GameObject* getTarget() const { return target.get(); }
  void setZoom(float metresToEdge);
  float zoom() const { return worldRadius; }

  // Centre to edge in canvas units (the smaller half-side of the rectangle).
  float mapRadius() const;
  // Degrees the map is turned clockwise: the target's heading when rotating, else 0.
  float heading() const;
  // A world point in the map frame, not clamped.
  Vec2 worldToMap(const Vec3& world) const;

  // Where an item's icon goes this frame.
  struct Placement {
    bool visible = false;
    Vec2 position{0, 0};  // map frame
    float rotation = 0;   // UI z rotation (degrees, counter-clockwise)
    bool onEdge = false;  // clamped to the rim
  };
  Placement place(const MiniMapItem& item) const;

  // The icon object showing an item on this map (nullptr before the first refresh).
  GameObject* iconFor(const MiniMapItem& item) const;
  GameObject* arrow() const { return arrow_.get(); }
  Camera* groundCamera() const { return camera_ ? camera_->getComponent<Camera>() : nullptr; }
  const std::shared_ptr<RenderTexture>& groundTexture() const { return texture_; }

  // Brings the icons up to date with the items and moves the map camera
  // (every LateUpdate; call it after moving things in a test or a cut scene).
  void refresh();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void populate(ui::MeshBuilder& mesh, const ui::Rect& rect, const ui::Affine2& toScreen, float alpha) override;

 private:
  struct Icon {
    Ref<MiniMapItem> item;
    Ref<GameObject> object;
  };
  void ensureCamera();
  void placeCamera();
  void styleIcon(GameObject* icon, const MiniMapItem& item);
  Vec2 clampToEdge(Vec2 p, bool& clamped) const;

  std::vector<Icon> icons_;
  Ref<GameObject> arrow_;
  Ref<GameObject> camera_;
  std::shared_ptr<RenderTexture> texture_;
  int frame_ = 0;
};

// Puts an icon for its object on every minimap.
class MiniMapItem : public Behaviour {
 public:
  ResourceRef<Sprite> sprite;  // none: a round dot
  Color color = Color::white();
  float size = 18.f;  // canvas units
  // Outside the map: sit on its rim (true) or disappear (false).
  bool keepOnEdge = true;
  // Turn the icon with the object's heading (trucks, riders) or keep it upright.
  bool rotateWithObject = false;
  bool hidden = false;

  MiniMapItem() { frameCallbacks_ = false; }

  void HideItem() { hidden = true; }
  void ShowItem() { hidden = false; }
  bool shown() const { return !hidden && isActiveAndEnabled(); }

  // Every live item of a world, in the order they were enabled; all() is the
  // current world's.
  static std::vector<MiniMapItem*> all(World& world);
  static std::vector<MiniMapItem*> all();
  void OnEnable() override;
  void OnDisable() override;
};

// A needle that turns to point at a target object: from the map's target
// (in the map's frame, so it agrees with the icons), or, without a map,
// from the main camera relative to where the camera looks.
class MiniMapCompass : public ui::UiBehaviour {
 public:
  Ref<GameObject> target;
  // The map it belongs to; when unset, the MiniMap among its parents.
  Ref<MiniMap> map;

  void setTarget(GameObject* t) { target = t; }
  // Degrees clockwise from straight up in which the needle points; the last
  // good angle when the target is missing or right on top of the origin.
  float angle() const { return angle_; }
  // Recomputes the angle and turns the object (every LateUpdate).
  void refresh();
  void LateUpdate() override { refresh(); }

 private:
  float angle_ = 0;
};

// Heading of a transform in degrees clockwise from north (+Z), from its forward axis.
float headingOf(const Transform& t);

}  // namespace engine::hud

namespace engine {
template <>
struct FieldCodec<hud::MiniMapShape> {
  static bool read(hud::MiniMapShape& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(hud::MiniMapShape v) { return static_cast<int>(v); }
  static const char* name() { return "MiniMapShape"; }
};
}  // namespace engine
