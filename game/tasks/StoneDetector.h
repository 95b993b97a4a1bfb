#pragma once
// On a pile of loose stones: a stone dragged out of the pile's trigger loses
// its body and rides in the bucket, at one of the bucket's stone points.
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class ScoopController;

class StoneDetector : public engine::Behaviour {
 public:
  engine::Ref<ScoopController> _scoopController;

  void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace game
