#pragma once
// Settings shared by every vehicle of the running world: the world's up
// direction, which the roll-over assist measures against and which resets
// and flips stand vehicles along. It is (0, 1, 0) unless set, per world.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
namespace vehiclesim {

// The running world's up direction (unit length).
Vec3 worldUp();
// Sets it for the running world; a zero vector is ignored.
void setWorldUp(const Vec3& up);

// Puts its worldUpDir into effect whenever it is enabled (for scenes).
class GlobalControl : public Behaviour {
 public:
  GlobalControl() { frameCallbacks_ = false; }
  Vec3 worldUpDir{0, 1, 0};
  void OnEnable() override;
};

}  // namespace vehiclesim
}  // namespace engine
