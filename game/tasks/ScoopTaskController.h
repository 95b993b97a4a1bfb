#pragma once
// Scoop task: puts the scoop excavator at the task's start point, hides the
// drop-zone marker until the bucket is loaded and hands it to the bucket.
// Task children: 0 start point, 1 the pile site (its child 1 a marker hidden
// once the bucket is loaded), 2 the drop-zone marker.
#include "engine/Object.h"
#include "tasks/ParkingParentScript.h"

namespace game {

class ScoopTaskController : public ParkingParentScript {
 public:
  bool hasStartingPoint = true;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::GameObject> scoopTankTransform;
  engine::Ref<engine::GameObject> StoneParkingInDumper;
};

}  // namespace game
