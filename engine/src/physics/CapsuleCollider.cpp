/*
 * Turns a radius, an end-to-end height and an axis into a Bullet capsule and its volume. The
 * setters store a value and call refresh(), and the shape is built later through buildShape().
 * Both buildShape() and volume() get their sizes from dims(), so the weight used for the centre of
 * mass matches the real shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
// Radius and end-to-end length at a scale.
void dims(float radius, float height, int axis, const Vec3& scale, float& r, float& h) {
  Vec3 s = glm::abs(scale);
  float along = axis == 0 ? s.x : axis == 2 ? s.z : s.y;
  float across = axis == 0 ? std::max(s.y, s.z) : axis == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z);
  r = std::max(std::fabs(radius) * across, 1e-4f);
  // The height is at least one diameter, so the cylinder part cannot be negative: radius 1 and
  // height 1 at scale 1 give r = 1, h = 2, a sphere.
  h = std::max(std::fabs(height) * along, 2 * r);
}
}  // namespace

void CapsuleCollider::setRadius(float radius) {
  radius_ = radius;
  refresh();
}
void CapsuleCollider::setHeight(float height) {
  height_ = height;
  refresh();
}
void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::error("Physics", gameObject() ? gameObject()->name() : "", ": CapsuleCollider direction must be 0, 1 or 2 (got ", axis,
               ")");
    return;
  }
  direction_ = axis;
  refresh();
}
void CapsuleCollider::setCenter(const Vec3& center) {
  center_ = center;
  refresh();
}

bool CapsuleCollider::buildShape(const Vec3& scale, detail::ShapeBuild& out) const {
  if (direction_ < 0 || direction_ > 2) {
    Log::error("Physics", gameObject()->name(), ": CapsuleCollider direction must be 0, 1 or 2 (got ", direction_, ")");
    return false;
  }
  float r, h;
  dims(radius_, height_, direction_, scale, r, h);
  // Bullet takes the length between the cap centres, not the full height: r = 0.5 and h = 2 give
  // 1.
  float cyl = h - 2 * r;
  if (direction_ == 0)
    out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
  else if (direction_ == 2)
    out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  else
    out.shape = std::make_unique<btCapsuleShape>(r, cyl);
  out.offset = center_ * scale;
  return true;
}

float CapsuleCollider::volume(const Vec3& scale) const {
  float r, h;
  dims(radius_, height_, direction_, scale, r, h);
  return math::kPi * r * r * (h - 2 * r) + 4.f / 3.f * math::kPi * r * r * r;
}

}  // namespace engine
