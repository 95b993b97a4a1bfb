#pragma once
// The three tool tasks: break a rock with the drilling excavator, fell a tree
// with the cutter, carry a log with the claw to its drop zone. Task child 0
// is the machine's start point; for the claw, child 2 is the drop zone.
#include "engine/Component.h"
#include "engine/Object.h"
#include "tasks/ParkingParentScript.h"

namespace game {

class ClawTreeParking;

class DrillingTaskController : public engine::Behaviour {
 public:
  bool hasStartingPoint = true;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::GameObject> drillingTankTransform;
};

class CutterTaskController : public ParkingParentScript {
 public:
  bool hasStartingPoint = true;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::GameObject> cutterTankTransform;
};

class ClawTaskController : public engine::Behaviour {
 public:
  bool hasStartingPoint = true;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::GameObject> clawTankTransform;
  engine::Ref<ClawTreeParking> ClawTreeParking_;
};

}  // namespace game
