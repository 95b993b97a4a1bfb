#pragma once
// A trigger volume where computer drivers slow to `targetSpeed` (km/h, the
// unit of CarController::speed). Put it beside a trigger collider.
#include "engine/Component.h"

namespace engine {

class BrakeZone : public Behaviour {
 public:
  float targetSpeed = 50.f;
};

}  // namespace engine
