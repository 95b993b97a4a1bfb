#pragma once
// Shared by the physics and vehicle tests: a headless world stepped one
// fixed step per frame, objects built in code, and a component that records
// the contact callbacks it receives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Records every contact callback with the step it came in.
class EventLog : public Behaviour {
 public:
  struct Entry {
    std::string kind;
    std::string other;
    uint64_t step;
    Collision collision;
  };
  std::vector<Entry> entries;

  void OnTriggerEnter(Collider* o) override { add("TriggerEnter", o); }
  void OnTriggerStay(Collider* o) override { add("TriggerStay", o); }
  void OnTriggerExit(Collider* o) override { add("TriggerExit", o); }
  void OnCollisionEnter(const Collision& c) override { add("CollisionEnter", c.collider, &c); }
  void OnCollisionStay(const Collision& c) override { add("CollisionStay", c.collider, &c); }
  void OnCollisionExit(const Collision& c) override { add("CollisionExit", c.collider, &c); }

  int count(const std::string& kind) const {
    int n = 0;
    for (auto& e : entries) n += e.kind == kind;
    return n;
  }
  const Entry* first(const std::string& kind) const {
    for (auto& e : entries)
      if (e.kind == kind) return &e;
    return nullptr;
  }
  // The kinds in order, with runs of one kind collapsed: "Enter Stay Exit".
  std::string sequence(const std::string& prefix) const {
    std::string out, last;
    for (auto& e : entries) {
      if (e.kind.rfind(prefix, 0) != 0) continue;
      std::string k = e.kind.substr(prefix.size());
      if (k == last) continue;
      out += (out.empty() ? "" : " ") + k;
      last = k;
    }
    return out;
  }

 private:
  void add(const std::string& kind, Collider* other, const Collision* c = nullptr) {
    entries.push_back({kind, other ? other->gameObject()->name() : "<gone>", Physics::stepCount(), c ? *c : Collision{}});
  }
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  void SetUp() override { makeWorld(""); }
  void TearDown() override {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // contentDir empty: a world without shipped content (default layers only).
  void makeWorld(const std::string& contentDir) {
    world.reset();
    dataDir =
        std::filesystem::temp_directory_path() / ("physics-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    EngineConfig cfg;
    cfg.contentDir = contentDir;
    cfg.dataDir = dataDir;
    cfg.headless = true;
    world = std::make_unique<World>(cfg);
  }

  // One frame of exactly one fixed step.
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(0.02);
  }

  GameObject* box(const std::string& name, Vec3 pos, Vec3 size, float mass = 0, GameObject* parent = nullptr) {
    GameObject* g = GameObject::create(name, parent);
    g->transform().setPosition(pos);
    if (mass > 0) g->addComponent<Rigidbody>()->setMass(mass);
    g->addComponent<BoxCollider>()->setSize(size);
    return g;
  }
  GameObject* sphere(const std::string& name, Vec3 pos, float radius, float mass = 0) {
    GameObject* g = GameObject::create(name);
    g->transform().setPosition(pos);
    if (mass > 0) g->addComponent<Rigidbody>()->setMass(mass);
    g->addComponent<SphereCollider>()->setRadius(radius);
    return g;
  }
  GameObject* ground(float top = 0) { return box("Ground", Vec3(0, top - 0.5f, 0), Vec3(200, 1, 200)); }

  std::filesystem::path dataDir;
  std::unique_ptr<World> world;
  static inline int counter = 0;
};

}  // namespace physics_test
