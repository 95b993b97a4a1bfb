#include "machine/VehicleInputController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/VehicleStandardInput.h"
#include "machine/TankMovement.h"
#include "missions/GameManager.h"
#include "missions/PlayerManager.h"
#include "shell/SceneController.h"
#include "shell/SoundManagerExcavator.h"

namespace game {

float VehicleInputController::rampRace(float raceValue, bool pressed, float frames) {
  return pressed ? std::min(1.f, std::max(0.f, raceValue + 0.01f * frames)) : 0.f;
}

float VehicleInputController::rampSteer(float steerValue, bool right, bool left, float frames) {
  if (right) return std::min(1.f, steerValue + 0.01f * frames);
  if (left) return std::max(-1.f, steerValue - 0.01f * frames);
  return 0.f;
}

void VehicleInputController::Start() {
  if (ForwardUI) ForwardUI->setActive(true);
  if (ReverseUI) ReverseUI->setActive(false);
  isForward = true;
}

void VehicleInputController::Update() {
  // A frozen game (objective panel, pause) holds the controls where they are.
  if (engine::Time::timeScale() == 0) return;

  const float frames = engine::Time::referenceFrames();
  raceValue = rampRace(raceValue, isRacePressed, frames);
  shouldFreeze = !isRacePressed;
  if (auto* sound = SoundManagerExcavator::instance(world())) sound->PlayTankEngineSound(isRacePressed, raceValue);

  auto* tank = _tankController.get();
  auto* wheeled = m_vehicleStandardInput.get();
  if (tank) {
    tank->vertical = isForward ? raceValue : -raceValue;
  } else if (wheeled) {
    wheeled->BrakeValue = shouldFreeze ? 1.f : 0.f;
    // The other gear's value goes to 0, or one reverse press would leave the
    // truck backing up in forward gear.
    if (isForward) {
      wheeled->ForwardValue = raceValue;
      wheeled->ReverseValue = 0;
    } else {
      wheeled->ReverseValue = raceValue;
      wheeled->ForwardValue = 0;
    }
  }

  int mode = SceneController::instance(world()) ? SceneController::instance(world())->CurrentSteeringMode : 0;
  bool haveSteering = true;
  float steering = 0;
  switch (mode) {
    case 0: steering = steeringWheelScript ? steeringWheelScript->horizontal() : 0.f; break;
    case 1:
      SteerValue = rampSteer(SteerValue, isRightButtonPressed, isLeftButtonPressed, frames);
      if (isRightButtonPressed || isLeftButtonPressed) shouldFreeze = false;
      else shouldFreeze = true;
      steering = SteerValue;
      break;
    case 2: steering = engine::Input::acceleration().x; break;
    default: haveSteering = false; break;
  }
  if (!haveSteering) return;
  if (tank)
    tank->horizontal = steering;
  else if (wheeled)
    wheeled->SteerValue = steering;
}

void VehicleInputController::MoveForward() {
  isForward = true;
  if (ForwardUI) ForwardUI->setActive(true);
  if (ReverseUI) ReverseUI->setActive(false);
}

void VehicleInputController::MoveReverse() {
  isForward = false;
  if (ForwardUI) ForwardUI->setActive(false);
  if (ReverseUI) ReverseUI->setActive(true);
}

void VehicleInputController::Brake(bool isPressed) {
  auto* wheeled = m_vehicleStandardInput.get();
  if (!wheeled) return;
  float v = isPressed ? 1.f : 0.f;
  wheeled->BrakeValue = v;
  // An explicitly assigned target takes precedence over a car controller on the same object.
  engine::CarController* car = wheeled->target ? wheeled->target.get() : wheeled->getComponent<engine::CarController>();
  if (car) car->handbrakeInput1 = v;
}

void VehicleInputController::SetRigidbodyContraints(engine::GameObject*) {
  if (auto* wheeled = m_vehicleStandardInput.get()) wheeled->BrakeValue = shouldFreeze ? 1.f : 0.f;
}

void VehicleInputController::ResetPlayerControls() {
  auto* gm = GameManager::instance(world());
  engine::GameObject* player = gm && gm->playerManagerScript ? gm->playerManagerScript->m_player.get() : nullptr;
  _tankController = player ? player->getComponent<TankMovement>() : nullptr;
  m_vehicleStandardInput = player ? player->getComponent<engine::VehicleStandardInput>() : nullptr;
  // Keys and game pads work the HUD's pedals and wheel (MachineKeyboard), which
  // drive the current machine through this controller: a truck reading the
  // axes on its own would fight the brake written here, and a parked one
  // would roll off with them while the player works another machine.
  for (auto* input : engine::GameObject::findObjectsOfType<engine::VehicleStandardInput>(true)) input->readHardwareAxes = false;
}

}  // namespace game
