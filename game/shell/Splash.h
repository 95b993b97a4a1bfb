#pragma once
// The splash: loads the game's data, shows a line of status text a second
// apart, then opens the main menu.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace game {

class Splash : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> timepassStrings;  // UI text
  engine::Ref<engine::GameObject> TapToStart;       // UI button

  void Awake() override;
  void Start() override;
  engine::Routine LoadGame();
  void OnTapToStartClick();
  void StartCutSceneButton();
};

}  // namespace game
