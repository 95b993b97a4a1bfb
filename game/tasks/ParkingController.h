#pragma once
// A checkpoint on the way: a machine reaching it makes it disappear and
// raises `eventOnTrigger`, once.
#include "engine/Event.h"
#include "tasks/ParkingParentScript.h"

namespace game {

class ParkingController : public ParkingParentScript {
 public:
  engine::SceneEvent eventOnTrigger;

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  bool reached_ = false;
};

}  // namespace game
