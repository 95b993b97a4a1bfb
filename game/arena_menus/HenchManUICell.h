#pragma once
// An opponent's portrait on the map: crossed out once beaten, locked until reached.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class LevelModelController;

class HenchManUICell : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Image> crossImage, thumb, lockSprite;
  LevelModelController* controller = nullptr;

  void setController(LevelModelController* modelController);
  void resetIcon();
};

}  // namespace game
