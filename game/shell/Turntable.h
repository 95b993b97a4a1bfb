#pragma once
// Turns its object steadily about one axis: the machine preview's
// turntable and the loading spinner. Real time, so it also turns while the
// game is paused.
#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class Turntable : public engine::Behaviour {
 public:
  engine::Vec3 axis{0, 1, 0};
  float degreesPerSecond = 20.f;

  void Update() override;
};

}  // namespace game
