#pragma once
// Fires scene events as a promotion panel is shown and hidden.
#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

class CrossPromotionEnableDisable : public engine::Behaviour {
 public:
  engine::SceneEvent onEnableEvent;
  engine::SceneEvent onDisableEvent;

  void OnEnable() override { onEnableEvent.invoke(); }
  void Start() override { onEnableEvent.invoke(); }
  void OnDisable() override { onDisableEvent.invoke(); }
};

}  // namespace game
