#pragma once
// The splash: loads the game's data, shows a line of status text a second
// apart, then opens the main menu.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace game {

class Splash : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> timepassStrings;
  engine::Ref<engine::ui::Button> TapToStart;

  void Awake() override;
  void Start() override;
  engine::Routine LoadGame();
  void OnTapToStartClick();
  void StartCutSceneButton();
};

}  // namespace game
