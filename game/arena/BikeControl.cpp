#include "arena/BikeControl.h"

#include <algorithm>
#include <cmath>

#include "arena/TrovikGamePlayUIManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena/TrovikScoreManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"

namespace game {

namespace {
float moveTowards(float v, float target, float maxDelta) {
  // Returning the target itself when it is within reach prevents overshoot and jitter around it.
  if (std::fabs(target - v) <= maxDelta) return target;
  return v + (target > v ? maxDelta : -maxDelta);
}
// The result runs from 0 up to 360, not from -180 to 180: -30 becomes 330. fmod keeps the sign of
// its input, hence the correction.
float wrap180(float deg) {
  deg = std::fmod(deg, 360.f);
  if (deg < 0) deg += 360.f;
  return deg;
}
}  // namespace

// The forward pedal wins over the back one. The lock replaces a pressed forward pedal with a
// gentle 0.1 and leaves braking or reversing alone.
float BikeControl::touchAccel(float fwd, float back, bool lock) {
  if (fwd == 0) return back;
  if (lock) return 0.1f;
  return fwd;
}

float BikeControl::uprightAngle(float angularSpeed, float stab, float spd) {
  // At rest (or nearly) the torque has nothing to correct and the division
  // would send an infinite angle to the physics.
  if (!(spd > 0.5f) || !std::isfinite(angularSpeed)) return 0.f;
  // 57.29578 converts radians to degrees. An angular speed of 1 with stab 0.5 at speed 10 gives
  // about 2.9 degrees, and the angle shrinks as speed grows.
  return angularSpeed * 57.29578f * stab / spd;
}

float BikeControl::steerShare(float v, float cornerAccel, float wheelBase, float maxAngle) {
  if (!(maxAngle > 0) || !(wheelBase > 0) || !(cornerAccel > 0)) return 1.f;
  // A turn of lock a has radius wheelBase / tan(a) and asks v^2 / r of the tyres.
  float v2 = v * v;
  if (v2 < 1e-3f) return 1.f;
  float a = std::atan(cornerAccel * wheelBase / v2) * 57.29578f;
  return std::clamp(a / maxAngle, 0.f, 1.f);
}

bool BikeControl::glanceHeading(const engine::Vec3& forward, const engine::Vec3& normal, float steerIn, engine::Vec3& out) {
  engine::Vec3 f(forward.x, 0, forward.z), n(normal.x, 0, normal.z);
  if (glm::length(f) < 1e-4f || glm::length(n) < 1e-4f) return false;
  f = glm::normalize(f);
  n = glm::normalize(n);
  float into = glm::dot(f, n);
  if (into > -0.05f) return false;  // along the face or away from it
  engine::Vec3 along = f - n * into;
  if (glm::length(along) < 0.15f) {
    // Head on: the side the rider steers to, else the right (+x is right of
    // +z; this is the right of a heading straight into the face).
    engine::Vec3 r = glm::normalize(engine::Vec3(-n.z, 0, n.x));
    out = steerIn < -0.1f ? -r : r;
    return true;
  }
  out = glm::normalize(along);
  return true;
}

engine::CarController* BikeControl::car() const { return getComponent<engine::CarController>(); }

void BikeControl::Awake() {
  if (!trovikPlayerScript) trovikPlayerScript = getComponent<TrovikPlayerScript>();
  if (bikeSetting.automaticGear) NeutralGear = false;
  if (mainBody) bikeSetting.MainBody = mainBody;
  bikeSetting.shiftCentre = shiftCentre;
  bikeSetting.airCentre = airCentre;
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

// With two or more wheels the first two must both touch the ground; with fewer, a single touching
// wheel is enough.
bool BikeControl::isGrounded() const {
  if (wheels.size() < 2) {
    for (auto& w : wheels)
      if (w && w->isGrounded()) return true;
    return false;
  }
  return wheels[1] && wheels[1]->isGrounded() && wheels[0] && wheels[0]->isGrounded();
}

void BikeControl::playSource(const engine::Ref<engine::Behaviour>& source) {
  // The cast yields null for an unset source or another kind of behaviour, so a missing sound is
  // skipped quietly.
  if (auto* a = dynamic_cast<engine::AudioSource*>(source.get())) a->play();
}

void BikeControl::readInput() {
  using engine::Input;
  if (!activeControl) {
    steer = accel = 0;
    brake = shift = false;
    return;
  }
  // A steering or throttle touch selects the touch path even in another control mode. Held brake
  // and nitro buttons do not, which is why the keyboard path below merges them in.
  bool touching = accelFwd != 0 || accelBack != 0 || steerLeft_ || steerRight_;
  if (controlMode == ControlMode::touch || touching) {
    steerAmount = (steerRight_ ? 1.f : 0.f) - (steerLeft_ ? 1.f : 0.f);
    accel = touchAccel(accelFwd, accelBack, speedlock);
    // The step is per call and not scaled by time: going from 0 to full steer takes 15 physics
    // steps.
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
  // The jump key, like the JUMP button, does nothing while the game is paused.
  TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance(world());
  if (activeControl && !(hud && hud->isPaused()) && engine::Input::getKeyDown("Space")) giveJump();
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
  // Roll back to upright (or onto the back when it lies past 90 degrees);
  // during a jump the bike flies level too (only the body pitches).
  bool pitchOff = isUnderJump && std::fabs(std::remainder(e.x, 360.f)) > 1e-3f;
  if (pitchOff || std::fabs(std::remainder(roll - flipRotate, 360.f)) > 1.f)
    transform().setEulerAngles(engine::Vec3(isUnderJump ? 0.f : e.x, e.y, flipRotate));
}

// Predicts where the up axis is heading from the present spin and pushes it back toward world up.
// Projecting onto the right axis limits the torque to pitch, so steering is not resisted. The push
// grows with the square of speed.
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
  // Backing up: in reverse the pedal reads forward, and the reverse gear
  // turns the drive round (driveThrottle), so S still backs the bike up.
  if (currentGear == 0 && speed < 100) accel = -accel;
}

void BikeControl::ShiftUp() {
  double now = engine::Time::timeSinceLevelLoad();
  if (now < shiftDelay) return;
  // The cast to int matters: with no gears the limit becomes -1 and the call returns, whereas
  // unsigned arithmetic would wrap to a huge number.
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
  // In manual mode the first shift down from gear 1 just sets neutral and keeps currentGear at 1;
  // the next one moves to gear 0 and clears neutral.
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
  // The wheels can still touch the ground in the first steps after take-off. FixedUpdate accepts
  // no landing until this half second has run out.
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
  capMotion();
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
    myRigidbody->setCenterOfMass(bikeSetting.airCentre);
    myRigidbody->setAngularDrag(1);
    myRigidbody->addForce(engine::Vec3(0, -airDownForce, 0));
  }
  if (!crash) uprightTorque();

  readInput();
  for (auto& l : bikeLights.brakeLights)
    if (l) l->intensity += ((accel < 0 || speed < 1) ? 8.f - l->intensity : -l->intensity) * 0.1f;
  runGearbox();
  motorRPM *= 0.95f;

  turnAtWalls();
  if (engine::CarController* c = car()) {
    float wheelBase = 0;
    if (wheels.size() >= 2 && wheels[0] && wheels[1])
      wheelBase = glm::length(wheels[0]->transform().position() - wheels[1]->transform().position());
    c->steerInput = steer * steerShare(speed / 2.7f, maxCornerAccel, wheelBase, c->maxSteerAngle);
    c->throttleInput = driveThrottle();
    c->brakeInput = brake ? 1.f : 0.f;
    c->canControl = activeControl;
  }
  capMotion();
  keepInsideArena();
}

void BikeControl::capMotion() {
  if (!myRigidbody || myRigidbody->isKinematic()) return;
  engine::Vec3 v = myRigidbody->velocity();
  bool changed = false;
  if (v.y > maxClimbSpeed) {
    v.y = maxClimbSpeed;
    changed = true;
  }
  float s = glm::length(v);
  if (s > maxRideSpeed) {
    v *= maxRideSpeed / s;
    changed = true;
  }
  if (changed) myRigidbody->setVelocity(v);
  engine::Vec3 w = myRigidbody->angularVelocity();
  float spin = glm::length(w);
  if (spin > maxSpin) myRigidbody->setAngularVelocity(w * (maxSpin / spin));
}

void BikeControl::keepInsideArena() {
  TrovikArenaManager* arena = TrovikArenaManager::instance(world());
  engine::Vec3 lo, hi;
  if (!arena || !arena->floorBounds(lo, hi)) return;
  engine::Vec3 p = transform().position();
  bool outside = p.x < lo.x - outsideMargin || p.x > hi.x + outsideMargin || p.z < lo.z - outsideMargin ||
                 p.z > hi.z + outsideMargin || p.y < hi.y - outsideMargin;
  if (!outside) return;
  ++putBack_;
  TrovikPlayerScript* rider = trovikPlayerScript.get();
  if (rider && !rider->isDead) {
    rider->relocatePlayer();
    return;
  }
  // A fallen rider's bike stops where the floor ends.
  p.x = std::clamp(p.x, lo.x, hi.x);
  p.z = std::clamp(p.z, lo.z, hi.z);
  p.y = std::max(p.y, hi.y + 0.5f);
  transform().setPosition(p);
  myRigidbody->setVelocity(engine::Vec3(0));
  myRigidbody->setAngularVelocity(engine::Vec3(0));
}

void BikeControl::OnCollisionEnter(const engine::Collision& collision) { noteContact(collision); }
void BikeControl::OnCollisionStay(const engine::Collision& collision) { noteContact(collision); }

void BikeControl::noteContact(const engine::Collision& collision) {
  // A hard knock is capped at once, before the next step can carry it.
  capMotion();
  // Walls and the sides of blocks, never the floor or a top the bike rides on.
  for (const engine::ContactPoint& c : collision.contacts) {
    if (std::fabs(c.normal.y) >= 0.6f) continue;
    engine::Vec3 n(c.normal.x, 0, c.normal.z);
    if (glm::length(n) < 1e-4f) continue;
    faces_.push_back({glm::normalize(n), collision.relativeVelocity});
  }
}

void BikeControl::turnAtWalls() {
  // Each step's faces once (the list keeps its room for the next step).
  struct ClearAfter {
    std::vector<Face>& list;
    ~ClearAfter() { list.clear(); }
  } clearAfter{faces_};
  const std::vector<Face>& faces = faces_;
  if (faces.empty() || crash || !activeControl || !myRigidbody || myRigidbody->isKinematic()) return;
  engine::Vec3 f = transform().forward();
  engine::Vec3 flatF = glm::normalize(engine::Vec3(f.x, 0, f.z) + engine::Vec3(1e-6f, 0, 0));
  // The faces touched, as one: their normals together; between two facing
  // walls, the one the bike heads into.
  engine::Vec3 sum(0), met(0);
  const Face* ahead = &faces.front();
  for (const Face& face : faces) {
    sum += face.normal;
    if (glm::length(face.met) > glm::length(met)) met = face.met;
    if (glm::dot(face.normal, flatF) < glm::dot(ahead->normal, flatF)) ahead = &face;
  }
  engine::Vec3 n = glm::length(sum) > 0.3f ? glm::normalize(sum) : ahead->normal;
  engine::Vec3 heading;
  if (!glanceHeading(f, n, steer, heading)) return;
  // In a corner the way along one face runs into the other: back out.
  for (const Face& face : faces)
    if (glm::dot(heading, face.normal) < -0.2f) {
      heading = n;
      break;
    }
  ++wallTurnSteps_;
  // Swing the heading toward the face at the turn rate.
  float yawNow = std::atan2(f.x, f.z) * 57.29578f;
  float yawTo = std::atan2(heading.x, heading.z) * 57.29578f;
  float dt = engine::Time::fixedDeltaTime();
  float turn = std::clamp(engine::math::deltaAngle(yawNow, yawTo), -wallTurnRate * dt, wallTurnRate * dt);
  transform().rotateAround(transform().position(), engine::Vec3(0, 1, 0), turn);
  engine::Vec3 w = myRigidbody->angularVelocity();
  myRigidbody->setAngularVelocity(engine::Vec3(0, w.y, 0));
  // Slide along the face instead of into it, keeping a share of the speed it
  // met the face with (the contact has already taken the part into the face).
  engine::Vec3 v = myRigidbody->velocity();
  engine::Vec3 flat(v.x, 0, v.z);
  float was = std::max(glm::length(flat), glm::length(engine::Vec3(met.x, 0, met.z)));
  float inward = glm::dot(flat, n);
  if (inward < 0) flat -= n * inward;
  float keep = std::max(glm::dot(flat, heading), was * wallKeepSpeed);
  // Under throttle it never sticks there, however slowly it came (a corner).
  if (accel > 0.1f) keep = std::max(keep, wallLeaveSpeed);
  flat = heading * keep;
  myRigidbody->setVelocity(engine::Vec3(flat.x, std::min(v.y, 0.f), flat.z));
}

void MotorCycleTilter::FixedUpdate() {
  if (bike) {
    steer = bike->steer;
    rigidVelocityMagnitude = bike->speed / 2.7f;
  }
  float dt = engine::Time::fixedDeltaTime();
  // Eases toward 30 times the steer input. Capping the factor at 1 stops a long time step from
  // overshooting.
  steer2 = steer2 + (steer * 30.f - steer2) * std::min(1.f, dt * 10.f);
  // Lean grows with speed up to 100 on the bike's scale: steer2 at 30, maxTilt 1 and speed 50 give
  // 15 degrees.
  float target = steer2 * maxTilt * std::clamp(rigidVelocityMagnitude * 2.7f / 100.f, 0.f, 1.f);
  MotorRotation = MotorRotation + (target - MotorRotation) * std::min(1.f, dt * 5.f);
  if (bike) bike->MotorRotation = MotorRotation;
  engine::Vec3 e(0, 270, 180 - MotorRotation);
  if (mainBody) mainBody->transform().setLocalEulerAngles(e);
  if (mainRider) mainRider->transform().setLocalEulerAngles(e);
}

}  // namespace game
