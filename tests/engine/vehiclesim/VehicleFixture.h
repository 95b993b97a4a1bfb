#pragma once
// A headless physics world with a 1500 kg truck driven through the vehicle
// simulation's VehicleParent: a 2 × 1 × 4 body on four wheels, the front
// pair steered, the rear pair on the handbrake.
#include "engine/Transform.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"
#include "engine/vehiclesim/GlobalControl.h"
#include "engine/vehiclesim/VehicleAssist.h"
#include "engine/vehiclesim/VehicleParent.h"
#include "engine/vehiclesim/VehicleWaypoint.h"

namespace vehiclesim_test {

using namespace engine;
using namespace engine::vehiclesim;

class VehicleTest : public physics_test::PhysicsWorldTest {
 protected:
  VehicleParent* truck(Vec3 pos, Vec3 euler = Vec3(0), bool handbrakeWheels = true) {
    GameObject* t = GameObject::create("Truck");
    t->transform().setPosition(pos);
    t->transform().setEulerAngles(euler);
    auto* r = t->addComponent<Rigidbody>();
    r->setMass(1500);
    GameObject* bodyBox = box("Body", Vec3(0), Vec3(2, 1, 4), 0, t);
    bodyBox->transform().setLocalPosition(Vec3(0, 0.6f, 0));
    r->setCenterOfMass(Vec3(0, 0.2f, 0));
    struct W {
      const char* name;
      Vec3 at;
      bool front;
    };
    for (W w : {W{"FL", Vec3(-1, 0, 1.4f), true}, W{"FR", Vec3(1, 0, 1.4f), true}, W{"RL", Vec3(-1, 0, -1.4f), false},
                W{"RR", Vec3(1, 0, -1.4f), false}}) {
      GameObject* wg = GameObject::create(w.name, t);
      wg->transform().setLocalPosition(w.at);
      auto* wc = wg->addComponent<WheelCollider>();
      wc->steer = w.front;
      wc->handbrake = handbrakeWheels && !w.front;
    }
    t->addComponent<CarController>();
    return t->addComponent<VehicleParent>();
  }
  static CarController* carOf(VehicleParent* v) { return v->carController(); }
  static Vec3 pos(VehicleParent* v) { return v->transform().position(); }
};

}  // namespace vehiclesim_test
