#pragma once
// The chase camera of a light bike. Put it on the camera object (next to its
// Camera) and point `target` at the bike:
//  - it sits behind and above the bike, swinging round to the bike's heading
//    and easing its height, distance and field of view toward the current
//    view; every ease is an exponential decay over scaled time, so the camera
//    takes the same path at 30 and at 144 frames a second;
//  - views are switchable (the HUD's camera button calls NextView): chase
//    near, chase far and a low cinematic one by default;
//  - a wall or prop between the bike and the camera pulls the camera in
//    front of it at once; it eases back out when the view clears. With
//    `keepClear` set, a wall that would bring it that close rises the camera
//    over the wall instead, so it never ends up inside the bike;
//  - `slowMoToFollow` is the point it watches once the rider is down (the
//    rider's head after a crash): while the bike's rider lives the camera
//    keeps chasing the bike; once the rider has fallen (or the bike is gone)
//    it drifts slowly after that point and keeps it in view.
// `bikeScript` is the bike's controller, found on the target by type name
// when not set: while it is set the camera "has a bike".
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/physics/LayerSet.h"

namespace engine {
class Camera;
}

namespace engine::motorbike {

class RiderAnimation;

// One camera placement relative to the bike.
struct BikeCameraView {
  float distance = 6.f;     // behind the bike, horizontally
  float height = 2.f;       // above the bike's origin
  float lookHeight = 1.f;   // the camera looks at this point above the bike
  float fieldOfView = 60.f; // degrees, vertical
};

class BikeCamera : public Behaviour {
 public:
  // ---- links ----
  Ref<GameObject> target;          // the bike
  Ref<GameObject> slowMoToFollow;  // watched once the rider is down
  Ref<Behaviour> bikeScript;       // the bike's controller
  // Type of the bike's controller, looked up on the target when bikeScript is empty.
  std::string bikeScriptType = "BikeControl";
  // The bike's rider; found below the target when empty.
  Ref<RiderAnimation> rider;
  // The camera it drives; the one on this object when empty.
  Ref<Camera> cam;

  // ---- views ----
  std::vector<BikeCameraView> views{
      {5.5f, 2.0f, 1.0f, 60.f},   // chase near
      {9.5f, 3.6f, 1.2f, 60.f},   // chase far
      {3.2f, 0.55f, 0.9f, 70.f},  // low, cinematic
  };
  int view = 0;

  // ---- smoothing, 1/s: the share of the remaining gap closed grows as 1 - e^(-rate t) ----
  float headingRate = 4.f;   // swinging round behind the bike
  float heightRate = 5.f;    // following the bike up and down
  float distanceRate = 3.f;  // moving to a new view's distance and field of view
  float returnRate = 2.f;    // easing back out after a wall no longer blocks the view

  // ---- after the crash ----
  float slowMoDistance = 5.f;
  float slowMoHeight = 2.5f;
  float slowMoRate = 1.f;       // position
  float slowMoLookRate = 2.5f;  // turning to keep the point in view

  // ---- walls ----
  LayerSet obstacleMask;  // what the camera keeps out of
  float wallPadding = 0.25f;  // kept between the camera and a wall it was pulled in front of
  float minDistance = 0.6f;   // closest to the look point it is pulled
  // Closer to the look point than this (metres), a wall lifts the camera over
  // itself rather than pulling it in: up to `maxLift` degrees above the
  // view's own angle, settling back at `liftRate` (1/s) once the wall is
  // passed. 0: walls only pull the camera in.
  float keepClear = 0.f;
  float maxLift = 70.f;
  float liftRate = 3.f;

  // The camera that name tags and markers face.
  Camera* camera() const;
  // The bike's controller as the game's type (nullptr when it is another type or unset).
  template <class T>
  T* bike() const {
    return dynamic_cast<T*>(bikeScript.get());
  }
  bool hasBike() const { return bikeScript.get() != nullptr; }

  void setTarget(GameObject* bike);
  void setSlowMoToFollow(GameObject* point) { slowMoToFollow = point; }
  // The HUD's camera button: the next view, round the list.
  void NextView();
  void setView(int index);
  const BikeCameraView& currentView() const;
  // Jumps to the resting place of the current view (after a teleport).
  void snap();
  // True while the camera is watching `slowMoToFollow` instead of the bike.
  bool followingSlowMo() const;
  // How far from the look point the camera wants to be (the view, eased), and
  // how far it is after walls.
  float wantedDistance() const;
  float shownDistance() const { return shown_; }
  // Degrees the camera is lifted over a wall just now.
  float lift() const { return lift_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  void acquire();
  void chase(float dt, bool immediate);
  void drift(float dt);
  // Shortens a camera placement that a wall hides from `look`; returns the
  // distance from `look` along the ray that is clear.
  float clearDistance(const Vec3& look, const Vec3& dir, float wanted) const;
  bool ignoredByWalls(const GameObject* g) const;
  // True when a wall lies within wallPadding of `p`.
  bool grazesWall(const Vec3& p) const;

  Ref<GameObject> acquired_;  // the target the state below belongs to
  bool placed_ = false;
  float yaw_ = 0;       // degrees, camera heading round the bike
  float baseY_ = 0;     // smoothed height of the bike
  float distance_ = 0;  // smoothed wanted distance (view changes)
  float shown_ = 0;     // distance actually used after walls
  float lookHeight_ = 1.f;
  float height_ = 2.f;
  float lift_ = 0;      // degrees lifted over a wall
};

}  // namespace engine::motorbike

namespace engine {
// A view in scene files: {"distance": 6, "height": 2, "lookHeight": 1, "fieldOfView": 60};
// missing keys keep their defaults.
template <>
struct FieldCodec<motorbike::BikeCameraView> {
  static bool read(motorbike::BikeCameraView& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const motorbike::BikeCameraView& v);
  static const char* name() { return "bike camera view"; }
};
}  // namespace engine
