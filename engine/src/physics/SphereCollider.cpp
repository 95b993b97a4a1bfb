/*
 * Builds a Bullet sphere from a radius and center, using the largest scale axis because a sphere
 * cannot be stretched.
 */
#include "engine/physics/SphereCollider.h"

#include "PhysicsSystem.h"

namespace engine {

namespace {
float largest(const Vec3& s) {
  return std::max(std::fabs(s.x), std::max(std::fabs(s.y), std::fabs(s.z)));
}
}  // namespace

void SphereCollider::setRadius(float radius) {
  radius_ = radius;
  refresh();
}
void SphereCollider::setCenter(const Vec3& center) {
  center_ = center;
  refresh();
}

bool SphereCollider::buildShape(const Vec3& scale, detail::ShapeBuild& out) const {
  // Signs are dropped: radius 0.5 at scale (2, -3, 1) gives 1.5. The center below keeps each
  // axis's own signed scale.
  float r = std::fabs(radius_) * largest(scale);
  out.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
  out.offset = center_ * scale;
  return true;
}

float SphereCollider::volume(const Vec3& scale) const {
  float r = std::fabs(radius_) * largest(scale);
  return 4.f / 3.f * math::kPi * r * r * r;
}

}  // namespace engine
