/*
 * Places cameras and turns objects to face things. The orbit camera keeps yaw and pitch as its
 * real state: drag events only set a flag, the frame update adds the pointer motion to the two
 * angles, and the pose is then rebuilt from them. The helpers after it hold no angles of their own
 * and set their pose afresh on each call.
 */
#include "props/CameraControls.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"

namespace game {

using engine::Vec3;

// Folds by at most one turn, then clamps. With limits -20 and 80, 370 becomes 10 and stays, but
// 350 is not folded and clamps to 80, so the pitch passed in has to be signed.
float MouseOrbitScript::ClampAngle(float angle, float min, float max) {
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return std::clamp(angle, min, max);
}

void MouseOrbitScript::SetTarget(bool canDrag, engine::GameObject* t, Vec3 newOffset, float newDistance) {
  target = t;
  distance = newDistance;
  offset = newOffset;
  // Zero angles match the identity rotation set below, so the next apply() computes the same pose
  // and the camera does not jump.
  x = y = 0;
  canRotate = canDrag;
  rotation = engine::Quat(1, 0, 0, 0);
  position = Vec3(0, 0, -distance) + (t ? t->transform().position() : Vec3(0)) + offset;
  transform().setRotation(rotation);
  transform().setPosition(position);
}

void MouseOrbitScript::Start() {
  // Euler angles read back in [0, 360); the pitch is kept signed so that a
  // camera looking slightly up starts at, say, -10 and not at 350.
  Vec3 angles = transform().eulerAngles();
  // The axes cross over: the turn about the vertical is kept in x because horizontal drags feed
  // it, and the tilt in y.
  x = angles.y;
  y = angles.x > 180.f ? angles.x - 360.f : angles.x;
  if (eventTrigger) {
    dragListener_ = eventTrigger->addListener(engine::ui::TriggerType::Drag, [this](const auto&) { OnPointerDrag(); });
    endListener_ = eventTrigger->addListener(engine::ui::TriggerType::EndDrag, [this](const auto&) { OnEndDrag(); });
  }
  if (!cam) cam = getComponent<engine::Camera>();
  engine::Time::setTimeScale(1.f);
}

// The listeners capture this, so they have to be removed before the behaviour goes, or a later
// drag would call into a dead object.
void MouseOrbitScript::OnDestroy() {
  if (eventTrigger) {
    eventTrigger->removeListener(dragListener_);
    eventTrigger->removeListener(endListener_);
  }
}

void MouseOrbitScript::Update() {
  // The pointer axes are this frame's finger motion, so a drag turns the
  // camera by the distance dragged whatever the frame rate.
  if (isDrag && canRotate && target && target->activeInHierarchy()) {
    // At the default xSpeed of 250, one unit of the axis turns the camera 250 * 0.02 = 5 degrees.
    x += engine::Input::getAxis("Mouse X") * xSpeed * 0.02f;
    y -= engine::Input::getAxis("Mouse Y") * ySpeed * 0.02f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
  }
  // Runs without a drag too, so the camera keeps up with a moving target.
  if (target) apply();
}

// The arm of length distance is rotated, but offset is added afterwards in world axes. At distance
// 10, a yaw of 90 puts the camera 10 units to the -x side of the target.
void MouseOrbitScript::apply() {
  rotation = engine::math::fromEuler(Vec3(y, x, 0));
  position = rotation * Vec3(0, 0, -distance) + target->transform().position() + offset;
  transform().setRotation(rotation);
  transform().setPosition(position);
}

void CameraController::Update() { rotationInput = engine::Input::getAxis("MouseX"); }

void CameraController::LateUpdate() {
  if (player) transform().setPosition(player->transform().position() + offset);
}

void CanvasLookAt::Awake() {
  if (!canvas) canvas = getComponent<engine::ui::Canvas>();
}

void CanvasLookAt::LateUpdate() {
  // A world canvas is seen through its own camera, or the main one.
  engine::Camera* c = canvas && canvas->isWorldSpace() ? canvas->eventCamera() : nullptr;
  if (!c) return;
  // Points from the camera to the canvas, so the canvas looks the same way as the viewer and its
  // text is not mirrored.
  Vec3 away = transform().position() - c->transform().position();
  // With the camera practically on the canvas there is no direction to normalize, so the last
  // rotation stays.
  if (glm::length(away) < 1e-4f) return;
  transform().setRotation(engine::math::lookRotation(glm::normalize(away)));
}

void LookAtScript::Update() {
  if (target) transform().lookAt(target->transform().position());
}

void LookAtTwoDUI::FixedUpdate() {
  if (!player || !toLookAt) return;
  float a = engine::math::angle(player->transform().position(), toLookAt->transform().position());
  transform().setRotation(engine::math::fromEuler(Vec3(0, 0, a)));
}

void StayVertical::LateUpdate() { transform().setRotation(engine::Quat(1, 0, 0, 0)); }

}  // namespace game
