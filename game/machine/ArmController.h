#pragma once
// The drill bit or saw of a drilling or cutter excavator: switched on by
// the HUD's tool button, it spins `speed` degrees per 60 fps frame about its local
// Y axis and shakes its mount (the parent object) along local Z near the
// band -0.7..-0.6. Nothing moves while the time scale is 0.
#include "engine/Component.h"

namespace game {

class ArmController : public engine::Behaviour {
 public:
  bool isDrilling = false;
  bool isCutting = false;
  float speed = 5;
  float movementValue = 0;
  float minMovementValue = -0.7f;
  float maxMovementValue = -0.6f;
  float movementSpeed = 0.05f;
  float direction = 1;

  // One frame of the mount's shake: the new local z of the mount.
  float shakeStep(float mountZ);

  void OnEnable() override;
  void Update() override;
  void TurnOnDrill();
  void TurnOffDrill();
  void TurnOnCutter();
  void TurnOffCutter();

 private:
  float shakeDue_ = 0;  // 60 fps shake steps owed to the mount
};

}  // namespace game
