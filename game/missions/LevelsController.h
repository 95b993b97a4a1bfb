#pragma once
// The level sequencer of the gameplay scene. Its children are the missions
// (child i is level i + 1); a mission's children are its task objects, in
// playing order, authored inactive. It activates the chosen mission, runs
// one task object at a time and, after the last, records the progress and
// opens the end screen.
//
// Task controllers finish their task with ChangeTask() (through the parking
// bar's ParkingBarLoaded or a ChangeTaskCallerScript). A ChangeTask() after
// the mission is complete is ignored, so the end screens stay as they are.
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "missions/MissionTypes.h"

namespace game {

class Timer;

class LevelsController : public engine::Behaviour {
 public:
  // The first sequencer that woke in `world`, or null.
  static inline engine::WorldInstance<LevelsController> instance;

  int currentLevel = 2;
  // The driving-input component (game/machine's VehicleInputController);
  // kept as a behaviour so this module needs nothing from the machines.
  engine::Ref<engine::Behaviour> m_VehicleInputController;
  Level m_level;
  std::vector<float> bestTime;  // budget in seconds; element N - 1 is level N
  bool shouldShowLevelCompleteStars = false;
  engine::Ref<Timer> _timerScript;

  int totalLevels() const;
  // The budget of `level`, or 0 when the scene gives none.
  float budgetOf(int level) const;

  void Awake() override;
  void Start() override;

  void ActivateLevel();
  void SetTasks(engine::GameObject* currentLevelObject);
  void ChangeTask();
  void RateUs();
};

// Finishes the running task from a scene event (a button, an animation event).
class ChangeTaskCallerScript : public engine::Behaviour {
 public:
  void ChangeTask();
};

// On the parking bar: the bar's fill animation calls ChangeTask() when full.
// The sequencer disables it at each change of task, so a late animation
// event cannot finish the next task too.
class ParkingBarLoaded : public engine::Behaviour {
 public:
  ParkingBarLoaded() { frameCallbacks_ = false; }
  void ChangeTask();
};

}  // namespace game
