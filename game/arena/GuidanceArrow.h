#pragma once
// The arrow above the player's bike that points at the rider's current
// objective (the flag, the goal or the flag's carrier): it turns about the
// world's up axis toward `target` every frame, and hides while it has none.
#include "engine/Component.h"
#include "engine/Transform.h"

namespace game {

class GuidanceArrow : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  // The arrow's model; it is shown only while there is a target.
  engine::Ref<engine::GameObject> model;
  void LateUpdate() override;
};

}  // namespace game
