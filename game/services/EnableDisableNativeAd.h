#pragma once
// Mirrors the visibility of the panel it sits on onto a native-ad object.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class EnableDisableNativeAd : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> enableDisableNativeAd;
  bool isAuto = true;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
