/*
 * Passes the bar's request for the next task on to the level sequencer.
 */
#include "tasks/ParkingBarLoaded.h"

#include "tasks/MissionLinks.h"

namespace game {

void ParkingBarLoaded::ChangeTask() { links::changeTask(*this); }

}  // namespace game
