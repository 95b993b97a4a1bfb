#pragma once
// Screen-edge markers for targets (the next pile to dig, the dumper truck,
// rival riders). A target in view gets its style's marker over its projected
// position; a target out of view, or behind the camera, gets an arrow on the
// screen's edge (inset by edgeMargin) pointing toward it, with the distance
// under it when the style asks for that.
//
// The widget owns a Canvas on its object (added when missing), so a HUD hides
// every marker at once by disabling that canvas. Positions are computed in
// LateUpdate through the main camera (or `camera`), on the CPU, so headless
// runs place the markers as a rendered game does.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace engine::hud {

// One look for markers, chosen by its index in OffScreenIndicator::indicators.
struct IndicatorStyle {
  ResourceRef<Sprite> onScreenSprite;   // none: a round dot
  ResourceRef<Sprite> offScreenSprite;  // drawn pointing up; none: the built-in arrow
  Color color = Color::white();
  float size = 48.f;  // canvas units
  bool showDistance = false;
};

// A target marked from the scene file.
struct IndicatorMark {
  Ref<GameObject> target;
  int indicator = 0;
};

class OffScreenIndicator : public Behaviour {
 public:
  std::vector<IndicatorStyle> indicators;
  // Marked when the widget starts.
  std::vector<IndicatorMark> marks;
  // Canvas units between an edge arrow's centre and the screen's edge.
  float edgeMargin = 48.f;
  // The camera targets are seen through; unset: the main camera.
  Ref<Camera> camera;
  // Distances are measured from this object; unset: from the camera.
  Ref<GameObject> distanceFrom;
  float distanceFontSize = 22.f;

  // The enabled indicator enabled last (or any in the scene), or nullptr.
  static OffScreenIndicator* instance();

  // Marks a target with style `indicatorID`; marking it again changes its style.
  void AddIndicator(Transform* target, int indicatorID);
  void RemoveIndicator(Transform* target);
  // Scene-event friendly forms (methods take one argument).
  void Add(GameObject* target) { if (target) AddIndicator(&target->transform(), 0); }
  void Remove(GameObject* target) { if (target) RemoveIndicator(&target->transform()); }
  bool isMarked(Transform* target) const;
  // Live marked targets.
  int markedCount() const;

  struct State {
    bool visible = false;    // drawn this frame
    bool onScreen = false;   // marker over the target (else an edge arrow)
    Vec2 position{0, 0};     // canvas units, origin bottom-left
    float rotation = 0;      // the arrow's UI z rotation (degrees, counter-clockwise)
    float distance = 0;      // metres
    int indicator = -1;
  };
  // This frame's placement of a target's marker (visible false when unmarked).
  State stateOf(Transform* target) const;
  // The marker object of a target (children "Icon" and, with distance, "Distance").
  GameObject* markerOf(Transform* target) const;
  ui::Canvas* canvas() const { return canvas_.get(); }

  // Places every marker now (every LateUpdate).
  void refresh();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;
  void LateUpdate() override { refresh(); }

 private:
  struct Entry {
    Ref<GameObject> target;
    int indicator = 0;
    Ref<GameObject> marker;
    State state;
    bool styled = false;
    bool styledOnScreen = false;
  };
  Entry* find(Transform* target);
  const Entry* find(Transform* target) const;
  void buildMarker(Entry& e);
  void styleMarker(Entry& e, bool onScreen);

  std::vector<Entry> entries_;
  Ref<ui::Canvas> canvas_;
};

}  // namespace engine::hud

namespace engine {
template <>
struct FieldCodec<hud::IndicatorStyle> {
  static bool read(hud::IndicatorStyle& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const hud::IndicatorStyle& s);
  static const char* name() { return "IndicatorStyle"; }
};
template <>
struct FieldCodec<hud::IndicatorMark> {
  static bool read(hud::IndicatorMark& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const hud::IndicatorMark& m);
  static const char* name() { return "IndicatorMark"; }
};
}  // namespace engine
