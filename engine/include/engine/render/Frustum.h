#pragma once
// View-frustum planes for culling, from a GL view-projection matrix.
#include "engine/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

struct Frustum {
  // ax + by + cz + d >= 0 inside; left, right, bottom, top, near, far.
  Vec4 planes[6];
  static Frustum fromMatrix(const Mat4& viewProjection);
  // False only when the box is certainly outside.
  bool intersects(const Bounds& box) const;
  bool contains(const Vec3& point) const;
};

}  // namespace engine
