#include "engine/render/MeshFilter.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/render/Model.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() const {
  if (!resolved_) {
    resolved_ = true;
    if (!mesh_ && !model_) {
      if (!modelPath.empty()) {
        model_ = Resources::load<Model>(modelPath);
        if (!model_) Log::error("Render", "Model not found: ", modelPath);
      } else if (meshName == "Heightfield" && !params.contains("heights")) {
        mesh_ = Mesh::primitive(meshName, heightfieldFromSibling());
      } else if (!meshName.empty()) {
        mesh_ = Mesh::primitive(meshName, params);
      }
    }
  }
  return mesh_;
}

// A "Heightfield" mesh without heights of its own draws the heightfield
// collider on the same object. The grid is read through the type registry so
// that drawing does not depend on the physics module.
Json MeshFilter::heightfieldFromSibling() const {
  Json out = params;
  for (const auto& c : gameObject()->components()) {
    const Component& comp = *c;
    const TypeInfo* info = Registry::instance().find(std::type_index(typeid(comp)));
    if (!info || info->name != "HeightfieldCollider") continue;
    for (const char* field : {"heights", "columns", "rows", "size"})
      if (const FieldInfo* f = info->findField(field)) out[field] = f->write(*c);
    return out;
  }
  Log::error("Render", gameObject()->name(), ": a Heightfield mesh needs heights or a HeightfieldCollider beside it");
  return out;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  model_.reset();
  resolved_ = true;
}

std::shared_ptr<Model> MeshFilter::model() const {
  mesh();
  return model_;
}

void MeshFilter::setModel(std::shared_ptr<Model> model) {
  model_ = std::move(model);
  mesh_.reset();
  resolved_ = true;
}

Bounds MeshFilter::bounds() const {
  if (auto m = mesh()) return m->bounds;
  if (model_) return model_->bounds();
  return {};
}

}  // namespace engine
