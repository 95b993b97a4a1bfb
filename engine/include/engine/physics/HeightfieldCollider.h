#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Static ground from a grid of heights. The grid has `resolution` = [columns
// along X, rows along Z] samples, row by row from the object's origin towards
// +Z; it spans size.x by size.z, and each height is multiplied by size.y.
class HeightfieldCollider : public Collider {
 public:
  const std::vector<float>& heights() const { return heights_; }
  void setHeights(std::vector<float> heights, int columns, int rows);
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& size);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // World height of the surface at a world point (x, z) inside the grid, by
  // the same triangles the collider uses; NaN outside.
  float sampleHeight(const Vec3& worldPoint) const;

 protected:
  bool buildShape(const Vec3& scale, detail::ShapeBuild& out) const override;
  float volume(const Vec3& scale) const override;
  bool concave() const override { return true; }

 private:
  friend struct PhysicsRegistration;
  std::vector<float> heights_;
  int columns_ = 0;
  int rows_ = 0;
  Vec3 size_{10, 1, 10};
};

}  // namespace engine
