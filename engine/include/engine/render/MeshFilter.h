#pragma once
// What a MeshRenderer draws: a procedural shape by name with parameters
// ({"mesh": "Box", "params": {"size": [2, 1, 1]}}), or a composite model
// resource ({"model": "Models/Excavator"}), or a mesh set from code.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/render/Mesh.h"

namespace engine {

class Model;

class MeshFilter : public Component {
 public:
  std::string meshName;  // "Box", "Sphere", ... (see Mesh::primitive)
  Json params = Json::object();
  std::string modelPath;

  // The mesh to draw (built on first use); nullptr when a model is used.
  std::shared_ptr<Mesh> mesh() const;
  void setMesh(std::shared_ptr<Mesh> mesh);
  std::shared_ptr<Model> model() const;
  void setModel(std::shared_ptr<Model> model);
  // Local-space bounds of what is drawn.
  Bounds bounds() const;

 private:
  Json heightfieldFromSibling() const;
  mutable std::shared_ptr<Mesh> mesh_;
  mutable std::shared_ptr<Model> model_;
  mutable bool resolved_ = false;
};

}  // namespace engine
