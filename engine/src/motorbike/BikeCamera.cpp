#include "engine/motorbike/BikeCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/motorbike/RiderAnimation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace engine::motorbike {

namespace {

// Share of the remaining gap closed in dt at `rate` per second. The same for
// one long frame as for many short ones, which keeps the camera's path
// independent of the frame rate.
float ease(float rate, float dt) {
  return 1.f - std::exp(-std::max(rate, 0.f) * std::max(dt, 0.f));
}

// Heading in degrees of a direction in the ground plane (0 along +z, 90 along +x);
// false when it points (nearly) straight up or down.
bool headingOf(const Vec3& d, float& out) {
  if (d.x * d.x + d.z * d.z < 1e-6f) return false;
  out = std::atan2(d.x, d.z) * math::kRad2Deg;
  return true;
}

Vec3 behind(float yawDegrees) {
  float r = yawDegrees * math::kDeg2Rad;
  return -Vec3(std::sin(r), 0, std::cos(r));
}

// `dir` turned up toward the sky by `degrees` (at most to 85 degrees of elevation).
Vec3 raised(const Vec3& dir, float degrees) {
  if (degrees <= 0) return dir;
  Vec3 flat(dir.x, 0, dir.z);
  float h = glm::length(flat);
  if (h < 1e-4f) return dir;
  float e = std::min(std::atan2(dir.y, h) + degrees * math::kDeg2Rad, 85.f * math::kDeg2Rad);
  return flat / h * std::cos(e) + Vec3(0, std::sin(e), 0);
}

bool inTree(const GameObject* g, const GameObject* root) {
  return g && root && (g == root || g->transform().isChildOf(&root->transform()));
}

}  // namespace

Camera* BikeCamera::camera() const {
  if (cam) return cam.get();
  return getComponent<Camera>();
}

void BikeCamera::Awake() {
  if (!cam) cam = getComponent<Camera>();
}

void BikeCamera::setTarget(GameObject* bike) {
  target = bike;
  acquire();
}

void BikeCamera::acquire() {
  GameObject* t = target.get();
  acquired_ = t;
  placed_ = false;
  if (!t) return;
  if (!bikeScript || bikeScript->gameObject() != t) {
    bikeScript = dynamic_cast<Behaviour*>(t->getComponent(bikeScriptType));
  }
  if (!rider || !inTree(rider->gameObject(), t)) rider = t->getComponentInChildren<RiderAnimation>(true);
}

const BikeCameraView& BikeCamera::currentView() const {
  static const BikeCameraView kFallback;
  if (views.empty()) return kFallback;
  return views[size_t(std::clamp(view, 0, int(views.size()) - 1))];
}

void BikeCamera::NextView() {
  if (views.empty()) return;
  view = (std::clamp(view, 0, int(views.size()) - 1) + 1) % int(views.size());
}

void BikeCamera::setView(int index) {
  if (index < 0 || index >= int(views.size())) {
    Log::error("Motorbike", gameObject()->name(), ": bike camera view ", index, " does not exist (", views.size(),
               " views)");
    return;
  }
  view = index;
}

bool BikeCamera::followingSlowMo() const {
  if (!slowMoToFollow || !slowMoToFollow->activeInHierarchy()) return false;
  GameObject* t = target.get();
  if (!t || !t->activeInHierarchy()) return true;
  RiderAnimation* r = rider.get();
  return !r || r->isDead();
}

float BikeCamera::wantedDistance() const {
  return std::sqrt(distance_ * distance_ + (height_ - lookHeight_) * (height_ - lookHeight_));
}

bool BikeCamera::ignoredByWalls(const GameObject* g) const {
  // Only what stands still hides the bike: the bike itself, its rider, loose
  // parts and other riders move through the view and never pull the camera in.
  return inTree(g, target.get()) || inTree(g, slowMoToFollow.get());
}

bool BikeCamera::grazesWall(const Vec3& p) const {
  for (Collider* c : Physics::overlapSphere(p, wallPadding, obstacleMask.bits, QueryTriggerInteraction::Ignore)) {
    Rigidbody* body = c->attachedRigidbody();
    if (body && !body->isKinematic()) continue;
    if (!ignoredByWalls(c->gameObject())) return true;
  }
  return false;
}

float BikeCamera::clearDistance(const Vec3& look, const Vec3& dir, float wanted) const {
  if (wanted <= 1e-4f) return wanted;
  const float closest = std::min(minDistance, wanted);
  float reach = wanted + wallPadding;
  float clear = wanted;
  for (const RaycastHit& hit : Physics::raycastAll(look, dir, reach, obstacleMask.bits, QueryTriggerInteraction::Ignore)) {
    if (!hit.collider) continue;
    Rigidbody* body = hit.collider->attachedRigidbody();
    if (body && !body->isKinematic()) continue;
    if (ignoredByWalls(hit.collider->gameObject())) continue;
    clear = std::clamp(hit.distance - wallPadding, closest, wanted);
    break;
  }
  // A wall running alongside the ray (the camera sliding along it) is not
  // hit by it; keep the camera off its face too.
  while (clear > closest && grazesWall(look + dir * clear)) clear = std::max(closest, clear - wallPadding);
  return clear;
}

