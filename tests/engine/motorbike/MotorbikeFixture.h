#pragma once
// Shared by the motorbike tests: a headless physics world (PhysicsWorldTest),
// a stand-in bike controller that holds the bike at a steady speed, and a
// bike with a rider of loose-fitting boxes, capsules and spheres.
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/motorbike/RiderAnimation.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"

namespace motorbike_test {

using namespace engine;
using namespace engine::motorbike;

// The game's bike controller as far as these tests need one: it drives the
// bike straight ahead at `speed` until told to stop. Registered under the
// controller's type name so the camera finds it as the bike's script.
class StandInBike : public Behaviour {
 public:
  float speed = 12.f;
  bool riding = true;
  void FixedUpdate() override {
    if (!riding) return;
    if (auto* rb = getComponent<Rigidbody>()) {
      Vec3 v = transform().forward() * speed;
      v.y = rb->velocity().y;
      rb->setVelocity(v);
    }
  }
  static void registerOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    registerType<StandInBike>("BikeControl").field("speed", &StandInBike::speed).field("riding", &StandInBike::riding);
  }
};

class MotorbikeTest : public physics_test::PhysicsWorldTest {
 protected:
  void SetUp() override {
    PhysicsWorldTest::SetUp();
    StandInBike::registerOnce();
  }

  // A bike facing +z on the ground at `at`, with a rider of five parts:
  // Torso (box collider), Head (sphere collider, with the HeadFollow point),
  // Arms (a mesh only), Legs (capsule on a kinematic body of its own) and a
  // Seat marker that is no body part (no collider, no mesh).
  GameObject* makeBike(Vec3 at = Vec3(0), float yawDegrees = 0) {
    bike = GameObject::create("Bike");
    bike->transform().setPosition(at + Vec3(0, 0.41f, 0));
    bike->transform().setEulerAngles(Vec3(0, yawDegrees, 0));
    bikeBody = bike->addComponent<Rigidbody>();
    bikeBody->setMass(200);
    bikeBody->setFreezeRotation(true);
    bike->addComponent<BoxCollider>()->setSize(Vec3(0.6f, 0.8f, 2.0f));
    driver = bike->addComponent<StandInBike>();

    GameObject* riderObj = GameObject::create("Rider", bike);
    riderObj->transform().setLocalPosition(Vec3(0, 0.4f, 0));
    torso = GameObject::create("Torso", riderObj);
    torso->transform().setLocalPosition(Vec3(0, 0.6f, -0.1f));
    torso->transform().setLocalEulerAngles(Vec3(10, 0, 0));
    torso->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 0.6f, 0.25f));
    head = GameObject::create("Head", riderObj);
    head->transform().setLocalPosition(Vec3(0, 1.1f, 0));
    head->addComponent<SphereCollider>()->setRadius(0.15f);
    headFollow = GameObject::create("HeadFollow", head);
    headFollow->transform().setLocalPosition(Vec3(0, 0.1f, 0));
    arms = GameObject::create("Arms", riderObj);
    arms->transform().setLocalPosition(Vec3(0, 0.95f, 0.25f));
    auto* mf = arms->addComponent<MeshFilter>();
    mf->meshName = "Box";
    mf->params = Json{{"size", {0.6, 0.15, 0.15}}};
    legs = GameObject::create("Legs", riderObj);
    legs->transform().setLocalPosition(Vec3(0, 0.12f, 0));
    auto* legBody = legs->addComponent<Rigidbody>();
    legBody->setIsKinematic(true);
    auto* capsule = legs->addComponent<CapsuleCollider>();
    capsule->setRadius(0.1f);
    capsule->setHeight(0.6f);
    capsule->setDirection(2);
    seat = GameObject::create("Seat", riderObj);
    rider = riderObj->addComponent<RiderAnimation>();
    return bike;
  }

  // The camera object: a Camera and the bike camera.
  BikeCamera* makeCamera(Vec3 at = Vec3(0, 5, -20)) {
    GameObject* g = GameObject::create("BikeCamera");
    g->transform().setPosition(at);
    g->addComponent<Camera>();
    return g->addComponent<BikeCamera>();
  }

  // Frames of `fps` for `seconds` of game time.
  void run(double seconds, double fps) {
    int frames = int(std::lround(seconds * fps));
    for (int i = 0; i < frames; ++i) world->step(1.0 / fps);
  }

  GameObject *bike = nullptr, *torso = nullptr, *head = nullptr, *headFollow = nullptr, *arms = nullptr, *legs = nullptr,
             *seat = nullptr;
  Rigidbody* bikeBody = nullptr;
  StandInBike* driver = nullptr;
  RiderAnimation* rider = nullptr;
};

}  // namespace motorbike_test
