#pragma once
// A test panel for the banner placements.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class DemoAdsCaller : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> status;  // UI text

  void Awake() override;
  void ShowAdaptiveBanner();
  void HideAllBanners();
  void SetStatus(std::string str);
};

}  // namespace game
