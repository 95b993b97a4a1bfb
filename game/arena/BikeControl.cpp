#include "arena/BikeControl.h"

#include <algorithm>
#include <cmath>

#include "arena/TrovikPlayerScript.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"

namespace game {

namespace {
float moveTowards(float v, float target, float maxDelta) {
  if (std::fabs(target - v) <= maxDelta) return target;
  return v + (target > v ? maxDelta : -maxDelta);
}
float wrap180(float deg) {
  deg = std::fmod(deg, 360.f);
  if (deg < 0) deg += 360.f;
  return deg;
}
}  // namespace

float BikeControl::touchAccel(float fwd, float back, bool lock) {
  if (fwd == 0) return back;
  if (lock) return 0.1f;
  return fwd;
}

float BikeControl::uprightAngle(float angularSpeed, float stab, float spd) {
  // At rest (or nearly) the torque has nothing to correct and the division
  // would send an infinite angle to the physics.
  if (!(spd > 0.5f) || !std::isfinite(angularSpeed)) return 0.f;
  return angularSpeed * 57.29578f * stab / spd;
}

engine::CarController* BikeControl::car() const { return getComponent<engine::CarController>(); }

void BikeControl::Awake() {
  if (!trovikPlayerScript) trovikPlayerScript = getComponent<TrovikPlayerScript>();
  if (bikeSetting.automaticGear) NeutralGear = false;
  if (mainBody) bikeSetting.MainBody = mainBody;
  if (!brakeLights.empty()) bikeLights.brakeLights = brakeLights;
  if (!myRigidbody) myRigidbody = getComponent<engine::Rigidbody>();
}

void BikeControl::Start() {
  powerShift = maxPowerShiftValue;
  if (myRigidbody) {
    // The bike never rolls about its own forward axis; turning stays free.
    myRigidbody->setFreezeRotationInLocalFrame(true);
    myRigidbody->setConstraints(myRigidbody->constraints() | engine::FreezeRotationZ);
  }
}

bool BikeControl::isGrounded() const {
  if (wheels.size() < 2) {
    for (auto& w : wheels)
      if (w && w->isGrounded()) return true;
    return false;
  }
  return wheels[1] && wheels[1]->isGrounded() && wheels[0] && wheels[0]->isGrounded();
}

void BikeControl::playSource(const engine::Ref<engine::Behaviour>& source) {
  if (auto* a = dynamic_cast<engine::AudioSource*>(source.get())) a->play();
}

void BikeControl::readInput() {
  using engine::Input;
  if (!activeControl) {
    steer = accel = 0;
    brake = shift = false;
    return;
  }
  bool touching = accelFwd != 0 || accelBack != 0 || steerLeft_ || steerRight_;
  if (controlMode == ControlMode::touch || touching) {
    steerAmount = (steerRight_ ? 1.f : 0.f) - (steerLeft_ ? 1.f : 0.f);
    accel = touchAccel(accelFwd, accelBack, speedlock);
    steer = moveTowards(steer, steerAmount, 0.07f);
    brake = brakeHeld;
    shift = nitroTouch_;
    return;
  }
  if (crash) {
    steer = accel = 0;
    brake = shift = false;
    return;
  }
  steer = std::clamp(Input::getAxis("Horizontal"), -1.f, 1.f);
  accel = speedlock ? 1.f : std::clamp(Input::getAxis("Vertical"), -1.f, 1.f);
  brake = Input::getKey("B") || brakeHeld;
  shift = Input::getKey("Left Shift") || Input::getKey("Right Shift") || nitroTouch_;
}

void BikeControl::Update() {
  if (activeControl && engine::Input::getKeyDown("Space")) giveJump();
  updateEngineSound();

  // Body attitude.
  engine::GameObject* body = bikeSetting.MainBody.get();
  if (crash) {
    if (body) body->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
    Wheelie = 0;
    return;
  }
  float dt = engine::Time::deltaTime();
  engine::Vec3 e = transform().eulerAngles();
  float roll = wrap180(e.z);
  flipRotate = (roll > 90.f && roll < 270.f) ? 180.f : 0.f;
  Wheelie = moveTowards(Wheelie, 0, bikeSetting.speedWheelie * 2.f * 1.3f * dt);
  if (isUnderJump) {
    jumpie += bikeSetting.speedWheelie * dt;
    Wheelie = jumpie;
  }
  jumpie = std::clamp(jumpie, 0.f, bikeSetting.maxWheelie);
  Wheelie = std::clamp(Wheelie, 0.f, bikeSetting.maxWheelie);
  float p = isUnderJump ? jumpie : Wheelie;
  if (body) body->transform().setLocalEulerAngles(engine::Vec3(-p, 0, MotorRotation + flipRotate - roll));
  if (std::fabs(std::remainder(roll - flipRotate, 360.f)) > 1.f) {
    // Roll back to upright (or onto the back when it lies past 90 degrees).
    transform().setEulerAngles(engine::Vec3(e.x, e.y, flipRotate));
  }
}

void BikeControl::uprightTorque() {
  if (!myRigidbody) return;
  engine::Vec3 w = myRigidbody->angularVelocity();
  float angle = uprightAngle(glm::length(w), stability, speed);
  if (angle == 0.f || glm::length(w) < 1e-6f) return;
  engine::Quat turn = glm::angleAxis(glm::radians(angle), glm::normalize(w));
  engine::Vec3 predictedUp = turn * transform().up();
  engine::Vec3 torqueVector = glm::cross(predictedUp, engine::Vec3(0, 1, 0));
  engine::Vec3 right = transform().right();
  engine::Vec3 projected = right * glm::dot(torqueVector, right);
  engine::Vec3 torque = projected * speed * speed;
  if (std::isfinite(torque.x) && std::isfinite(torque.y) && std::isfinite(torque.z)) myRigidbody->addTorque(torque);
}

void BikeControl::runGearbox() {
  if (!bikeSetting.automaticGear) return;
  if (currentGear == 1 && accel < 0 && speed < 1)
    ShiftDown();
  else if (currentGear == 0 && accel > 0 && speed < 5)
    ShiftUp();
  else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake)
    ShiftUp();
  else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2)
    ShiftDown();
  // The car physics drives backwards on a negative throttle itself, so the
  // reverse gear needs no turning round of the pedal here.
}

