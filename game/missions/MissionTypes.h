#pragma once
// Shared types of a mission: the task kinds, the mission screens and the task
// list of the active mission.
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {
class World;
}

namespace game {

// Kind of a mission task; `none` ends a mission's task list.
enum class Task { Scoop = 0, Drilling = 1, Cutter = 2, Claw = 3, DumperMove = 4, TankMove = 5, none = 6 };

// The modal screens of a mission. Value 7 is not used.
enum class ScreenName {
  PauseScreen = 0,
  LevelCompleteScreen = 1,
  LastLevelCompleteScreen = 2,
  RateUsScreen = 3,
  InstructionsScreen = 4,
  TimesUpScreen = 5,
  RewardedVideoScreen = 6,
  none = 8
};

const char* taskName(Task t);
// The first kind, in enumeration order, whose name occurs in `objectName`
// (case-sensitive); Scoop when none does.
Task taskFromObjectName(std::string_view objectName);

// The active mission's task list, in playing order, ended by one `none`.
struct Level {
  std::vector<Task> m_Tasks;
  std::vector<engine::Ref<engine::GameObject>> m_TaskObjects;
  int currentTaskNo = -1;

  bool areAllTasksComplete() const {
    return !m_Tasks.empty() && currentTaskNo >= 0 && currentTaskNo < static_cast<int>(m_Tasks.size()) &&
           m_Tasks[currentTaskNo] == Task::none;
  }
};

}  // namespace game
