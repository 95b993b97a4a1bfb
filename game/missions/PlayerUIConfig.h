#pragma once
// A machine's crane controls: enabling it shows the machine's boom sliders
// and buttons and points the mission camera at the machine; disabling it
// hides them (the camera keeps its target).
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class PlayerUIConfig : public engine::Behaviour {
 public:
  PlayerUIConfig() { frameCallbacks_ = false; }
  std::vector<engine::Ref<engine::GameObject>> UIParent;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
