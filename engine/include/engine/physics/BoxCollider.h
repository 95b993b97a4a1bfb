#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size`, centred on `center` in the object's local frame.
class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& size);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& center);

 protected:
  bool buildShape(const Vec3& scale, detail::ShapeBuild& out) const override;
  float volume(const Vec3& scale) const override;

 private:
  friend struct PhysicsRegistration;
  Vec3 size_{1, 1, 1};
  Vec3 center_{0, 0, 0};
};

}  // namespace engine
