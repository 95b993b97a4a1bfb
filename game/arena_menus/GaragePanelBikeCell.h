#pragma once
// One cell of a horizontal list of bikes, riders, skins or weapons: its
// picture (child "Image"), and its selected, locked and price marks.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"

namespace game {

class GaragePanelBikeCell : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> bgImage, selectedSprite, lockedIconSprite, PriceTag;
};

// A cell's picture: the Image on its child "Image"; null without a cell or picture.
inline engine::ui::Image* cellImage(const GaragePanelBikeCell* cell) {
  if (!cell) return nullptr;
  engine::Transform* t = cell->gameObject()->transform().find("Image");
  return t ? t->gameObject()->getComponent<engine::ui::Image>() : nullptr;
}

}  // namespace game
