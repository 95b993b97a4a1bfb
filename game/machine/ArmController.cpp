/*
 * Runs the tool while either flag is set: Update turns this object and feeds its parent's local z
 * through shakeStep. The TurnOn and TurnOff methods set the flags, and switch the matching sound
 * and the shared parking bar along with them.
 */
#include "machine/ArmController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "missions/LevelsUIManager.h"
#include "shell/SoundManagerExcavator.h"

namespace game {

// movementValue acts as a velocity, so the band marks where the push reverses and does not clamp
// z. With the defaults and z at 0, the first steps give -0.05, -0.15 and -0.30, each one faster by
// 0.05.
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
  const float frames = engine::Time::referenceFrames();
  // The shake is a sequence of 60 fps steps: run as many as have come due,
  // so it keeps its period in seconds at any frame rate.
  shakeDue_ += frames;
  if (auto* mount = transform().parent()) {
    engine::Vec3 p = mount->localPosition();
    // The small tolerance lets a sum that rounding left just under 1 still count as a whole step.
    for (; shakeDue_ >= 1.f - 1e-4f; shakeDue_ -= 1.f) p.z = shakeStep(p.z);
    mount->setLocalPosition(p);
  }
  // Removes the tiny negative rest the tolerance can leave, and without a parent caps the debt at
  // one step so that it can't pile up.
  shakeDue_ = std::max(0.f, std::min(shakeDue_, 1.f));
  transform().rotate(engine::Vec3(0, speed * frames, 0));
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
