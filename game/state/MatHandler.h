#pragma once
// The materials of a machine of the missions or of a display object of the
// arena menu (a bike, a rider): its body and trim renderers, whose own
// material copies take the skin textures (so dressing one object never
// repaints another that shares the material), the weapons mounted on it, and
// the tints its skin thumbnails take.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class MatHandler : public engine::Behaviour {
 public:
  MatHandler() { frameCallbacks_ = false; }
  int ObjectIndex = 0;
  engine::Ref<engine::MeshRenderer> tireMaterial;  // trim / tyres: this renderer's own material
  std::vector<int> tireMaterialIndex;
  std::vector<engine::Ref<engine::GameObject>> AllWeapons;  // by weapon index
  engine::Ref<engine::MeshRenderer> MyMaterials;  // body
  std::vector<engine::Color> colors = std::vector<engine::Color>(5, engine::Color::white());
  std::vector<int> colorOrder;

  // tireMaterialIndex[matIndex] for 0 <= matIndex < length - 1, else 0.
  int GetTireMaterialIndex(int matIndex) const;
  // colorOrder[colIndex], or 0 when there is no such entry.
  int GetColorIndex(int colIndex) const;
  // colors[GetColorIndex(colIndex)], white when the table is short.
  engine::Color tintFor(int colIndex) const;
};

}  // namespace game
