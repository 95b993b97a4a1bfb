/*
 * Turns vertices and triangle indices into a Bullet shape: a convex hull of the points, or a
 * triangle mesh when convex_ is off. setMesh() takes the lists unchecked; buildShape() tests them,
 * logs what is wrong and refuses the shape.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include "PhysicsSystem.h"
#include "engine/GameObject.h"

namespace engine {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  refresh();
}
void MeshCollider::setConvex(bool convex) {
  convex_ = convex;
  refresh();
}

bool MeshCollider::buildShape(const Vec3& scale, detail::ShapeBuild& out) const {
  const std::string& name = gameObject()->name();
  if (vertices_.empty()) {
    Log::error("Physics", name, ": MeshCollider has no vertices (collider skipped)");
    return false;
  }
  if (convex_) {
    auto hull = std::make_unique<btConvexHullShape>();
    // The scale is baked into the points. Passing false puts off the bounds update, which
    // recalcLocalAabb() then does once for all points.
    for (const Vec3& v : vertices_) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
    hull->recalcLocalAabb();
    out.shape = std::move(hull);
    return true;
  }
  if (triangles_.empty() || triangles_.size() % 3 != 0) {
    Log::error("Physics", name, ": MeshCollider needs three indices per triangle (has ", triangles_.size(),
               "; collider skipped)");
    return false;
  }
  // The flags choose 32-bit indices and three-component vertices.
  auto mesh = std::make_shared<btTriangleMesh>(true, false);
  for (size_t i = 0; i < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    int n = int(vertices_.size());
    // Checked before p() reads the vertices. One bad triangle drops the whole collider, not just
    // that triangle.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      Log::error("Physics", name, ": MeshCollider triangle ", i / 3, " uses a vertex out of range (collider skipped)");
      return false;
    }
    auto p = [&](int k) {
      return btVector3(vertices_[size_t(k)].x * scale.x, vertices_[size_t(k)].y * scale.y, vertices_[size_t(k)].z * scale.z);
    };
    mesh->addTriangle(p(a), p(b), p(c), false);
  }
  out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The shape refers to the mesh by raw pointer, so keep has to hold it for the shape's lifetime.
  out.keep = mesh;
  return true;
}

float MeshCollider::volume(const Vec3& scale) const {
  if (vertices_.empty()) return 0;
  Vec3 lo(vertices_[0]), hi(vertices_[0]);
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  // This is the volume of the bounding box, used as a weight. The absolute value handles
  // mirroring: extents 2, 1, 1 with x scaled by -3 give 6.
  Vec3 s = glm::abs((hi - lo) * scale);
  return s.x * s.y * s.z;
}

}  // namespace engine
