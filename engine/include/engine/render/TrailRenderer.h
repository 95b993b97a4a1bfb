#pragma once
// A ribbon left behind a moving object: light trails behind the arena bikes,
// streaks behind thrown things. Each frame (LateUpdate, scaled time) it
// records the object's position and up direction once the object has moved
// more than `minVertexDistance` from the last recorded point, and forgets
// points older than `time` seconds. The ribbon runs from the object (head)
// through the recorded points to the oldest (tail); width and colour go from
// start (head) to end (tail) by the share of the ribbon's length.
//
// Alignment: View turns the ribbon to face the camera (a streak); Local
// spreads its width along each point's recorded up direction, so it stands
// like a wall behind an upright object, or lies along the ground when the
// object's up points sideways. The ribbon is centred on the recorded points.
//
// All of a trail is one dynamic mesh in world space, rebuilt only when a
// point was added or dropped, the head moved, a look field changed, or (View
// alignment) the camera moved. Trails cast no shadows. The default material
// draws the vertex colours alpha-blended and double-sided; for a glowing
// light trail use an additive one ("Materials/TrailGlow").
#include <deque>
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;

enum class TrailAlignment { View = 0, Local = 1 };

class TrailRenderer : public Behaviour {
 public:
  float time = 5.f;  // seconds a point lives
  float minVertexDistance = 0.1f;
  float startWidth = 1.f;
  float endWidth = 0.f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  TrailAlignment alignment = TrailAlignment::View;
  bool emitting = true;  // off: no new points; the old ones still expire
  MaterialRef trailMaterial;

  struct Point {
    Vec3 position;
    Vec3 up;
    double time;  // when it was recorded (Time::time())
  };

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // Forgets every point (after a teleport or a respawn).
  void Clear();
  void setEmitting(bool on) { emitting = on; }
  // Drops expired points and records the object where it is at `now`
  // (what LateUpdate does with Time::time()).
  void record(double now);
  // Recorded points, oldest first (the live head is not one of them).
  const std::deque<Point>& points() const { return points_; }
  int positionCount() const { return int(points_.size()); }

  // The ribbon as seen from `eye` (rebuilt only when something changed).
  // Two vertices a point, tail first; the pair's middle is the point.
  const std::shared_ptr<Mesh>& meshFor(const Vec3& eye);
  // How many times the mesh was rebuilt (for tests and benchmarks).
  int meshBuilds() const { return builds_; }
  std::shared_ptr<Material> materialForDrawing() const;

 private:
  void build(const Vec3& eye);
  std::deque<Point> points_;
  Vec3 head_{0};
  Vec3 headUp_{0, 1, 0};
  bool hasHead_ = false;  // the object sits away from the newest point
  bool dirty_ = true;
  std::shared_ptr<Mesh> mesh_;
  Vec3 builtEye_{0};
  struct Look {
    float startWidth, endWidth;
    Color startColor, endColor;
    TrailAlignment alignment;
    bool operator==(const Look&) const = default;
  } builtLook_{};
  int builds_ = 0;
};

}  // namespace engine
