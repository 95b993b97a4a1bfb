#pragma once
// Draws the MeshFilter of its object with its materials. Materials are
// shared: sharedMaterial() is the material many renderers use, and editing
// it changes them all. material() gives this renderer a copy of its own on
// first use (which then no longer batches with the others).
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Behaviour {
 public:
  // One per sub-mesh; a model's parts use their own unless set here (slot i
  // replaces part i's material).
  std::vector<MaterialRef> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  void OnEnable() override;
  void OnDisable() override;

  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its first material (made on first call).
  std::shared_ptr<Material> material();
  std::vector<std::shared_ptr<Material>> sharedMaterials() const;

  // World bounds of what is drawn (for culling).
  Bounds worldBounds() const;
  MeshFilter* filter() const;

 private:
  mutable Ref<MeshFilter> filter_;
  bool ownsInstance_ = false;
};

}  // namespace engine
