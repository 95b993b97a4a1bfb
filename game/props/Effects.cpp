/*
 * Measures and shows the frame rate, lays tyre marks, leaves a trail of box colliders and replays
 * pop-up effects. The frame rate is counted in the frame update and turned into text by a
 * coroutine that clears the counts each interval. Tyre marks and trail segments both carry the
 * previous point forward, as an index or a position, to join the next one to it. Pop-ups are
 * grouped once on waking, and playing them only looks the groups up.
 */
#include "props/Effects.h"

#include <cmath>
#include <cstdio>

#include "arena/TrailAndColliderScript.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Skidmarks.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/WheelCollider.h"

namespace game {

using engine::Vec3;

// ---- DebugHUD ----

bool DebugHUD::available() {
#ifdef EXCAVATOR_RELEASE_BUILD
  return false;
#else
  return true;
#endif
}

// Where the display is not available a request to show it ends as hidden, so shown() reports what
// is really on show.
void DebugHUD::setShown(bool show) {
  shown_ = show && available();
  if (debugHUD) debugHUD->setActive(shown_);
}

void DebugHUD::Start() {
  if (!available()) {
    // Hides a display the scene left active; disabling the behaviour and returning then keeps the
    // saved setting and the refresh loop out of play.
    setShown(false);
    setEnabled(false);
    return;
  }
  setShown(engine::Prefs::getInt(settingKey, 0) != 0);
  startCoroutine(refresh());
}

void DebugHUD::Update() {
  if (!toggleKey.empty() && engine::Input::getKeyDown(toggleKey)) {
    setShown(!shown_);
    engine::Prefs::setInt(settingKey, shown_ ? 1 : 0);
  }
  // Real frame time, so the rate reads right on paused and frozen screens.
  ++frames;
  duration += engine::Time::unscaledDeltaTime();
}

engine::Routine DebugHUD::refresh() {
  for (;;) {
    co_await engine::WaitForSecondsRealtime{updateInterval};
    // No time has passed (a stalled clock): nothing to show.
    if (duration > 0) {
      float fps = static_cast<float>(frames) / duration;
      // showing_ starts at -1, so the first reading differs by at least 1 and is written.
      if (std::fabs(fps - showing_) >= 0.01f) {
        showing_ = fps;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f FPS", static_cast<double>(fps));
        if (text) text->setText(buf);
      }
    }
    // Cleared even when the text did not change, so each reading covers its own interval only: 30
    // frames in 0.5 seconds give 60.
    frames = 0;
    duration = 0;
  }
}

// ---- WheelSkidmarks ----

void WheelSkidmarks::Start() {
  if (!wheel_col) wheel_col = getComponent<engine::WheelCollider>();
  if (!skidCaller) skidCaller = transform().root()->gameObject();
  if (!skidmarks) skidmarks = engine::Skidmarks::find();
  if (!skidmarks) engine::Log::warning("Props", "No skidmarks object found. Skidmarks will not be drawn");
}

void WheelSkidmarks::FixedUpdate() {
  if (!wheel_col) return;
  engine::WheelHit hit;
  if (!wheel_col->getGroundHit(hit)) {
    makeSkidMarks = false;
    // -1 means there is no mark to join. Without this, a wheel that lands again would draw a strip
    // across the gap it flew over.
    lastSkidmark = -1;
    return;
  }
  makeSkidMarks = std::fabs(hit.sidewaysSlip) > startSlipValue || std::fabs(hit.forwardSlip) > forwardSlipValue;
  CustomUpdate(hit);
}

void WheelSkidmarks::CustomUpdate(const engine::WheelHit& wheelHit) {
  if (!makeSkidMarks || !skidmarks) {
    lastSkidmark = -1;
    return;
  }
  Vec3 velocity(0);
  if (skidCaller)
    if (auto* body = skidCaller->getComponent<engine::Rigidbody>()) velocity = body->velocity();
  // Shifts the mark by one step of the vehicle's motion: at 20 units a second and a step of 0.02
  // seconds it lies 0.4 units ahead of the contact point.
  Vec3 at = wheelHit.point + velocity * engine::Time::deltaTime();
  float side = std::fabs(wheelHit.sidewaysSlip);
  // A sideways slide marks as strongly as it slips, 0.3 for a slip of 0.3. A pure spin or lock
  // gets a fixed strength, 0.75 / 1.5 = 0.5 by default, however hard the wheel slips.
  float intensity = side > startSlipValue ? side : std::fabs(forwardSlipValue) / 1.5f;
  // The returned index goes in again at the next step, which links the marks into one strip.
  lastSkidmark = skidmarks->AddSkidMark(at, wheelHit.normal, intensity, lastSkidmark);
}

// ---- Waypoint markers ----

void Waypoint::Start() {
  // Only the renderer is switched off; the object keeps its place in the scene for code that uses
  // its position.
  if (auto* r = getComponent<engine::MeshRenderer>()) r->setEnabled(false);
}

void WeaponSystemWaypointManager::Start() {
  Waypoints.clear();
  for (Waypoint* w : engine::GameObject::findObjectsOfType<Waypoint>()) Waypoints.emplace_back(w);
}

// ---- UnbreakableCollider ----

void UnbreakableCollider::Start() { startCoroutine(dots()); }

engine::Routine UnbreakableCollider::dots() {
  for (;;) {
    MakeADot();
    // A resolution of zero or less falls back to 0.1, as the loop must not run without a real
    // wait.
    co_await engine::WaitForSeconds{colliderResolution > 0 ? colliderResolution : 0.1f};
  }
}

void UnbreakableCollider::MakeADot() {
  // A third of a unit along the object's own up axis, so the dot leans with the object.
  Vec3 dot = transform().position() + transform().up() / 3.f;
  if (lastPointExists) {
    Vec3 span = dot - lastDotPosition;
    float length = glm::length(span);
    // A dot where the last one was (the object stood still) joins nothing.
    if (length > 1e-4f) {
      engine::GameObject* seg = engine::GameObject::create("Trail Collider");
      seg->setTag("TrailCollider");
      // The box sits at the midpoint and is long in z, the axis lookRotation aims along the span.
      // Dots at z = 0 and z = 2 give a box centred at z = 1 and 2 long.
      seg->transform().setPosition((dot + lastDotPosition) * 0.5f);
      seg->transform().setRotation(engine::math::lookRotation(span / length));
      seg->addComponent<engine::BoxCollider>()->setSize(Vec3(0.1f, 0.1f, length));
      seg->addComponent<TrailCollider>()->destroyAfter = colliderKillTime;
      // Segments go once their time is up, rather than piling up at ten a
      // second for as long as the object lives.
      engine::destroy(seg, colliderKillTime);
    }
  }
  lastDotPosition = dot;
  lastPointExists = true;
}

// ---- GamePops ----

std::string GamePops::groupOf(const std::string& name) {
  // "coin_1" and "coin_2" both fall into the group "coin".
  size_t cut = name.find('_');
  return cut == std::string::npos ? name : name.substr(0, cut);
}

void GamePops::Awake() {
  gamePopsDictionary.clear();
  if (!popsParent) return;
  for (engine::Transform* child : popsParent->transform().children()) {
    engine::GameObject* g = child->gameObject();
    // Playing a pop means restarting its tweens, so a child without one is left out of the groups.
    if (!g->getComponent<engine::TweenAnimation>()) continue;
    gamePopsDictionary[groupOf(g->name())].emplace_back(g);
  }
}

void GamePops::PlayEveryPop(std::string key) {
  auto it = gamePopsDictionary.find(key);
  // Looked up with find, since operator[] would add an empty group for an unknown key.
  if (it == gamePopsDictionary.end()) return;
  for (int i = 0; i < static_cast<int>(it->second.size()); ++i) PlaySomeRandomPopForKey(key, false, i);
}

void GamePops::PlaySomeRandomPopForKey(const std::string& key, bool random, int index) {
  auto it = gamePopsDictionary.find(key);
  if (it == gamePopsDictionary.end() || it->second.empty()) return;
  auto& group = it->second;
  int i = random ? engine::Random::range(0, static_cast<int>(group.size())) : index;
  // Guards the index handed in by a caller; one out of range plays nothing.
  if (i < 0 || i >= static_cast<int>(group.size())) return;
  engine::GameObject* pop = group[static_cast<size_t>(i)].get();
  if (!pop) return;
  pop->setActive(true);
  // A pop shown before plays again from its start.
  for (auto* anim : pop->getComponents<engine::TweenAnimation>()) anim->restart();
}

}  // namespace game
