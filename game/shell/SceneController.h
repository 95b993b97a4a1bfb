#pragma once
// Carries the chosen level and the steering mode from the menus into the
// gameplay scene, and changes scenes by build index. The first scene
// controller to wake lives until the end; copies in later scenes remove
// their own object.
#include "engine/Component.h"
#include "engine/WorldInstance.h"

namespace game {

enum class SteeringMode { Wheel = 0, Buttons = 1, Tilt = 2 };

class SceneController : public engine::Behaviour {
 public:
  static inline engine::WorldInstance<SceneController> instance;  // this world's
  static inline engine::WorldValue<int, struct SceneNumberTag> SceneNumber;

  int currentLevel = 2;
  int CurrentSteeringMode = static_cast<int>(SteeringMode::Wheel);

  void Awake() override { MakeSingleton(); }
  void MakeSingleton();

  // These use only SceneNumber and the loaded scene's index, so they work
  // without an instance.
  static void NextScene();
  static void PreviousScene();
  static void GotoMainMenu();
};

}  // namespace game
