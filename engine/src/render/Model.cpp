/*
 * Builds a model from JSON parts and merges them into submeshes for drawing. fromJson makes each
 * part's meshes, matrix and material, and gives up the whole model at the first bad part.
 * submeshes() later bakes the parts together by material and shadow flag, once for each detail
 * level, and keeps the result; bounds() is taken from the full-detail merge. The path must be set
 * before the first merge, because the merged meshes are named from it.
 */
#include "engine/render/Model.h"

#include <glm/gtc/matrix_transform.hpp>
#include <algorithm>
#include <optional>

#include "engine/Log.h"
#include "engine/SceneLoader.h"

namespace engine {

namespace {
bool readVec3(const Json& j, const char* key, Vec3& out, std::string& error) {
  auto it = j.find(key);
  // A missing key is no error and leaves the caller's default in out.
  if (it == j.end()) return true;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number()) {
    error = std::string(key) + ": expected [x, y, z]";
    return false;
  }
  out = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  return true;
}
// The parameters of a round shape with half its segments and rings (not
// below a hexagon, or four rings), or nothing when the shape has no coarser
// form.
std::optional<Json> coarseParams(const std::string& mesh, const Json& params) {
  bool hasRings = mesh == "Sphere";
  if (!hasRings && mesh != "Cylinder" && mesh != "Capsule") return std::nullopt;
  Json out = params.is_object() ? params : Json::object();
  bool fewer = false;
  auto halve = [&](const char* key, int fallback, int least) {
    auto it = out.find(key);
    int n = it != out.end() && it->is_number() ? it->get<int>() : fallback;
    // With least at 6, 24 segments become 12, while 6 stay 6 and do not count as a reduction.
    int half = std::max(least, n / 2);
    fewer |= half < n;
    out[key] = half;
  };
  halve("segments", 24, 6);  // the shapes' own defaults
  if (hasRings) halve("rings", 16, 4);
  if (!fewer) return std::nullopt;
  return out;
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
    const std::string meshName = p["mesh"].get<std::string>();
    const Json params = p.value("params", Json::object());
    part.mesh = Mesh::primitive(meshName, params);
    if (!part.mesh) {
      error = where + ": bad mesh '" + meshName + "'";
      return nullptr;
    }
    if (auto coarse = coarseParams(meshName, params)) part.coarseMesh = Mesh::primitive(meshName, *coarse);
    Vec3 pos(0), rot(0), scale(1);
    if (!readVec3(p, "position", pos, error) || !readVec3(p, "rotation", rot, error) || !readVec3(p, "scale", scale, error)) {
      error = where + ": " + error;
      return nullptr;
    }
    // Applies right to left: scale, rotate, then translate. Another order would shear an unevenly
    // scaled part or swing its position around the origin.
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
    // Covers both a missing material key and a reference that resolved to nothing. Each such part
    // gets a Lit object of its own, and submeshes() compares pointers, so these parts stay
    // separate submeshes.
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

const std::vector<Model::Submesh>& Model::submeshes(bool coarse) const {
  // Without a coarse part the coarse merge would be a copy of the full one.
  coarse = coarse && std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.coarseMesh != nullptr; });
  std::vector<Submesh>& merged = merged_[coarse];
  if (!mergedValid_[coarse]) {
    merged.clear();
    for (const Part& p : parts) {
      Submesh* target = nullptr;
      for (auto& s : merged)
        if (s.material == p.material && s.castShadows == p.castShadows) target = &s;
      if (!target) {
        merged.push_back({std::make_shared<Mesh>(), p.material, p.castShadows});
        target = &merged.back();
        target->mesh->path = path + "#" + std::to_string(merged.size() - 1) + (coarse ? " coarse" : "");
      }
      // The part's matrix is baked in here. A part with no coarse mesh adds its full one, so the
      // coarse merge still shows the whole model.
      target->mesh->append(coarse && p.coarseMesh ? *p.coarseMesh : *p.mesh, p.matrix);
    }
    // From now on the stored list is returned as it is, and later changes to parts do not show
    // while this flag stays set.
    mergedValid_[coarse] = true;
  }
  return merged;
}

Bounds Model::bounds() const {
  // The first box replaces b instead of growing it, so the default box never leaks into the
  // result. A model without parts returns that default.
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
