#pragma once
// The camera that follows the machine being driven. Modes:
//   0 fixed: rigidly at `fixedOffset` in the target's frame, looking along
//     its forward direction;
//   1 smooth follow: behind and above the target, trailing its heading;
//   2 orbit: around the target at `distance`, turned by dragging a finger
//     (or by orbit() from a touch area).
// Put it on the camera object; point it at any machine with setTarget.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class VehicleCameraController : public Behaviour {
 public:
  Ref<GameObject> target;
  int mode = 1;
  // Smooth follow.
  float distance = 8.f;
  float height = 3.f;
  float positionSmoothing = 6.f;  // 1/s
  float rotationSmoothing = 4.f;  // 1/s
  float lookHeight = 1.f;         // look at this much above the target
  // Fixed.
  Vec3 fixedOffset{0, 2.5f, -1.f};
  // Orbit: yaw and pitch in degrees; degrees per drag unit.
  float orbitDistance = 10.f;
  float yaw = 0;
  float pitch = 20;
  float minPitch = -10;
  float maxPitch = 80;
  float orbitSpeed = 5.f;
  // Orbit about a point this far ahead of the target along its level
  // forward (where an excavator's tool works), not its centre.
  float orbitLookAhead = 0.f;
  // Orbit about a part of the target that turns on it (a crane's swinging
  // upper): the view keeps its angle to the part as the part turns, and the
  // look-ahead runs along the part's heading. `yaw` is then relative to the
  // part. The view catches up with the part at `orbitFollowSmoothing` (1/s).
  Ref<GameObject> orbitFollow;
  float orbitFollowSmoothing = 8.f;
  bool dragWithTouches = true;

  void setTarget(GameObject* machine);
  void setMode(int newMode);
  // Orbits with `part` from now on (null: about the target alone), with the
  // view at `relativeYaw` degrees from the part's heading.
  void followInOrbit(GameObject* part, float relativeYaw);
  // Turns the orbit by a drag (x: yaw, y: pitch, in drag units).
  void orbit(float dx, float dy);
  // Puts the camera at its mode's place at once (after a target change).
  void snap();

  void LateUpdate() override;

 private:
  void place(float dt, bool immediate);
  // The followed part's heading as the view has caught up with it.
  float followHeading(float dt, bool immediate);
  bool placed_ = false;
  bool followPlaced_ = false;
  float followHeading_ = 0;
};

}  // namespace engine
