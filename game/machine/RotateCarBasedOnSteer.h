#pragma once
// A turning aid for a wheeled vehicle on the car physics: at low speed it
// pivots the vehicle about a point beside it so it turns tightly.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class CarController;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

class RotateCarBasedOnSteer : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> inputText;
  engine::Ref<engine::CarController> carController;
  engine::Ref<engine::GameObject> rightPivot, leftPivot, rightPivotMax, leftPivotMax;
  float rotationAmount = 10;
  float speedDuringTurning = 200;
  float turningVelocityMagnitude = 10;
  float turningVelocityMagnitudeMaxInput = 30;
  engine::Vec3 maximumInputPivotOffset{0};
  float horizontalAxisInput = 0;
  float verticalAxisInput = 0;

  void Update() override;
};

}  // namespace game
