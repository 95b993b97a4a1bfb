#pragma once
// A headless physics world with the test truck: 1500 kg, a 2 × 1 × 4 body on
// four wheels, the front pair steered, the rear pair on the handbrake. Tests
// put the controller they exercise on it.
#include "engine/physics/PhysicsFixture.h"
#include "engine/vehicle/WheelCollider.h"

namespace physics_test {

class TruckWorldTest : public PhysicsWorldTest {
 protected:
  engine::GameObject* truckBody(engine::Vec3 pos, engine::Vec3 euler = engine::Vec3(0), bool handbrakeWheels = true) {
    using namespace engine;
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
    return t;
  }
};

}  // namespace physics_test
