#pragma once
// A composite model: parts, each a procedural shape with a placement and a
// material. Models are JSON resources (content/resources/Models/*.json):
//   {"parts": [{"name": "Body", "mesh": "Box", "params": {"size": [2, 1, 3]},
//               "position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//               "material": "Materials/Yellow"}, ...]}
// "material" takes a path or an inline material. Parts with the same
// material are merged into one mesh at load, so a model costs one draw call
// per material. "castShadows": false leaves a part out of the shadow map (a
// part inside another one, whose shadow the outer part casts anyway); such
// parts merge among themselves.
//
// Each round part (Sphere, Cylinder, Capsule) also has a coarse shape with
// half its segments and rings, about a quarter of the triangles: cameras
// whose objects are a few pixels across (Camera::lowDetail, the minimap) draw
// those.
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class Model : public Resource {
 public:
  struct Part {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> coarseMesh;  // the coarse shape; mesh itself when there is none (or unset)
    Mat4 matrix{1.f};
    std::shared_ptr<Material> material;
    bool castShadows = true;
  };
  std::vector<Part> parts;  // as written

  // Merged by material, in order of first use; `coarse`: of the coarse
  // shapes (the same submeshes in the same order, so material slots match).
  struct Submesh {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
  };
  const std::vector<Submesh>& submeshes(bool coarse = false) const;
  Bounds bounds() const;

  // Parses the JSON form; nullptr and `error` on bad data.
  static std::shared_ptr<Model> fromJson(const Json& j, std::string& error);

 private:
  mutable std::vector<Submesh> merged_[2];
  mutable bool mergedValid_[2] = {false, false};
};

}  // namespace engine
