#pragma once
// The claw's drop zone: the claw excavator entering it releases the log it
// carries (at once, or `waitTimeBeforeParking` seconds later) and shows the
// progress bar, once.
#include "engine/Event.h"
#include "engine/Object.h"
#include "tasks/ParkingParentScript.h"

namespace game {

class ClawController;

class ClawTreeParking : public ParkingParentScript {
 public:
  bool invokeEventBeforeParkingComplete = false;
  float waitTimeBeforeParking = 5.f;
  engine::SceneEvent eventBeforeParkingComplete;
  engine::SceneEvent eventOnParkingComplete;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void ParkingComplete();

  bool completed() const { return completed_; }

 private:
  engine::Ref<ClawController> m_clawController;
  bool entered_ = false;
  bool completed_ = false;
};

}  // namespace game
