#pragma once
// Small helpers the physics system's files share: conversions between our
// math types and Bullet's, and the comparisons transform syncing uses.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::detail {

inline btVector3 bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 gl(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat gl(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// Exact comparison of the placement part of two matrices: a transform that
// was only touched, not moved, costs no Bullet update.
inline bool sameMatrix(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      if (a[c][r] != b[c][r]) return false;
  return true;
}

inline bool nearVec(const Vec3& a, const Vec3& b, float eps) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
inline bool nearQuat(const Quat& a, const Quat& b, float eps) {
  return std::fabs(std::fabs(glm::dot(a, b)) - 1.f) <= eps;
}

inline bool liveComponent(const Behaviour* b) {
  return b && !b->destroyRequested() && b->isActiveAndEnabled();
}

}  // namespace engine::detail
