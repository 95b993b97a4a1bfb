#include "engine/render/Model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {

namespace {
bool readVec3(const Json& j, const char* key, Vec3& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number()) {
    error = std::string(key) + ": expected [x, y, z]";
    return false;
  }
  out = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  return true;
}
}  // namespace

std::shared_ptr<Model> Model::fromJson(const Json& j, std::string& error) {
  if (!j.is_object() || !j.contains("parts") || !j["parts"].is_array()) {
    error = "a model is {\"parts\": [...]}";
    return nullptr;
  }
  auto model = std::make_shared<Model>();
  int index = 0;
  for (const Json& p : j["parts"]) {
    std::string where = "parts[" + std::to_string(index++) + "]";
    if (!p.is_object() || !p.contains("mesh") || !p["mesh"].is_string()) {
      error = where + ": needs \"mesh\"";
      return nullptr;
    }
    Part part;
    part.name = p.value("name", where);
    part.mesh = Mesh::primitive(p["mesh"].get<std::string>(), p.value("params", Json::object()));
    if (!part.mesh) {
      error = where + ": bad mesh '" + p["mesh"].get<std::string>() + "'";
      return nullptr;
    }
    Vec3 pos(0), rot(0), scale(1);
    if (!readVec3(p, "position", pos, error) || !readVec3(p, "rotation", rot, error) || !readVec3(p, "scale", scale, error)) {
      error = where + ": " + error;
      return nullptr;
    }
    part.matrix = glm::translate(Mat4(1.f), pos) * glm::mat4_cast(math::fromEuler(rot)) * glm::scale(Mat4(1.f), scale);
    if (auto m = p.find("material"); m != p.end()) {
      MaterialRef ref;
      LoadContext ctx;
      std::string err;
      if (!FieldCodec<MaterialRef>::read(ref, *m, ctx, err)) {
        error = where + ": material: " + err;
        return nullptr;
      }
      part.material = ref.get();
    }
    if (!part.material) part.material = std::make_shared<Material>("Lit");
    if (auto c = p.find("castShadows"); c != p.end()) {
      if (!c->is_boolean()) {
        error = where + ": castShadows: expected true or false";
        return nullptr;
      }
      part.castShadows = c->get<bool>();
    }
    model->parts.push_back(std::move(part));
  }
  return model;
}

const std::vector<Model::Submesh>& Model::submeshes() const {
  if (!mergedValid_) {
    merged_.clear();
    for (const Part& p : parts) {
      Submesh* target = nullptr;
      for (auto& s : merged_)
        if (s.material == p.material && s.castShadows == p.castShadows) target = &s;
      if (!target) {
        merged_.push_back({std::make_shared<Mesh>(), p.material, p.castShadows});
        target = &merged_.back();
        target->mesh->path = path + "#" + std::to_string(merged_.size() - 1);
      }
      target->mesh->append(*p.mesh, p.matrix);
    }
    mergedValid_ = true;
  }
  return merged_;
}

Bounds Model::bounds() const {
  bool first = true;
  Bounds b;
  for (const auto& s : submeshes()) {
    if (first)
      b = s.mesh->bounds;
    else {
      b.encapsulate(s.mesh->bounds.min);
      b.encapsulate(s.mesh->bounds.max);
    }
    first = false;
  }
  return b;
}

}  // namespace engine
