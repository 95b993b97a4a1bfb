// The task rules' link to the mission and machine components of a world.
#include "engine/World.h"
#include "tasks/MissionLinks.h"

namespace game::links {

std::unique_ptr<MissionLink> makeMissionLink(engine::World&) { return std::make_unique<MissionLink>(); }

}  // namespace game::links
