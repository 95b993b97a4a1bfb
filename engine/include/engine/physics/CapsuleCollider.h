#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along local X (direction 0), Y (1, default) or Z (2). `height`
// is end to end, caps included; below 2 × radius it is a sphere.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int axis);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center);

 protected:
  bool buildShape(const Vec3& scale, detail::ShapeBuild& out) const override;
  float volume(const Vec3& scale) const override;

 private:
  friend struct PhysicsRegistration;
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
  Vec3 center_{0, 0, 0};
};

}  // namespace engine
