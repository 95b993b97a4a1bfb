// 600 steps of a small scene hashed: any change to how the simulation steps
// (order of work, syncing, event delivery, Bullet settings) changes the hash.
// When a change is meant, run the test and store the hash it prints.
#include <cstring>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class DeterminismTest : public PhysicsWorldTest {
 protected:
  // A ramp, a stack of crates, a rolling ball, a capsule and a kinematic
  // sweeper that walks through the stack, plus a trigger counting visitors.
  void buildScene() {
    ground();
    GameObject* ramp = box("Ramp", Vec3(-6, 1, 0), Vec3(8, 0.5f, 4));
    ramp->transform().setEulerAngles(Vec3(0, 0, -15));
    for (int i = 0; i < 4; ++i)
      box("Crate" + std::to_string(i), Vec3(3 + 0.1f * float(i), 0.5f + 1.02f * float(i), 0), Vec3(1, 1, 1), 3);
    sphere("Ball", Vec3(-9, 4, 0), 0.4f, 2);
    GameObject* cap = GameObject::create("Cap");
    cap->transform().setPosition(Vec3(0, 3, 2));
    cap->transform().setEulerAngles(Vec3(30, 0, 60));
    cap->addComponent<Rigidbody>()->setMass(4);
    cap->addComponent<CapsuleCollider>();
    sweeper = box("Sweeper", Vec3(8, 0.6f, 0), Vec3(0.5f, 1.2f, 3), 10);
    sweeper->getComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* zone = box("Zone", Vec3(0, 1, 0), Vec3(4, 2, 6));
    zone->getComponent<BoxCollider>()->setTrigger(true);
    zoneLog = zone->addComponent<EventLog>();
  }

  uint64_t run() {
    buildScene();
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](float v) {
      // Millimetres and thousandths keep the hash to what can be seen.
      int64_t q = int64_t(std::llround(double(v) * 1000.0));
      for (int b = 0; b < 8; ++b) {
        h ^= uint64_t((q >> (8 * b)) & 0xff);
        h *= 1099511628211ull;
      }
    };
    for (int i = 0; i < 600; ++i) {
      sweeper->transform().setPosition(Vec3(8 - 0.02f * float(i), 0.6f, 0));
      step();
      if (i % 50 != 49) continue;
      for (GameObject* g : GameObject::allObjects()) {
        if (!g->getComponent<Rigidbody>()) continue;
        Vec3 p = g->transform().position();
        Quat q = g->transform().rotation();
        if (q.w < 0) q = -q;
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z}) mix(v);
      }
    }
    mix(float(zoneLog->count("TriggerEnter")));
    mix(float(zoneLog->count("TriggerStay")));
    return h;
  }

  GameObject* sweeper = nullptr;
  EventLog* zoneLog = nullptr;
};

TEST_F(DeterminismTest, SameRunSameHash) {
  uint64_t first = run();
  makeWorld("");
  uint64_t second = run();
  EXPECT_EQ(first, second);
}

TEST_F(DeterminismTest, StoredHashOf600Steps) {
  constexpr uint64_t kStored = 0x8f96e60d7ecab8e4ull;
  uint64_t h = run();
  EXPECT_EQ(h, kStored) << "hash now 0x" << std::hex << h;
}

}  // namespace
}  // namespace physics_test
