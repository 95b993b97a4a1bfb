#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center);

 protected:
  bool buildShape(const Vec3& scale, detail::ShapeBuild& out) const override;
  float volume(const Vec3& scale) const override;

 private:
  friend struct PhysicsRegistration;
  float radius_ = 0.5f;
  Vec3 center_{0, 0, 0};
};

}  // namespace engine