void BikeCamera::snap() {
  if (acquired_.get() != target.get() || !acquired_) acquire();
  chase(0, true);
}

void BikeCamera::LateUpdate() {
  if (acquired_.get() != target.get()) acquire();
  float dt = Time::deltaTime();
  if (followingSlowMo()) {
    drift(dt);
    placed_ = false;  // back on the bike later: swing in from wherever the camera is
    return;
  }
  if (target) chase(dt, false);
}

void BikeCamera::chase(float dt, bool immediate) {
  GameObject* t = target.get();
  if (!t) return;
  Transform& me = transform();
  Transform& tt = t->transform();
  const Vec3 tp = tt.position();
  const BikeCameraView& v = currentView();

  float heading = yaw_;
  headingOf(tt.forward(), heading);

  if (immediate) {
    yaw_ = heading;
    baseY_ = tp.y;
    distance_ = v.distance;
    height_ = v.height;
    lookHeight_ = v.lookHeight;
    if (Camera* c = camera()) c->fieldOfView = v.fieldOfView;
    shown_ = -1;
  } else if (!placed_) {
    // Start from where the camera is now and ease into the view from there.
    Vec3 d = me.position() - tp;
    float h = std::sqrt(d.x * d.x + d.z * d.z);
    if (!headingOf(-d, yaw_)) yaw_ = heading;
    baseY_ = tp.y;
    distance_ = h;
    height_ = d.y;
    lookHeight_ = v.lookHeight;
    shown_ = -1;
  }

  const float kHead = ease(headingRate, dt);
  const float kHeight = ease(heightRate, dt);
  const float kView = ease(distanceRate, dt);
  yaw_ = math::lerpAngle(yaw_, heading, kHead);
  baseY_ = math::lerp(baseY_, tp.y, kHeight);
  distance_ = math::lerp(distance_, v.distance, kView);
  height_ = math::lerp(height_, v.height, kView);
  lookHeight_ = math::lerp(lookHeight_, v.lookHeight, kView);
  if (Camera* c = camera(); c && !immediate) c->fieldOfView = math::lerp(c->fieldOfView, v.fieldOfView, kView);

  const Vec3 look = tp + Vec3(0, lookHeight_, 0);
  const Vec3 want = Vec3(tp.x, baseY_ + height_, tp.z) + behind(yaw_) * distance_;
  Vec3 offset = want - look;
  float len = glm::length(offset);
  Vec3 dir = len > 1e-4f ? offset / len : behind(yaw_);
  if (keepClear > 0) {
    // The least lift that keeps the camera clear of walls at keepClear; the
    // camera rises to it at once and settles back down slowly.
    float need = std::min(keepClear, len);
    float wanted = 0;
    if (clearDistance(look, dir, len) < need - 1e-3f) {
      float best = -1;
      wanted = maxLift;
      for (float a = 5.f; a <= maxLift + 1e-3f; a += 5.f) {
        float c = clearDistance(look, raised(dir, a), len);
        if (c >= need - 1e-3f) {
          wanted = a;
          break;
        }
        if (c > best) best = c, wanted = a;
      }
    }
    if (immediate || wanted > lift_) lift_ = wanted;
    else lift_ = math::lerp(lift_, wanted, ease(liftRate, dt));
    dir = raised(dir, lift_);
  } else {
    lift_ = 0;
  }
  float clear = clearDistance(look, dir, len);
  // A wall pulls the camera in at once; it eases back out once the view clears.
  if (shown_ < 0 || clear < shown_) shown_ = clear;
  else shown_ = math::lerp(shown_, clear, ease(returnRate, dt));
  shown_ = std::min(shown_, clear);

  Vec3 pos = look + dir * shown_;
  me.setPosition(pos);
  Vec3 toLook = look - pos;
  if (glm::length(toLook) > 1e-4f) me.setRotation(math::lookRotation(glm::normalize(toLook)));
  placed_ = true;
}

void BikeCamera::drift(float dt) {
  GameObject* f = slowMoToFollow.get();
  if (!f) return;
  Transform& me = transform();
  const Vec3 fp = f->transform().position();
  Vec3 away = me.position() - fp;
  away.y = 0;
  Vec3 dir = glm::length(away) > 1e-3f ? glm::normalize(away) : behind(yaw_);
  Vec3 want = fp + dir * slowMoDistance + Vec3(0, slowMoHeight, 0);
  Vec3 pos = glm::mix(me.position(), want, ease(slowMoRate, dt));
  // Never behind a wall from the point it watches.
  Vec3 off = pos - fp;
  float len = glm::length(off);
  if (len > 1e-4f) {
    float clear = clearDistance(fp, off / len, len);
    if (clear < len) pos = fp + off / len * clear;
  }
  me.setPosition(pos);
  Vec3 toPoint = fp - pos;
  if (glm::length(toPoint) > 1e-4f)
    me.setRotation(glm::slerp(me.rotation(), math::lookRotation(glm::normalize(toPoint)), ease(slowMoLookRate, dt)));
  headingOf(-toPoint, yaw_);
}

}  // namespace engine::motorbike
