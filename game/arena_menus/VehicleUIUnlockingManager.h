#pragma once
// The notice after a match that experience has made a bike available.
#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

class VehicleUIUnlockingManager : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> bikeNameText;
  engine::Ref<engine::ui::Image> BikeImage;

  static inline engine::WorldInstance<VehicleUIUnlockingManager> instance;
  void Awake() override;
  void OnDestroy() override;
  // True when a bike has just been made available (the popup should show).
  bool UnlockThisVehicle();
};

}  // namespace game
