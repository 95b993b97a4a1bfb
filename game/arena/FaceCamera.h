#pragma once
// Turns its object to face the main camera every frame (the riders' name tags).
#include "engine/Component.h"

namespace game {

class FaceCamera : public engine::Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace game
