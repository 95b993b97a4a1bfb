#pragma once
// Slider: a value in minValue..maxValue set by pressing or dragging along its
// track. A press away from the handle jumps to that point; a press on the
// handle keeps the finger's offset from it. onPress / onRelease fire on
// finger down / up (true / false); onValueChanged carries the value.
//
// The track is the handle's parent rectangle (or the fill's parent, or the
// slider's own rectangle). The slider places fillRect (anchors spanning the
// filled part) and handleRect (anchored at the value) after each layout.
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable {
 public:
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SceneEvent onValueChanged;
  SceneEvent onPress;
  SceneEvent onRelease;

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  bool handlesDrag() const override { return true; }
  bool dragsImmediately() const override { return true; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void layoutChildren() override;

  // Scene files set "value" through this field; kept in range on load.
  float value_ = 0.f;

 private:
  float clampValue(float v) const;
  RectTransform* track() const;
  float normalizedAt(Vec2 screenPoint) const;
  bool vertical() const { return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom; }
  bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
  float grabOffset_ = 0.f;  // normalised offset between finger and handle
};

}  // namespace engine::ui

namespace engine {
template <>
struct FieldCodec<ui::SliderDirection> {
  static bool read(ui::SliderDirection& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(ui::SliderDirection v) { return static_cast<int>(v); }
  static const char* name() { return "SliderDirection"; }
};
}  // namespace engine
