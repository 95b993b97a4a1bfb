#pragma once
// On the progress bar: when the bar is full it asks the sequencer for the
// next task.
#include "engine/Component.h"

namespace game {

class ParkingBarLoaded : public engine::Behaviour {
 public:
  void ChangeTask();
};

}  // namespace game
