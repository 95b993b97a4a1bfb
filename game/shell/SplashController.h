#pragma once
// A timed forwarder: moves on to the next scene in build order 3 s after start.
#include "engine/Component.h"

namespace game {

class SplashController : public engine::Behaviour {
 public:
  void Start() override;
  void gotoNextScene();
};

}  // namespace game
