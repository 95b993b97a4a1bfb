#include "machine/ArmController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "missions/LevelsUIManager.h"
#include "shell/SoundManagerExcavator.h"

namespace game {

float ArmController::shakeStep(float z) {
  float m = movementValue;
  if (z + m > maxMovementValue)
    direction = -1;
  else if (z + m < minMovementValue)
    direction = 1;
  m = m + direction * movementSpeed;
  movementValue = m;
  return z + m;
}

void ArmController::OnEnable() { isDrilling = isCutting = false; }

void ArmController::Update() {
  if (!(isDrilling || isCutting) || engine::Time::timeScale() == 0) return;
  if (auto* mount = transform().parent()) {
    engine::Vec3 p = mount->localPosition();
    p.z = shakeStep(p.z);
    mount->setLocalPosition(p);
  }
  transform().rotate(engine::Vec3(0, speed, 0));
}

namespace {
void bar(engine::World& w, bool show) {
  if (auto* ui = LevelsUIManager::instance(w)) ui->ShowParkingBar(show);
}
}  // namespace

void ArmController::TurnOnDrill() {
  isDrilling = true;
  if (auto* s = SoundManagerExcavator::instance(world())) s->PlayDrillingSound(true);
  bar(world(), true);
}
void ArmController::TurnOffDrill() {
  isDrilling = false;
  if (auto* s = SoundManagerExcavator::instance(world())) s->PlayDrillingSound(false);
  bar(world(), false);
}
void ArmController::TurnOnCutter() {
  isCutting = true;
  if (auto* s = SoundManagerExcavator::instance(world())) s->PlayTreeCuttingSound(true);
  bar(world(), true);
}
void ArmController::TurnOffCutter() {
  isCutting = false;
  if (auto* s = SoundManagerExcavator::instance(world())) s->PlayTreeCuttingSound(false);
  bar(world(), false);
}

}  // namespace game
