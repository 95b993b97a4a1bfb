/*
 * Builds a Bullet box from a size and centre, both scaled by the caller's scale.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "PhysicsSystem.h"

namespace engine {

void BoxCollider::setSize(const Vec3& size) {
  size_ = size;
  refresh();
}
void BoxCollider::setCenter(const Vec3& center) {
  center_ = center;
  refresh();
}

bool BoxCollider::buildShape(const Vec3& scale, detail::ShapeBuild& out) const {
  // abs() accepts mirrored scales, and the floor keeps a flat box from having zero thickness.
  Vec3 half = glm::abs(size_ * scale) * 0.5f;
  half = glm::max(half, Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
  // Thin boxes (trail walls) keep their full size: the margin must fit inside.
  float smallest = std::min(half.x, std::min(half.y, half.z));
  if (smallest < 2 * box->getMargin()) box->setMargin(smallest * 0.5f);
  out.shape = std::move(box);
  out.offset = center_ * scale;
  return true;
}

// Not floored like the shape, so a flat box has volume 0.
float BoxCollider::volume(const Vec3& scale) const {
  Vec3 s = glm::abs(size_ * scale);
  return s.x * s.y * s.z;
}

}  // namespace engine
