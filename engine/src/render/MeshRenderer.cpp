/*
 * Attaches a mesh-drawing component to the current Renderer while it is enabled, and answers which
 * materials it uses and where it lies in the world. Materials start out shared; the first
 * material() call swaps slot 0 for a private copy, which ownsInstance_ remembers. Geometry and
 * local bounds come from the MeshFilter, looked up once and then kept.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshRenderer::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void MeshRenderer::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return materials.empty() ? nullptr : materials[0].get();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.emplace_back();
  materials[0] = MaterialRef(std::move(m));
  // The new material may be in use elsewhere, so the next material() call has to clone it before
  // handing it out for editing.
  ownsInstance_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back(std::make_shared<Material>("Lit"));
  if (!ownsInstance_) {
    auto shared = materials[0].get();
    auto copy = shared ? shared->clone() : std::make_shared<Material>("Lit");
    if (shared) copy->path = shared->path + " (Instance)";
    materials[0] = MaterialRef(copy);
    ownsInstance_ = true;
  }
  return materials[0].get();
}

std::vector<std::shared_ptr<Material>> MeshRenderer::sharedMaterials() const {
  std::vector<std::shared_ptr<Material>> out;
  for (const auto& m : materials) out.push_back(m.get());
  return out;
}

MeshFilter* MeshRenderer::filter() const {
  if (!filter_) filter_ = getComponent<MeshFilter>();
  return filter_.get();
}

Bounds MeshRenderer::worldBounds() const {
  MeshFilter* f = filter();
  if (!f) return {transform().position(), transform().position()};
  return f->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace engine
