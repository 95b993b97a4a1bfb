/*
 * Draws a ribbon behind a moving object. Each LateUpdate drops points that are too old and records
 * the position once it has moved far enough, so the queue runs from the oldest point at the front
 * to the newest at the back. meshFor() turns the points into quads and rebuilds them only when the
 * points, the look or, for view-facing ribbons, the eye changed. dirty_ carries the news from
 * recording to building.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

void TrailRenderer::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void TrailRenderer::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}

void TrailRenderer::LateUpdate() {
  record(Time::time());
}

void TrailRenderer::Clear() {
  points_.clear();
  hasHead_ = false;
  dirty_ = true;
}

void TrailRenderer::record(double now) {
  // Points are in time order, so checking the front is enough. This runs before the emitting test
  // so that a trail still shrinks after emission stops.
  while (!points_.empty() && now - points_.front().time > double(time)) {
    points_.pop_front();
    dirty_ = true;
  }
  if (!emitting) {
    if (hasHead_) dirty_ = true;
    hasHead_ = false;
    return;
  }
  Transform& t = transform();
  Vec3 pos = t.position(), up = t.up();
  float moved = points_.empty() ? 0.f : glm::length(pos - points_.back().position);
  if (points_.empty() || moved > minVertexDistance) {
    points_.push_back({pos, up, now});
    hasHead_ = false;
    dirty_ = true;
    return;
  }
  // Between recorded points the ribbon still reaches the object.
  bool away = moved > 1e-5f;
  // The mesh is rebuilt only if the head appeared, vanished or moved; an object at rest costs
  // nothing.
  if (away != hasHead_ || (away && (pos != head_ || up != headUp_))) dirty_ = true;
  hasHead_ = away;
  head_ = pos;
  headUp_ = up;
}

const std::shared_ptr<Mesh>& TrailRenderer::meshFor(const Vec3& eye) {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->dynamic = true;
    dirty_ = true;
  }
  Look look{startWidth, endWidth, startColor, endColor, alignment};
  Vec3 d = eye - builtEye_;
  // The distance is squared, so 1e-8 means a move of more than 0.0001 units. Local alignment
  // ignores the eye.
  bool eyeMoved = alignment == TrailAlignment::View && glm::dot(d, d) > 1e-8f;
  if (dirty_ || eyeMoved || !(look == builtLook_)) {
    build(eye);
    builtLook_ = look;
    builtEye_ = eye;
    dirty_ = false;
  }
  return mesh_;
}

void TrailRenderer::build(const Vec3& eye) {
  ++builds_;
  Mesh& m = *mesh_;
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.colors.clear();
  m.indices.clear();
  size_t n = points_.size() + (hasHead_ ? 1 : 0);
  // A ribbon needs two points. The emptied mesh is still reported as changed, or the old ribbon
  // would stay.
  if (n < 2) {
    m.changed();
    return;
  }
  auto pointAt = [&](size_t i) -> const Vec3& { return i < points_.size() ? points_[i].position : head_; };
  auto upAt = [&](size_t i) -> const Vec3& { return i < points_.size() ? points_[i].up : headUp_; };
  // Distance of each point from the head along the ribbon, tail first.
  static thread_local std::vector<float> fromHead;
  fromHead.assign(n, 0.f);
  // The test comes before the decrement, so the unsigned index stops after 0 without wrapping.
  // Points at 0, 1 and 3 on a line give 3, 2, 0.
  for (size_t i = n - 1; i-- > 0;) fromHead[i] = fromHead[i + 1] + glm::length(pointAt(i + 1) - pointAt(i));
  float total = fromHead[0];
  m.positions.reserve(n * 2);
  m.normals.reserve(n * 2);
  m.uvs.reserve(n * 2);
  m.colors.reserve(n * 2);
  m.indices.reserve((n - 1) * 6);
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = pointAt(i);
    // u is 0 at the head and 1 at the tail, so startWidth and startColor belong to the end at the
    // object.
    float u = total > 1e-6f ? fromHead[i] / total : 0.f;
    float half = math::lerp(startWidth, endWidth, u) * 0.5f;
    Color c = Color::lerp(startColor, endColor, u);
    // Takes the direction from the neighbours on both sides; at either end the point itself stands
    // in for the missing one.
    Vec3 tangent = pointAt(std::min(i + 1, n - 1)) - pointAt(i > 0 ? i - 1 : 0);
    float tl = glm::length(tangent);
    tangent = tl > 1e-6f ? tangent / tl : Vec3(0, 0, 1);
    Vec3 side, normal;
    if (alignment == TrailAlignment::Local) {
      side = upAt(i);
      float sl = glm::length(side);
      side = sl > 1e-6f ? side / sl : Vec3(0, 1, 0);
      normal = glm::cross(tangent, side);
    } else {
      Vec3 toEye = eye - p;
      float el = glm::length(toEye);
      normal = el > 1e-6f ? toEye / el : Vec3(0, 1, 0);
      side = glm::cross(tangent, normal);
      if (glm::dot(side, side) < 1e-10f) side = upAt(i);  // looking straight along the trail
    }
    float sl = glm::length(side);
    side = sl > 1e-6f ? side / sl : Vec3(0, 1, 0);
    float nl = glm::length(normal);
    normal = nl > 1e-6f ? normal / nl : Vec3(0, 1, 0);
    m.positions.push_back(p - side * half);
    m.positions.push_back(p + side * half);
    m.normals.push_back(normal);
    m.normals.push_back(normal);
    m.uvs.emplace_back(u, 0.f);
    m.uvs.emplace_back(u, 1.f);
    m.colors.push_back(c);
    m.colors.push_back(c);
    if (i + 1 < n) {
      // Point i owns vertices 2i and 2i + 1, joined to the next pair by two triangles: for i = 1
      // they are 2, 4, 3 and 3, 4, 5.
      uint32_t a = uint32_t(i * 2);
      m.indices.insert(m.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  m.changed();
}

std::shared_ptr<Material> TrailRenderer::materialForDrawing() const {
  if (auto m = trailMaterial.get()) return m;
  // Made on first use and shared by all trails without a material, so a change to it shows on each
  // of them.
  static std::shared_ptr<Material> plain = [] {
    auto m = std::make_shared<Material>("Particles");
    m->path = "Trail (Default)";
    return m;
  }();
  return plain;
}

}  // namespace engine
