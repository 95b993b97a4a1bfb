#pragma once
// Scroll view: a finger drags `content` inside `viewport` (default: this
// object) horizontally and/or vertically. Let go, it glides on (inertia,
// slowing by decelerationRate per second) and, when elastic, springs back
// inside the bounds in about `elasticity` seconds. Buttons inside still click
// when tapped; once a finger moves past the drag threshold the scroll view
// takes it and the button's press is let go without a click.
//
// normalizedPosition: (0, 0) shows the content's left and bottom edges,
// (1, 1) its right and top edges.
#include "engine/Event.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public UiBehaviour {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  SceneEvent onValueChanged;

  Vec2 normalizedPosition() const;
  void setNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void setHorizontalNormalizedPosition(float x);
  void setVerticalNormalizedPosition(float y);
  Vec2 velocity() const { return velocity_; }
  void stopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }

  bool handlesDrag() const override { return true; }
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEndDrag(const PointerEvent& e) override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Rect view, content;  // canvas units, same frame
    bool valid = false;
  };
  Bounds bounds() const;
  Vec2 overflow(const Bounds& b, Vec2 delta) const;  // how far content is out of bounds
  float unitsPerPixel() const;
  void moveContent(Vec2 anchored);

  bool dragging_ = false;
  Vec2 pointerStart_{0, 0};
  Vec2 contentStart_{0, 0};
  Vec2 velocity_{0, 0};
  Vec2 prevPosition_{0, 0};
  Vec2 lastNotified_{-1, -1};
};

}  // namespace engine::ui

namespace engine {
template <>
struct FieldCodec<ui::MovementType> {
  static bool read(ui::MovementType& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::MovementType v) { return static_cast<int>(v); }
  static const char* name() { return "MovementType"; }
};
}  // namespace engine
