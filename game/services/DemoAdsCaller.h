#pragma once
// A test panel for the banner placements.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class DemoAdsCaller : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> status;

  void Awake() override;
  void ShowAdaptiveBanner();
  void HideAllBanners();
  void SetStatus(std::string str);
};

}  // namespace game
