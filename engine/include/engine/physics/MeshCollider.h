#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh in the object's local frame. Non-convex meshes are for
// static colliders and kinematic bodies; `convex` uses the hull of the
// vertices, which dynamic bodies may carry.
class MeshCollider : public Collider {
 public:
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  // Three indices per triangle.
  void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
  bool convex() const { return convex_; }
  void setConvex(bool convex);

 protected:
  bool buildShape(const Vec3& scale, detail::ShapeBuild& out) const override;
  float volume(const Vec3& scale) const override;
  bool concave() const override { return !convex_; }

 private:
  friend struct PhysicsRegistration;
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  bool convex_ = false;
};

}  // namespace engine
