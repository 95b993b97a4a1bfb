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
    Mat4 matrix{1.f};
    std::shared_ptr<Material> material;
    bool castShadows = true;
  };
  std::vector<Part> parts;  // as written

  // Merged by material, in order of first use.
  struct Submesh {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;
  };
  const std::vector<Submesh>& submeshes() const;
  Bounds bounds() const;

  // Parses the JSON form; nullptr and `error` on bad data.
  static std::shared_ptr<Model> fromJson(const Json& j, std::string& error);

 private:
  mutable std::vector<Submesh> merged_;
  mutable bool mergedValid_ = false;
};

}  // namespace engine
