/*
 * Extracts clip planes from a matrix and tests boxes and points against them. Each plane's xyz
 * points inward, so a point is inside while dot(xyz, point) + w is not negative for any plane.
 */
#include "engine/render/Frustum.h"

namespace engine {

Frustum Frustum::fromMatrix(const Mat4& m) {
  // Rows of the matrix combine into the six clip planes (Gribb & Hartmann).
  Vec4 row[4];
  for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
  Frustum f;
  f.planes[0] = row[3] + row[0];
  f.planes[1] = row[3] - row[0];
  f.planes[2] = row[3] + row[1];
  f.planes[3] = row[3] - row[1];
  f.planes[4] = row[3] + row[2];
  f.planes[5] = row[3] - row[2];
  // Unit normals turn the plane sums into real distances.
  for (Vec4& p : f.planes) p /= glm::length(Vec3(p));
  return f;
}

bool Frustum::intersects(const Bounds& box) const {
  Vec3 c = box.center(), e = box.extents();
  for (const Vec4& p : planes) {
    // The box's reach along the normal. Only a box wholly behind one plane is rejected, so one
    // outside near a corner may still pass.
    float r = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  }
  return true;
}

bool Frustum::contains(const Vec3& point) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), point) + p.w < 0) return false;
  return true;
}

}  // namespace engine
