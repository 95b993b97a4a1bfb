// Registers the motorbike package's component types for scene files.
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/anim/Animator.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/motorbike/RiderAnimation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace engine {

// Does not reset `out` first: keys missing from the JSON leave the values it came in with, so a
// view may list just the fields it changes.
bool FieldCodec<motorbike::BikeCameraView>::read(motorbike::BikeCameraView& out, const Json& j, LoadContext& ctx,
                                                 std::string& err) {
  if (!j.is_object()) {
    err = "expected an object with distance, height, lookHeight and fieldOfView";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Maps the key to the member it fills, so one read and one error path serve all four floats. A
    // null slot means the key is unknown.
    float* slot = it.key() == "distance"      ? &out.distance
                  : it.key() == "height"      ? &out.height
                  : it.key() == "lookHeight"  ? &out.lookHeight
                  : it.key() == "fieldOfView" ? &out.fieldOfView
                                              : nullptr;
    if (!slot) {
      err = "unknown key '" + it.key() + "' (distance, height, lookHeight, fieldOfView)";
      return false;
    }
    // Reads straight into the member, so when a later key fails, the earlier ones have already
    // been changed.
    if (!FieldCodec<float>::read(*slot, it.value(), ctx, err)) {
      err = it.key() + ": " + err;
      return false;
    }
  }
  return true;
}

// Writes all four values under the same keys that read() accepts. A field added to the view needs
// an entry in both functions, or a saved scene will lose it or fail to load.
Json FieldCodec<motorbike::BikeCameraView>::write(const motorbike::BikeCameraView& v) {
  return Json{{"distance", v.distance}, {"height", v.height}, {"lookHeight", v.lookHeight}, {"fieldOfView", v.fieldOfView}};
}

namespace modules {

// The strings are the names used in scene files, apart from the C++ identifiers: renaming a member
// is harmless to existing scenes, changing its string is not.
void register_motorbike() {
  using namespace motorbike;
  // Several methods are exposed under capitalised names, such as SetView for setView. SetView logs
  // an error and keeps the current view when the index is out of range, while NextView wraps
  // around to the first. A changed `target` field is also noticed without SetTarget, since
  // LateUpdate compares it with the one last acquired.
  registerType<BikeCamera>("BikeCamera")
      .field("target", &BikeCamera::target)
      .field("slowMoToFollow", &BikeCamera::slowMoToFollow)
      .field("bikeScript", &BikeCamera::bikeScript)
      .field("bikeScriptType", &BikeCamera::bikeScriptType)
      .field("rider", &BikeCamera::rider)
      .field("cam", &BikeCamera::cam)
      .field("views", &BikeCamera::views)
      .field("view", &BikeCamera::view)
      .field("headingRate", &BikeCamera::headingRate)
      .field("heightRate", &BikeCamera::heightRate)
      .field("distanceRate", &BikeCamera::distanceRate)
      .field("returnRate", &BikeCamera::returnRate)
      .field("slowMoDistance", &BikeCamera::slowMoDistance)
      .field("slowMoHeight", &BikeCamera::slowMoHeight)
      .field("slowMoRate", &BikeCamera::slowMoRate)
      .field("slowMoLookRate", &BikeCamera::slowMoLookRate)
      .field("obstacleMask", &BikeCamera::obstacleMask)
      .field("wallPadding", &BikeCamera::wallPadding)
      .field("minDistance", &BikeCamera::minDistance)
      .field("keepClear", &BikeCamera::keepClear)
      .field("maxLift", &BikeCamera::maxLift)
      .field("liftRate", &BikeCamera::liftRate)
      .method("NextView", &BikeCamera::NextView)
      .method("SetView", &BikeCamera::setView)
      .method("SetTarget", &BikeCamera::setTarget)
      .method("SetSlowMoToFollow", &BikeCamera::setSlowMoToFollow)
      .method("Snap", &BikeCamera::snap);
  // BikeCamera works with this type: when its `rider` is unset or outside the target's tree, it
  // looks for a RiderAnimation among the target's children, then asks it whether the rider is dead
  // before following the slow-motion object.
  registerType<RiderAnimation>("RiderAnimation")
      .field("riderBody", &RiderAnimation::riderBody)
      .field("bodyParts", &RiderAnimation::bodyParts)
      .field("bikeBody", &RiderAnimation::bikeBody)
      .field("animator", &RiderAnimation::animator)
      .field("fallState", &RiderAnimation::fallState)
      .field("rideState", &RiderAnimation::rideState)
      .field("partMass", &RiderAnimation::partMass)
      .field("partSize", &RiderAnimation::partSize)
      .field("tumble", &RiderAnimation::tumble)
      .field("throwUp", &RiderAnimation::throwUp)
      .field("partDrag", &RiderAnimation::partDrag)
      .field("partAngularDrag", &RiderAnimation::partAngularDrag)
      .field("ragdollLayer", &RiderAnimation::ragdollLayer)
      .method("makeDie", &RiderAnimation::makeDie)
      .method("reset", &RiderAnimation::reset);
}

}  // namespace modules
}  // namespace engine
