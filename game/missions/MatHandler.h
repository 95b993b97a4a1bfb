#pragma once
// Names the materials of a machine or display object that skin dressing
// and the arena menus change.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace game {

class MatHandler : public engine::Behaviour {
 public:
  MatHandler() { frameCallbacks_ = false; }
  int ObjectIndex = 0;
  engine::MaterialRef tireMaterial;
  std::vector<int> tireMaterialIndex;
  std::vector<engine::Ref<engine::GameObject>> AllWeapons;
  engine::MaterialRef MyMaterials;
  std::vector<engine::Color> colors = std::vector<engine::Color>(5, engine::Color::white());
  std::vector<int> colorOrder;

  // tireMaterialIndex[matIndex] for 0 <= matIndex < size - 1, else 0 (the
  // last entry is never returned).
  int GetTireMaterialIndex(int matIndex) const;
  // colorOrder[colIndex], or 0 when the index is outside the list.
  int GetColorIndex(int colIndex) const;
};

}  // namespace game
