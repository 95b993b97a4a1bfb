#pragma once
// A simple rider for the player's bike in arena tests and benchmarks: it
// holds the keys a player would (the Horizontal and Vertical axes) to ride
// along the nav mesh's path to a target, and backs out when it is stuck.
#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"

namespace testing_support {

class ArenaAutopilot {
 public:
  // Turn away from other riders' trails ahead.
  bool avoidTrails = true;
  // One frame of riding toward `target`; `dt` is the frame's game time and
  // `speed` the bike's speed in m/s.
  void drive(engine::Transform& bike, const engine::Vec3& target, float dt, float speed) {
    using engine::Vec3;
    replanIn_ -= dt;
    if (replanIn_ <= 0 || glm::length(target - lastTarget_) > 2.f) {
      replanIn_ = 0.5f;
      lastTarget_ = target;
      engine::NavMeshPath path;
      if (engine::NavMesh::calculatePath(bike.position(), target, path) && path.corners.size() >= 2)
        corners_ = path.corners;
      else
        corners_ = {bike.position(), target};
      next_ = 1;
    }
    while (next_ + 1 < corners_.size() && glm::length(flat(corners_[next_] - bike.position())) < 3.f) ++next_;
    Vec3 aim = next_ < corners_.size() ? corners_[next_] : target;
    Vec3 to = flat(aim - bike.position());
    Vec3 f = flat(bike.forward());
    if (glm::length(to) < 1e-3f || glm::length(f) < 1e-3f) return;
    to = glm::normalize(to);
    f = glm::normalize(f);
    float cross = f.z * to.x - f.x * to.z;  // > 0: aim lies to the right
    float dot = glm::dot(f, to);
    float h = std::clamp(cross * 2.5f, -1.f, 1.f);
    if (dot < 0) h = cross >= 0 ? 1.f : -1.f;
    // Stuck against something: back out turning the other way.
    stuckFor_ = speed < 1.f && backing_ <= 0 ? stuckFor_ + dt : 0;
    if (stuckFor_ > 1.f) {
      backing_ = 1.2f;
      stuckFor_ = 0;
    }
    float v = dot < 0.3f ? 0.6f : 1.f;
    // Light trails of other riders ahead: turn to the side that is clear.
    if (avoidMask_ == 0) avoidMask_ = engine::Layers::getMask({"EnemyTrailCollider"});
    auto blocked = [&](float yawDeg) {
      Vec3 dir = glm::angleAxis(glm::radians(yawDeg), Vec3(0, 1, 0)) * f;
      return engine::Physics::raycast(bike.position() + Vec3(0, 0.8f, 0), dir, nullptr, 9.f, avoidMask_);
    };
    if (avoidTrails && (blocked(0) || blocked(-12) || blocked(12))) {
      bool leftClear = !blocked(-40), rightClear = !blocked(40);
      h = rightClear ? 1.f : leftClear ? -1.f : h;
      v = 0.7f;
    }
    if (backing_ > 0) {
      backing_ -= dt;
      v = -1.f;
      h = -h;
    }
    engine::Input::setAxisOverride("Horizontal", h);
    engine::Input::setAxisOverride("Vertical", v);
  }
  static void release() {
    engine::Input::clearAxisOverride("Horizontal");
    engine::Input::clearAxisOverride("Vertical");
  }

 private:
  static engine::Vec3 flat(engine::Vec3 v) {
    v.y = 0;
    return v;
  }
  std::vector<engine::Vec3> corners_;
  size_t next_ = 1;
  engine::Vec3 lastTarget_{1e9f};
  float replanIn_ = 0;
  float stuckFor_ = 0;
  float backing_ = 0;
  engine::LayerMask avoidMask_ = 0;
};

}  // namespace testing_support
