// Registers the vehicle simulation's components for scene files, and its
// per-world settings.
#include <memory>

#include "Internal.h"
#include "engine/Registry.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehiclesim/GlobalControl.h"
#include "engine/vehiclesim/VehicleAssist.h"
#include "engine/vehiclesim/VehicleParent.h"
#include "engine/vehiclesim/VehicleWaypoint.h"

namespace engine::modules {

void register_vehiclesim() {
  using namespace vehiclesim;
  // SetAccel and the other setters are registered beside the input fields, so inputs can be
  // reached both as values and as calls by name.
  registerType<VehicleParent>("VehicleParent")
      .field("car", &VehicleParent::car)
      .field("brakeIsReverse", &VehicleParent::brakeIsReverse)
      .field("reverseSpeed", &VehicleParent::reverseSpeed)
      .field("reverseStrength", &VehicleParent::reverseStrength)
      .field("accelInput", &VehicleParent::accelInput)
      .field("brakeInput", &VehicleParent::brakeInput)
      .field("steerInput", &VehicleParent::steerInput)
      .field("ebrakeInput", &VehicleParent::ebrakeInput)
      .method("SetAccel", &VehicleParent::SetAccel)
      .method("SetBrake", &VehicleParent::SetBrake)
      .method("SetSteer", &VehicleParent::SetSteer)
      .method("SetEbrake", &VehicleParent::SetEbrake);
  // The two times run one after the other: the car must stay tipped for rollCheckTime to count as
  // rolled over, and only then does flipDelay start. rollUpDot is compared with the dot product of
  // the car's up and the world's up.
  registerType<VehicleAssist>("VehicleAssist")
      .field("vehicle", &VehicleAssist::vehicle)
      .field("rollUpDot", &VehicleAssist::rollUpDot)
      .field("rollCheckTime", &VehicleAssist::rollCheckTime)
      .field("rollMaxGroundedWheels", &VehicleAssist::rollMaxGroundedWheels)
      .field("autoFlip", &VehicleAssist::autoFlip)
      .field("flipDelay", &VehicleAssist::flipDelay)
      .field("flipLift", &VehicleAssist::flipLift)
      .method("Flip", &VehicleAssist::Flip);
  registerType<VehicleWaypoint>("VehicleWaypoint")
      .field("speed", &VehicleWaypoint::speed)
      .field("radius", &VehicleWaypoint::radius)
      .field("nextPoint", &VehicleWaypoint::nextPoint);
  registerType<VehicleWaypointChain>("VehicleWaypointChain")
      .field("loop", &VehicleWaypointChain::loop)
      .method("Relink", &VehicleWaypointChain::Relink);
  // Read in OnEnable, so a later change takes effect only when the component is enabled again.
  registerType<GlobalControl>("GlobalControl").field("worldUpDir", &GlobalControl::worldUpDir);
  // Supplies the settings object that worldUp() and setWorldUp() look up; in a world without it
  // the first returns plain y and the second does nothing.
  World::registerSystemFactory([](World& w) { return std::make_unique<vehiclesim::detail::VehicleSimSettings>(w); });
}

}  // namespace engine::modules
