/*
 * Reads the steering axes each frame and, when the car is rolling slowly enough, sets its gas and
 * swings its transform around a pivot on the side being steered to. Without a rigid body the
 * velocity counts as 0, so the upper speed limits always pass.
 */
#include "machine/RotateCarBasedOnSteer.h"

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"

namespace game {

void RotateCarBasedOnSteer::Update() {
  auto* car = carController.get();
  if (!car) return;
  float h = horizontalAxisInput = engine::Input::getAxis("Horizontal");
  float v = verticalAxisInput = engine::Input::getAxis("Vertical");
  if (inputText) inputText->text = "h" + std::to_string(h) + "v" + std::to_string(v);
  float s = car->speed;
  auto* body = car->rigidbody();
  float w = body ? glm::length(body->velocity()) : 0.f;
  engine::GameObject* pivot = nullptr;
  // For example h = -0.4, v = 0, speed 5 and velocity 4 give half gas around leftPivot. The
  // full-input case below is reached from velocity 10 up, by default.
  if (h != 0 && v >= 0 && s > 1 && w < turningVelocityMagnitude) {
    car->permanentGas = true;
    car->gasInput = 0.5f;
    pivot = h < 0 ? leftPivot.get() : rightPivot.get();
  } else if (h != 0 && v < 0 && s > 1 && w < turningVelocityMagnitude) {
    car->permanentGas = true;
    car->gasInput = -0.5f;
    pivot = h < 0 ? leftPivot.get() : rightPivot.get();
  } else if ((h == 1 || h == -1) && v == 1 && s > 2 && w < turningVelocityMagnitudeMaxInput) {
    car->gasInput = 1;
    pivot = h < 0 ? leftPivotMax.get() : rightPivotMax.get();
  } else {
    car->permanentGas = false;
    return;
  }
  if (!pivot) return;
  // Reversing flips the axis, so the same steering turns the vehicle the other way.
  engine::Vec3 axis = v >= 0 ? engine::Vec3(0, 1, 0) : engine::Vec3(0, -1, 0);
  transform().rotateAround(pivot->transform().position(), axis, h * rotationAmount * engine::Time::deltaTime());
}

}  // namespace game
