#pragma once
// A headless physics world with a 1500 kg truck driven through the vehicle
// simulation's VehicleParent: a 2 × 1 × 4 body on four wheels, the front
// pair steered, the rear pair on the handbrake.
#include "engine/Transform.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TruckFixture.h"
#include "engine/vehicle/WheelCollider.h"
#include "engine/vehiclesim/GlobalControl.h"
#include "engine/vehiclesim/VehicleAssist.h"
#include "engine/vehiclesim/VehicleParent.h"
#include "engine/vehiclesim/VehicleWaypoint.h"

namespace vehiclesim_test {

using namespace engine;
using namespace engine::vehiclesim;

class VehicleTest : public physics_test::TruckWorldTest {
 protected:
  VehicleParent* truck(Vec3 pos, Vec3 euler = Vec3(0), bool handbrakeWheels = true) {
    GameObject* t = truckBody(pos, euler, handbrakeWheels);
    t->addComponent<CarController>();
    return t->addComponent<VehicleParent>();
  }
  static CarController* carOf(VehicleParent* v) { return v->carController(); }
  static Vec3 pos(VehicleParent* v) { return v->transform().position(); }
};

}  // namespace vehiclesim_test
