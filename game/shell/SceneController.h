#pragma once
// Carries the chosen level and the steering mode from the menus into the
// gameplay scene, and changes scenes by build index. The first scene
// controller to wake lives until the end; copies in later scenes remove
// their own object.
#include <filesystem>
#include <string>

#include "engine/Component.h"
#include "engine/World.h"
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

  // The --level check: a whole mission number from 1 to the number of
  // missions in the gameplay scene (the children of its LevelsController).
  static std::string checkLevelOption(const std::string& value, const engine::EngineConfig& config);
  // Missions in the content's gameplay scene, or 0 when it has none.
  static int missionCount(const std::filesystem::path& contentDir);
};

}  // namespace game
