/*
 * Turns task kinds into names and finds a kind again by searching an object's name for them.
 */
#include "missions/MissionTypes.h"

#include "engine/World.h"

namespace game {

const char* taskName(Task t) {
  switch (t) {
    case Task::Scoop: return "Scoop";
    case Task::Drilling: return "Drilling";
    case Task::Cutter: return "Cutter";
    case Task::Claw: return "Claw";
    case Task::DumperMove: return "DumperMove";
    case Task::TankMove: return "TankMove";
    case Task::none: return "none";
  }
  return "none";
}

Task taskFromObjectName(std::string_view objectName) {
  // The loop includes none, so an object name containing "none" yields Task::none instead of the
  // Scoop fallback.
  for (int k = 0; k <= static_cast<int>(Task::none); ++k) {
    Task t = static_cast<Task>(k);
    if (objectName.find(taskName(t)) != std::string_view::npos) return t;
  }
  return Task::Scoop;
}

}  // namespace game
