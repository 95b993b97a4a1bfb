/*
 * Keeps a camera with its target in one of three modes: fixed to it, trailing behind it with
 * smoothing, or orbiting it by yaw and pitch. LateUpdate() passes touch drags to orbit() and then
 * runs place(), which reads the target and writes this object's position and rotation. A new
 * target clears placed_ and a new followed part clears followPlaced_, so the next placement jumps
 * there and smoothing starts only after it. With no target the camera stays where it is.
 */
#include "engine/vehicle/VehicleCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
// Heading of a transform's level forward, in degrees (0 along +z).
float headingOf(const Transform& t) {
  Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * math::kRad2Deg;
}
}  // namespace

void VehicleCameraController::setTarget(GameObject* machine) {
  target = machine;
  placed_ = false;
  // A part of the machine left behind turns nothing any more.
  if (GameObject* part = orbitFollow.get(); part && (!machine || !part->transform().isChildOf(&machine->transform())))
    followInOrbit(nullptr, 0);
}

void VehicleCameraController::followInOrbit(GameObject* part, float relativeYaw) {
  orbitFollow = part;
  followPlaced_ = false;
  yaw = relativeYaw;
}

float VehicleCameraController::followHeading(float dt, bool immediate) {
  GameObject* part = orbitFollow.get();
  if (!part) return 0;
  float h = headingOf(part->transform());
  if (immediate || !followPlaced_) {
    followHeading_ = h;
  } else {
    // The exponential makes the smoothing independent of frame rate: two steps of dt/2 close the
    // same share of the gap as one of dt.
    float k = 1.f - std::exp(-orbitFollowSmoothing * dt);
    // The remainder takes the short way round: from 350 to a heading of 10 the gap is 20 degrees,
    // not -340. The stored heading may therefore pass 360.
    followHeading_ += std::remainder(h - followHeading_, 360.f) * k;
  }
  followPlaced_ = true;
  return followHeading_;
}

void VehicleCameraController::setMode(int newMode) {
  if (newMode < 0 || newMode > 2) {
    Log::error("Vehicle", gameObject()->name(), ": camera mode ", newMode, " does not exist (modes are 0, 1 and 2)");
    return;
  }
  if (newMode == 2 && mode != 2) {
    // Start the orbit from where the camera looks now.
    if (GameObject* t = target.get()) {
      Vec3 d = transform().position() - t->transform().position();
      if (glm::length(d) > 1e-3f) {
        // The view runs from the camera to the target, hence the negated offset: a camera 5 behind
        // along -z gets yaw 0. With a followed part, yaw is kept relative to its heading, because
        // place() adds that heading back.
        yaw = std::atan2(-d.x, -d.z) * math::kRad2Deg;
        if (GameObject* part = orbitFollow.get()) yaw -= headingOf(part->transform());
        pitch = std::clamp(std::asin(std::clamp(d.y / glm::length(d), -1.f, 1.f)) * math::kRad2Deg, minPitch, maxPitch);
      }
    }
  }
  mode = newMode;
}

void VehicleCameraController::orbit(float dx, float dy) {
  yaw += dx * orbitSpeed;
  pitch = std::clamp(pitch - dy * orbitSpeed, minPitch, maxPitch);
}

void VehicleCameraController::snap() {
  place(0, true);
}

void VehicleCameraController::LateUpdate() {
  if (mode == 2 && dragWithTouches && Input::touchCount() > 0) orbit(Input::getAxis("Mouse X"), Input::getAxis("Mouse Y"));
  place(Time::deltaTime(), !placed_);
}

void VehicleCameraController::place(float dt, bool immediate) {
  GameObject* t = target.get();
  if (!t) return;
  Transform& me = transform();
  Transform& tt = t->transform();
  Vec3 tp = tt.position();
  switch (mode) {
    case 0: {
      me.setPosition(tt.transformPoint(fixedOffset));
      me.setRotation(tt.rotation());
      break;
    }
    case 1: {
      Vec3 fwd = tt.forward();
      fwd.y = 0;
      // A target pointing straight up or down has no level heading, and normalizing a zero vector
      // would give NaN, so +z stands in.
      if (glm::length(fwd) < 1e-4f) fwd = Vec3(0, 0, 1);
      fwd = glm::normalize(fwd);
      Vec3 want = tp - fwd * distance + Vec3(0, height, 0);
      Vec3 look = tp + Vec3(0, lookHeight, 0);
      float kp = immediate ? 1.f : 1.f - std::exp(-positionSmoothing * dt);
      Vec3 pos = glm::mix(me.position(), want, kp);
      me.setPosition(pos);
      Vec3 dir = look - pos;
      if (glm::length(dir) > 1e-4f) {
        Quat wantRot = math::lookRotation(glm::normalize(dir));
        float kr = immediate ? 1.f : 1.f - std::exp(-rotationSmoothing * dt);
        me.setRotation(glm::slerp(me.rotation(), wantRot, kr));
      }
      break;
    }
    case 2: {
      float viewYaw = yaw;
      Vec3 ahead = tt.forward();
      if (orbitFollow.get()) {
        float h = followHeading(dt, immediate);
        viewYaw += h;
        // The look-ahead uses the same smoothed heading as the view, so both swing together when
        // the part turns.
        ahead = Vec3(std::sin(h * math::kDeg2Rad), 0, std::cos(h * math::kDeg2Rad));
      }
      Quat rot = math::fromEuler(Vec3(pitch, viewYaw, 0));
      Vec3 look = tp + Vec3(0, lookHeight, 0);
      if (orbitLookAhead != 0.f) {
        ahead.y = 0;
        if (glm::length(ahead) > 1e-4f) look += glm::normalize(ahead) * orbitLookAhead;
      }
      me.setPosition(look + rot * Vec3(0, 0, -orbitDistance));
      me.setRotation(rot);
      break;
    }
    default:
      return;
  }
  placed_ = true;
}

}  // namespace engine
