#include "engine/render/MeshFilter.h"

#include "engine/Log.h"
#include "engine/render/Model.h"

namespace engine {

std::shared_ptr<Mesh> MeshFilter::mesh() const {
  if (!resolved_) {
    resolved_ = true;
    if (!mesh_ && !model_) {
      if (!modelPath.empty()) {
        model_ = Resources::load<Model>(modelPath);
        if (!model_) Log::error("Render", "Model not found: ", modelPath);
      } else if (!meshName.empty()) {
        mesh_ = Mesh::primitive(meshName, params);
      }
    }
  }
  return mesh_;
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
