#pragma once
// Base of every task target that the machine's guidance arrow points at: when
// enabled it becomes the arrow's target, when disabled it lets go of the arrow
// if the arrow still points at it. Subclasses that override OnEnable or
// OnDisable call these first.
#include "engine/Component.h"

namespace game {

class PlayerArrowScript;

class ParkingParentScript : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The guidance arrow among the children of the current machine, or null.
  PlayerArrowScript* currentArrow() const;
};

// Clears the target of the current machine's guidance arrow.
void clearCurrentArrowTarget(const engine::Component& from);

}  // namespace game