void BikeControl::ShiftUp() {
  double now = engine::Time::timeSinceLevelLoad();
  if (now < shiftDelay) return;
  if (currentGear >= int(bikeSetting.gears.size()) - 1) return;
  playSource(switchGear);
  if (!bikeSetting.automaticGear && NeutralGear && currentGear == 0) {
    NeutralGear = false;
  } else {
    ++currentGear;
  }
  shiftDelay = now + 1.0;
  shiftTime = 1;
}

void BikeControl::ShiftDown() {
  double now = engine::Time::timeSinceLevelLoad();
  if (now < shiftDelay) return;
  if (currentGear <= 0 && !NeutralGear) return;
  playSource(switchGear);
  if (!bikeSetting.automaticGear && currentGear == 1 && !NeutralGear) {
    NeutralGear = true;
  } else {
    currentGear = std::max(0, currentGear - 1);
    NeutralGear = false;
  }
  shiftDelay = now + 0.1;
  shiftTime = 1;
}

void BikeControl::giveJump() {
  if (!isGrounded() || !myRigidbody) return;
  myRigidbody->addForce(transform().up() * jumpUpImpulse, engine::ForceMode::Impulse);
  myRigidbody->addForce(transform().forward() * jumpForwardImpulse, engine::ForceMode::Impulse);
  isUnderJump = true;
  minJumpTime = 0.5f;
  playSource(jumpSound);
  if (trovikPlayerScript) {
    if (trovikPlayerScript->jumpParticle) trovikPlayerScript->jumpParticle->setActive(true);
    if (trovikPlayerScript->landParticle) trovikPlayerScript->landParticle->setActive(false);
  }
}

void BikeControl::FixedUpdate() {
  float dt = engine::Time::fixedDeltaTime();
  if (!myRigidbody) return;
  if (com) com->transform().setPosition(myRigidbody->worldCenterOfMass());
  speed = glm::length(myRigidbody->velocity()) * 2.7f;
  if (speedText) speedText->setText(std::to_string(int(std::lround(speed))));
  if (speedImage) speedImage->setFillAmount(speed / 275.f);
  if (nitroImage) nitroImage->setFillAmount(powerShift / 100.f);

  if (std::fabs(minJumpTime) > 1e-4f) minJumpTime = std::clamp(minJumpTime - dt, 0.f, 2.f);
  bool grounded = isGrounded();
  if (isUnderJump && grounded && std::fabs(minJumpTime) <= 1e-4f) {
    isUnderJump = false;
    jumpie = 0;
    if (trovikPlayerScript) {
      if (trovikPlayerScript->jumpParticle) trovikPlayerScript->jumpParticle->setActive(false);
      if (trovikPlayerScript->landParticle) trovikPlayerScript->landParticle->setActive(true);
    }
    playSource(lowCrash);
  }

  if (crash) {
    myRigidbody->setConstraints(engine::None);
    myRigidbody->setCenterOfMass(engine::Vec3(0));
  } else if (grounded) {
    myRigidbody->setCenterOfMass(bikeSetting.shiftCentre);
  } else {
    myRigidbody->setCenterOfMass(engine::Vec3(0, -0.5f, 0));
    myRigidbody->setAngularDrag(1);
    myRigidbody->addForce(engine::Vec3(0, -airDownForce, 0));
  }
  if (!crash) uprightTorque();

  readInput();
  for (auto& l : bikeLights.brakeLights)
    if (l) l->intensity += ((accel < 0 || speed < 1) ? 8.f - l->intensity : -l->intensity) * 0.1f;
  runGearbox();
  motorRPM *= 0.95f;

  // Nitro: a forward push while the shift input is held and there is some left.
  bool boosting = shift && powerShift > 0 && activeControl;
  if (boosting) {
    powerShift = std::max(0.f, powerShift - nitroPerSecond * dt);
    myRigidbody->addForce(transform().forward() * nitroForce);
  }
  if (trovikPlayerScript && trovikPlayerScript->boostParticle && trovikPlayerScript->boostParticle->activeSelf() != boosting)
    trovikPlayerScript->boostParticle->setActive(boosting);

  if (engine::CarController* c = car()) {
    c->steerInput = steer;
    c->throttleInput = accel;
    c->brakeInput = brake ? 1.f : 0.f;
    c->canControl = activeControl;
  }
}

void MotorCycleTilter::FixedUpdate() {
  if (bike) {
    steer = bike->steer;
    rigidVelocityMagnitude = bike->speed / 2.7f;
  }
  float dt = engine::Time::fixedDeltaTime();
  steer2 = steer2 + (steer * 30.f - steer2) * std::min(1.f, dt * 10.f);
  float target = steer2 * maxTilt * std::clamp(rigidVelocityMagnitude * 2.7f / 100.f, 0.f, 1.f);
  MotorRotation = MotorRotation + (target - MotorRotation) * std::min(1.f, dt * 5.f);
  if (bike) bike->MotorRotation = MotorRotation;
  engine::Vec3 e(0, 270, 180 - MotorRotation);
  if (mainBody) mainBody->transform().setLocalEulerAngles(e);
  if (mainRider) mainRider->transform().setLocalEulerAngles(e);
}

}  // namespace game
