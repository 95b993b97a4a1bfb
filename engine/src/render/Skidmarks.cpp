/*
 * Turns points reported along the ground into strips of soft-edged quads, drawn as one mesh.
 * AddSkidMark stores a mark in a ring and returns its index, which the caller passes back as
 * lastIndex to continue the strip. next_ counts up until Clear, so an index also shows whether its
 * slot has been reused. Changes only set dirty_; LateUpdate gets the mesh through mesh(), which
 * rebuilds it when needed, and hands it to the renderer.
 */
#include "engine/render/Skidmarks.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
Ref<Skidmarks> gCurrent;

// White with alpha falling off across the strip (v), so marks have soft
// edges instead of hard lines.
std::shared_ptr<Texture> softStrip() {
  static std::shared_ptr<Texture> t = [] {
    const int n = 16;
    Image img(4, n);
    for (int y = 0; y < n; ++y) {
      // Sampled at texel centres, from -1 to 1 across the strip. Row 0 has v = -0.9375 and alpha
      // 0.16, row 2 has 0.78, and from row 3 inwards it is solid.
      float v = (y + 0.5f) / n * 2 - 1;
      float a = std::clamp((1.f - std::abs(v)) * 2.5f, 0.f, 1.f);
      for (int x = 0; x < 4; ++x) img.setPixel(x, y, {1, 1, 1, a});
    }
    auto tex = std::make_shared<Texture>(std::move(img));
    tex->wrap = TextureWrap::Clamp;
    tex->path = "skidmark-strip";
    return tex;
  }();
  return t;
}
}  // namespace

// Searches the scene only when the remembered one is gone or disabled; null if there is none.
Skidmarks* Skidmarks::find() {
  if (Skidmarks* s = gCurrent.get(); s && s->isActiveAndEnabled()) return s;
  gCurrent = GameObject::findObjectOfType<Skidmarks>();
  return gCurrent.get();
}

void Skidmarks::OnEnable() {
  if (!gCurrent || !gCurrent->isActiveAndEnabled()) gCurrent = this;
}
void Skidmarks::OnDisable() {
  if (gCurrent.get() == this) gCurrent = nullptr;
}

// With a ring of 4 and next_ at 10, marks 6 to 9 are live.
bool Skidmarks::isLive(int index) const {
  return index >= 0 && index < next_ && index >= next_ - int(ring_.size());
}

const Skidmarks::Mark& Skidmarks::mark(int index) const {
  return ring_[size_t(index) % ring_.size()];
}

void Skidmarks::Clear() {
  ring_.clear();
  next_ = 0;
  dirty_ = true;
}

// The ring is sized on first use, so a new capacity takes effect only after Clear. A lastIndex
// that is not live, such as -1, starts a new strip.
int Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, int lastIndex) {
  if (ring_.empty()) ring_.resize(size_t(std::max(capacity, 2)));
  float nl = glm::length(normal);
  normal = nl > 1e-6f ? normal / nl : Vec3(0, 1, 0);
  Mark m;
  m.position = pos;
  m.normal = normal;
  m.alpha = color.a * std::clamp(intensity, 0.f, 1.f);
  // The mark about to be overwritten cannot be continued from either.
  bool continues = isLive(lastIndex) && lastIndex != next_ - int(ring_.size());
  if (continues) {
    Mark& last = ring_[size_t(lastIndex) % ring_.size()];
    Vec3 along = pos - last.position;
    Vec3 side = glm::cross(along, normal);
    float sl = glm::length(side);
    if (sl > 1e-6f) {
      // The cross product's length depends on the step, so it is rescaled to half the width.
      side *= width * 0.5f / sl;
      Vec3 lifted = pos + normal * lift;
      m.left = lifted - side;
      m.right = lifted + side;
      m.hasEdges = true;
      m.previous = lastIndex;
      if (!last.hasEdges) {
        // A strip's first mark takes its edges from the second's direction.
        Vec3 l = last.position + last.normal * lift;
        last.left = l - side;
        last.right = l + side;
        last.hasEdges = true;
      }
    } else {
      // No movement since the last mark: keep the strip going from it.
      return lastIndex;
    }
  }
  int index = next_++;
  ring_[size_t(index) % ring_.size()] = m;
  dirty_ = true;
  return index;
}

const std::shared_ptr<Mesh>& Skidmarks::mesh() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>();
    mesh_->dynamic = true;
  }
  if (dirty_) rebuild();
  return mesh_;
}

void Skidmarks::rebuild() {
  dirty_ = false;
  Mesh& m = *mesh_;
  m.positions.clear();
  m.normals.clear();
  m.uvs.clear();
  m.colors.clear();
  m.indices.clear();
  int first = std::max(0, next_ - int(ring_.size()));
  Color c = color;
  for (int i = first; i < next_; ++i) {
    const Mark& b = mark(i);
    // The slot now holds a newer mark, and joining to it would stretch a quad across the scene.
    if (b.previous < first || b.previous < 0) continue;  // a strip's start, or its start was overwritten
    const Mark& a = mark(b.previous);
    if (a.alpha <= 0 && b.alpha <= 0) continue;  // nothing to see
    uint32_t base = uint32_t(m.positions.size());
    m.positions.insert(m.positions.end(), {a.left, a.right, b.left, b.right});
    m.normals.insert(m.normals.end(), {a.normal, a.normal, b.normal, b.normal});
    m.uvs.insert(m.uvs.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 0), Vec2(1, 1)});
    // Each end keeps its own alpha, so the strip fades smoothly between marks.
    c.a = a.alpha;
    m.colors.insert(m.colors.end(), {c, c});
    c.a = b.alpha;
    m.colors.insert(m.colors.end(), {c, c});
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base + 1, base + 2, base + 3});
  }
  m.changed();
}

void Skidmarks::LateUpdate() {
  auto& mesh = this->mesh();
  if (mesh->indices.empty()) return;
  // Marks are stored in world space, hence the identity matrix.
  if (auto r = Renderer::current()) r->drawMesh(mesh, materialForDrawing(), Mat4(1.f), gameObject()->layer());
}

std::shared_ptr<Material> Skidmarks::materialForDrawing() const {
  if (auto m = skidMaterial.get()) return m;
  static std::shared_ptr<Material> plain = [] {
    auto m = std::make_shared<Material>("Particles");
    m->setMainTexture(softStrip());
    // Under other transparent things (dust, particles), over the ground.
    m->setRenderQueue(2950);
    m->path = "Skidmarks (Default)";
    return m;
  }();
  return plain;
}

}  // namespace engine
