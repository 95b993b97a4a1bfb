#pragma once
// The loading screen between the menu and a mission: three status lines two
// seconds apart, then the gameplay scene loads in the background.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

namespace game {

class SplashScreen : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> timepassStrings;
  float waitBeforeNextScene = 4.f;

  void Start() override;
  engine::Routine LoadSequence();
  // The background load once started (tests watch it).
  std::shared_ptr<engine::AsyncOperation> loading;
};

}  // namespace game
