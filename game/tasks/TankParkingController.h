#pragma once
// The zone a TankMove task drives to: a machine entering it shows the
// progress bar and raises `eventOnParkingComplete`, once per machine.
#include "engine/Event.h"
#include "tasks/ParkingParentScript.h"
#include "tasks/TaskHelpers.h"

namespace game {

class TankParkingController : public ParkingParentScript {
 public:
  engine::SceneEvent eventOnParkingComplete;

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  tasks::MachineSet answered_;
};

}  // namespace game
