#pragma once
// The truck's unloading zone: the truck standing in it (speed under about
// 0.45 units per second) shows the progress bar; the zone then goes.
#include "engine/Component.h"

namespace game {

class DumperParking : public engine::Behaviour {
 public:
  static constexpr float kMaxSquaredSpeed = 0.2f;

  void OnTriggerStay(engine::Collider* other) override;

 private:
  bool fired_ = false;
};

}  // namespace game
