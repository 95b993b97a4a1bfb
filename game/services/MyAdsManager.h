#pragma once
// Ad placements for scene buttons and screens.
#include "engine/Component.h"
#include "engine/WorldInstance.h"

namespace game {

class MyAdsManager : public engine::Behaviour {
 public:
  static inline engine::WorldInstance<MyAdsManager> instance;  // this world's

  void Awake() override;
  void LevelCompleteAd();
  void Delay();
  void showInterstial();
  void showSmartBanner();
  void hideSmartBanner();
  void showRectBAnner();
  void hideRectBAnner();
};

}  // namespace game
