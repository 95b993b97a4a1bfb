#pragma once
// On-screen steering wheel. A finger turns it by moving around its centre
// (clockwise = right); a finger that goes down near the centre grabs it as if
// by the rim at the top, so a sideways drag turns it too. horizontal() is the
// angle over maxAngle in -1..1. Let go, it turns back to the centre at
// returnSpeed degrees per second (unscaled time). The object's Transform
// shows the angle (z rotation), so its Image turns with it.
#include "engine/Event.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class SteeringWheel : public UiBehaviour {
 public:
  float maxAngle = 200.f;
  float returnSpeed = 500.f;
  bool interactable = true;
  SceneEvent onPress;
  SceneEvent onRelease;

  // -1 (full left) .. 1 (full right).
  float horizontal() const;
  float angle() const { return angle_; }
  bool pressed() const { return finger_ >= 0; }
  void setAngle(float degrees);
  // Keys or a game pad's stick steering (-1..1): with no finger on it the
  // wheel turns towards that share of maxAngle at returnSpeed, and back to the
  // centre at 0, so the player sees what the keys do.
  void steerFromKey(float value);

  bool handlesPointer() const override { return true; }
  bool handlesDrag() const override { return true; }
  bool dragsImmediately() const override { return true; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void Update() override;
  void OnDisable() override;

 private:
  void showAngle();
  float angle_ = 0.f;
  float shownAngle_ = 0.f;
  int finger_ = -1;
  float keyValue_ = 0.f;
  Vec2 pivot_{0, 0};     // screen point the finger turns about
  Vec2 lastDir_{0, 1};
};

}  // namespace engine::ui
