#pragma once
// Roll-over assist for a VehicleParent: notices when the vehicle lies on its
// side or roof and, if asked, puts it back on its wheels after a while.
//
// The vehicle counts as rolled over once, for at least rollCheckTime seconds
// straight, its up axis has leaned so far from the world up that their dot
// product is under rollUpDot and at most rollMaxGroundedWheels wheels touch
// the ground. (A car that is merely tilted on two wheels, or airborne for a
// moment, does not count.)
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
namespace vehiclesim {

class VehicleParent;

class VehicleAssist : public Behaviour {
 public:
  // The vehicle watched; the one on this object when empty.
  Ref<VehicleParent> vehicle;
  float rollUpDot = 0.5f;
  float rollCheckTime = 0.5f;
  int rollMaxGroundedWheels = 1;
  // Flip back by itself once rolled over for flipDelay seconds.
  bool autoFlip = false;
  float flipDelay = 2.f;
  // How far the flip lifts the vehicle along the world up, metres.
  float flipLift = 1.f;

  bool rolledOver() const { return rolledOver_; }
  // Seconds since it counted as rolled over (0 while it does not).
  float rolledOverTime() const { return rolledOverTime_; }

  // Stands the vehicle on its wheels now: same heading, level, lifted by
  // flipLift, at rest.
  void Flip();

  void FixedUpdate() override;

 private:
  VehicleParent* target() const;
  float tippedTime_ = 0;
  float rolledOverTime_ = 0;
  bool rolledOver_ = false;
};

}  // namespace vehiclesim
}  // namespace engine
