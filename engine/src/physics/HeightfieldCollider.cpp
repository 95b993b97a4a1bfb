/*
 * Builds a Bullet terrain shape from a row-major grid of heights and answers height queries on
 * that same grid. The grid starts at the object's origin and spans size_ along x and z, while
 * size_.y is a factor on the heights. Both paths reject a grid whose sample count does not match
 * its columns and rows.
 */
#include "engine/physics/HeightfieldCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <limits>

#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

void HeightfieldCollider::setHeights(std::vector<float> heights, int columns, int rows) {
  heights_ = std::move(heights);
  columns_ = columns;
  rows_ = rows;
  refresh();
}
void HeightfieldCollider::setSize(const Vec3& size) {
  size_ = size;
  refresh();
}

bool HeightfieldCollider::buildShape(const Vec3& scale, detail::ShapeBuild& out) const {
  const std::string& name = gameObject()->name();
  if (columns_ < 2 || rows_ < 2 || heights_.size() != size_t(columns_) * size_t(rows_)) {
    Log::error("Physics", name, ": HeightfieldCollider needs columns × rows heights, at least 2 × 2 (has ", heights_.size(),
               " for ", columns_, " × ", rows_, "; collider skipped)");
    return false;
  }
  if (!(size_.x > 0) || !(size_.z > 0)) {
    Log::error("Physics", name, ": HeightfieldCollider size must be positive along x and z (collider skipped)");
    return false;
  }
  // Bullet keeps only a pointer to the samples, so this scaled copy goes into out.keep and must
  // live as long as the shape.
  auto data = std::make_shared<std::vector<float>>(heights_.size());
  float yScale = size_.y * scale.y;
  float lo = std::numeric_limits<float>::max(), hi = -lo;
  for (size_t i = 0; i < heights_.size(); ++i) {
    float h = heights_[i] * yScale;
    (*data)[i] = h;
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  // A flat grid would give a box without thickness. The same lo and hi set the centre height in
  // the offset below.
  if (hi - lo < 1e-3f) hi = lo + 1e-3f;
  auto shape = std::make_unique<btHeightfieldTerrainShape>(columns_, rows_, data->data(), 1.f, lo, hi, 1, PHY_FLOAT, false);
  float sx = size_.x * scale.x, sz = size_.z * scale.z;
  // Samples are one unit apart in the shape, and n samples span n - 1 cells: 5 columns over 8
  // units scale x by 2.
  shape->setLocalScaling(btVector3(sx / float(columns_ - 1), 1.f, sz / float(rows_ - 1)));
  // Bullet centres the grid on its box; ours starts at the object's origin.
  out.offset = Vec3(sx * 0.5f, (lo + hi) * 0.5f, sz * 0.5f);
  out.shape = std::move(shape);
  out.keep = data;
  return true;
}

float HeightfieldCollider::volume(const Vec3&) const {
  // A surface encloses nothing. The centre of mass sum in rebuildBody() raises this to a small
  // weight, so its divisor stays positive.
  return 0;
}

float HeightfieldCollider::sampleHeight(const Vec3& worldPoint) const {
  if (columns_ < 2 || rows_ < 2 || heights_.size() != size_t(columns_) * size_t(rows_)) return std::nanf("");
  Transform& t = gameObject()->transform();
  Vec3 p = glm::inverse(t.rotation()) * (worldPoint - t.position());
  Vec3 s = t.lossyScale();
  // Grid coordinates: 5 columns over 8 units put p.x = 5 at gx = 2.5, which is cell 2 with u =
  // 0.5.
  float gx = p.x / (size_.x * s.x) * float(columns_ - 1);
  float gz = p.z / (size_.z * s.z) * float(rows_ - 1);
  if (gx < 0 || gz < 0 || gx > float(columns_ - 1) || gz > float(rows_ - 1)) return std::nanf("");
  // On the far edge gx equals columns_ - 1; holding the cell at columns_ - 2 gives u = 1 and keeps
  // x + 1 inside the grid.
  int x = std::min(int(gx), columns_ - 2), z = std::min(int(gz), rows_ - 2);
  float u = gx - float(x), v = gz - float(z);
  auto h = [&](int i, int j) { return heights_[size_t(j) * size_t(columns_) + size_t(i)] * size_.y * s.y; };
  // The same split as the collider's triangles: along (x+1, z) – (x, z+1).
  float local = (u + v <= 1.f)
                    ? h(x, z) + u * (h(x + 1, z) - h(x, z)) + v * (h(x, z + 1) - h(x, z))
                    : h(x + 1, z + 1) + (1 - u) * (h(x, z + 1) - h(x + 1, z + 1)) + (1 - v) * (h(x + 1, z) - h(x + 1, z + 1));
  return t.transformPoint(Vec3(p.x / s.x, local / s.y, p.z / s.z)).y;
}

}  // namespace engine
