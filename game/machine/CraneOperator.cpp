/*
 * Turns the slider values into joint angles. OnEnable builds the list of operations this machine
 * has, and Update runs them in order; most hand their object, slider and limits to joint, which
 * calls Rotate. Rotate keeps each joint within its limits and, during a contact, refuses to push
 * further the same way. The contact flag comes from noteContact and FixedUpdate, and holding a
 * slider freezes the body through sliderPressed.
 */
#include "machine/CraneOperator.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "machine/EventManagerVuxel.h"
#include "shell/SoundManagerExcavator.h"

namespace game {

namespace {
float wrap360(float a) {
  // fmod keeps the sign of its input, so -30 stays -30 and needs the extra turn to become 330.
  float r = std::fmod(a, 360.f);
  if (r < 0) r += 360.f;
  return r;
}
}  // namespace

std::optional<float> CraneOperator::nextAngle(float angle360, float a, float speed, float min, float max) {
  float n = a * speed + angle360;
  // Limits are signed while the incoming angle runs from 0 to 360. From 350 with a step of 2, 352
  // becomes -8 and can be compared with a minimum such as -10.
  if (n > 180) n -= 360;
  if (n >= min && n <= max) return n;
  return std::nullopt;
}

bool CraneOperator::Rotate(engine::GameObject* jointObject, float a, int& previousDirection, bool& directionChanged,
                           float min, float max, float speed, int axis, bool isCollision, float frames) {
  // Without a contact the flag is cleared every call, so a reversal counts only if it happens
  // during the contact. It then stays set until the contact ends, which lets the player back the
  // joint out.
  if (!isCollision) directionChanged = false;
  if (a != 0) {
    int d = a < 0 ? 1 : 2;
    if (d != previousDirection) directionChanged = true;
    previousDirection = d;
  }
  // Tested after the direction is recorded, so a blocked joint still notices the slider being
  // pulled the other way.
  if (isCollision && !directionChanged) return false;
  if (!jointObject || a == 0 || !(frames > 0)) return false;
  engine::Vec3 e = jointObject->transform().localEulerAngles();
  // Axis 1, 2 or 3 means x, y or z; other values are pulled to the nearest of these.
  int i = std::clamp(axis, 1, 3) - 1;
  // `frames` 60 fps steps, each checked against the limits, so a long frame
  // goes exactly as far as those frames would have and never past a limit.
  // Off 60 fps a step that would pass a limit stops on it instead: steps of
  // another size would otherwise leave the joint short of where 60 fps
  // frames take it (from 0 they land on 70 exactly). At 60 fps the refusal
  // stands as it is.
  bool moved = false;
  // A frame worth 2.5 steps is run as 1, 1 and 0.5.
  for (float left = frames; left > 1e-4f; left -= 1.f) {
    float part = std::min(1.f, left);
    float from = wrap360(e[i]);
    auto n = nextAngle(from, a * part, speed, min, max);
    if (!n && frames != 1.f) {
      // Only a joint inside its range and not yet on the limit ahead is moved onto it: from 69
      // with a step of 2 and a maximum of 70 it lands on 70. One already there stays refused, so
      // no movement is reported.
      float signedFrom = from > 180 ? from - 360 : from;
      if (signedFrom >= min && signedFrom <= max && signedFrom != (a * speed > 0 ? max : min))
        n = a * speed > 0 ? max : min;
    }
    if (!n) break;
    e[i] = *n;
    moved = true;
  }
  if (moved) jointObject->transform().setLocalEulerAngles(e);
  return moved;
}

void CraneOperator::OnEnable() {
  if (auto* hub = engine::GameObject::findWithTag("GameController")) eventManager = hub->getComponent<EventManagerVuxel>();
  // Both lists are rebuilt at each enable; without clearing, a second enable would run every joint
  // twice per frame.
  craneControllerDelegate.clear();
  names_.clear();
  auto add = [&](const char* name, void (CraneOperator::*op)()) {
    craneControllerDelegate.push_back([this, op] { (this->*op)(); });
    names_.push_back(name);
  };
  add("RotateBody", &CraneOperator::RotateBody);
  add("RotateElevate", &CraneOperator::RotateElevate);
  add("RotateBend", &CraneOperator::RotateBend);
  if (hasScoop) add("RotateScoop", &CraneOperator::RotateScoop);
  if (hasClaw) {
    add("RotateClaw", &CraneOperator::RotateClaw);
    add("OperateGrapple", &CraneOperator::OperateGrapple);
  }
  if (hasDrilling) add("RotateDrill", &CraneOperator::RotateDrill);
  if (hasCutter) add("RotateCutter", &CraneOperator::RotateCutter);
}

void CraneOperator::FixedUpdate() {
  // The flag says whether a part above the tracks touched something in the
  // last physics step; the contact callbacks of this step raise it again.
  isCollision = touchedThisStep_;
  touchedThisStep_ = false;
}

void CraneOperator::noteContact(const engine::Collision& c) {
  for (auto& p : c.contacts)
    if (p.thisCollider && p.thisCollider->gameObject() != gameObject() && !p.thisCollider->isTrigger()) {
      touchedThisStep_ = true;
      // Raised at once as well, so a frame drawn before the next FixedUpdate already sees the
      // contact.
      isCollision = true;
      return;
    }
}

// The hydraulics sound while the player holds a slider, i.e. while the boom
// works and the body stands frozen.
void CraneOperator::soundHydraulics(bool on) {
  // Update calls this every frame; only a change reaches the sound manager.
  if (on == craneSounding_) return;
  craneSounding_ = on;
  if (auto* s = SoundManagerExcavator::instance.get()) s->PlayCraneOperateSound(on);
}

// Update no longer runs once disabled, so a sound started by a held slider has to be stopped here.
void CraneOperator::OnDisable() { soundHydraulics(false); }

void CraneOperator::Update() {
  if (auto* body = getComponent<engine::Rigidbody>())
    body->setConstraints(shouldRigidbodyFreeze ? engine::FreezeAll : engine::None);
  soundHydraulics(shouldRigidbodyFreeze && engine::Time::timeScale() != 0);
  if (engine::Time::timeScale() == 0) return;
  // Set before the operations run, because joint passes it on to Rotate.
  frames_ = engine::Time::referenceFrames();
  for (auto& op : craneControllerDelegate) op();
}

// Joints are tried every frame, so a missing one would otherwise fill the log.
void CraneOperator::warnOnce(const char* what) {
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
  warned_.push_back(what);
  engine::Log::warning("Machine", gameObject()->name(), ": the ", what, " joint has no object or slider; skipped");
}

bool CraneOperator::joint(const char* what, engine::GameObject* object, engine::ui::Slider* slider, int& prev,
                          bool& changed, float min, float max, float speed, int axis) {
  if (!object || !slider) {
    warnOnce(what);
    return false;
  }
  // The slider value scales the speed: at 0 the joint holds still, and its sign picks the
  // direction.
  return Rotate(object, slider->value(), prev, changed, min, max, speed, axis, isCollision, frames_);
}

void CraneOperator::RotateBody() {
  joint("body", RotatingBodyObject.get(), RotatingBodyUI.get(), previousBodyRotateDirection, hasBodyRotateDirectionChanged,
        minBodyRotation, maxBodyRotation, rotationBodySpeed, 2);
}
void CraneOperator::RotateElevate() {
  joint("boom", RotatingElevateObject.get(), RotatingElevateUI.get(), previousElevateRotateDirection,
        hasElevateRotateDirectionChanged, minElevateRotation, maxElevateRotation, rotationElevateSpeed, 1);
}
void CraneOperator::RotateBend() {
  joint("stick", RotatingBendObject.get(), RotatingBendUI.get(), previousBendRotateDirection, hasBendRotateDirectionChanged,
        minBendRotation, maxBendRotation, rotationBendSpeed, 1);
}
void CraneOperator::RotateScoop() {
  if (auto* bucket = RotatingScoopObject.get()) {
    // Uses the bucket's angle before this frame's turn, and is reported every frame even if the
    // slider is at rest.
    bool canCarry = canCarryAt(wrap360(bucket->transform().localEulerAngles().x));
    if (eventManager)
      eventManager->canCarrySandEvent(canCarry);
    else
      warnOnce("event hub (GameController) of the bucket");
  }
  joint("bucket", RotatingScoopObject.get(), RotatingScoopUI.get(), previousScoopRotateDirection,
        hasScoopRotateDirectionChanged, minScoopRotation, maxScoopRotation, rotationScoopSpeed, 1);
}
void CraneOperator::RotateClaw() {
  if (auto* pulley = GrapplePulleyHolderObject.get()) {
    engine::Vec3 e = pulley->transform().eulerAngles();
    // Set in world space each frame, so the tilt of the boom above it does not carry over to the
    // pulley.
    pulley->transform().setEulerAngles(engine::Vec3(-90, e.y, e.z));
  }
  joint("claw", RotatingClawObject.get(), RotatingClawUI.get(), previousClawRotateDirection, hasClawRotateDirectionChanged,
        minClawRotation, maxClawRotation, rotationClawSpeed, 1);
}
void CraneOperator::OperateGrapple() {
  joint("grapple front jaw", GrappleFrontTeeth.get(), operatingGrappleUI.get(), previousGrappleRotateDirection,
        hasGrappleRotateDirectionChanged, minGrappleRotation, maxGrappleRotation, operatingGrappleSpeed, 1);
  // The negated speed makes the jaws turn opposite ways from one slider. They share the direction
  // state: the front jaw's call records a reversal, and the flag it sets lets the back jaw follow
  // during a contact.
  joint("grapple back jaw", GrappleBackTeeth.get(), operatingGrappleUI.get(), previousGrappleRotateDirection,
        hasGrappleRotateDirectionChanged, minGrappleRotation, maxGrappleRotation, -operatingGrappleSpeed, 1);
}
void CraneOperator::RotateDrill() {
  joint("drill", RotatingDrillObject.get(), RotatingDrillUI.get(), previousDrillRotateDirection,
        hasDrillRotateDirectionChanged, minDrillRotation, maxDrillRotation, rotationDrillSpeed, 1);
}
void CraneOperator::RotateCutter() {
  joint("cutter", RotatingCutterObject.get(), RotatingCutterUI.get(), previousCutterRotateDirection,
        hasCutterRotateDirectionChanged, minCutterRotation, maxCutterRotation, rotationCutterSpeed, 1);
}

void CraneOperator::sliderPressed(engine::ui::Slider* slider, bool isPressed) {
  if (isPressed) {
    shouldRigidbodyFreeze = true;
  } else {
    // Returning the slider to 0 stops the joint; otherwise it would keep turning at the last value
    // after release.
    if (slider) slider->setValue(0);
    shouldRigidbodyFreeze = false;
  }
}

}  // namespace game
