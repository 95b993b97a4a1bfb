#pragma once
// One cell of a horizontal list of bikes, riders, skins or weapons: its
// picture (child "Image"), and its selected, locked and price marks.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class GaragePanelBikeCell : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> bgImage, selectedSprite, lockedIconSprite, PriceTag;
};

}  // namespace game
