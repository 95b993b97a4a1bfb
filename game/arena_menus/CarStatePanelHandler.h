#pragma once
// The selected bike's dials (power, durability, speed, nitro, handling), its
// name and its lives.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

class CarModelController;

class CarStatePanelHandler : public engine::Behaviour {
 public:
  std::vector<int> maxNumbers = {100, 100, 100, 100, 100};  // the first divides all five
  engine::Ref<engine::ui::Text> carName, LivesText;
  engine::Ref<engine::ui::Image> powerSprite, durabilitySprite, speedSprite, nitroSprite, handlingSprite;

  void populateDialsAndNumbers(CarModelController* carModelController);
};

}  // namespace game
