#pragma once
// A headless arena corner for the weapon tests: a bike whose gun rack holds a
// machine gun, a rocket launcher and a laser, scene-file objects for targets,
// and a recorder that stands in for whatever takes the damage.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/weapons/DamageManager.h"
#include "engine/weapons/Weapon.h"
#include "engine/weapons/WeaponController.h"
#include "support/TestWorld.h"

namespace weapons_test {

using namespace engine;
using namespace engine::weapons;

// Records every message a rider or a hit object could receive.
class HitLog : public Behaviour {
 public:
  std::vector<int> damage;  // "ApplyDamage" amounts in arrival order
  std::vector<int> taken;   // "TakeDamage"
  int fighting = 0, enemyDied = 0, playerDied = 0;
  void ApplyDamage(int d) { damage.push_back(d); }
  void TakeDamage(int d) { taken.push_back(d); }
  void ActivateFighting() { ++fighting; }
  void OnEnemyDie() { ++enemyDied; }
  void OnPlayerDie() { ++playerDied; }
  int total() const {
    int t = 0;
    for (int d : damage) t += d;
    return t;
  }
};

inline void registerTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerType<HitLog>("HitLog")
      .method("ApplyDamage", &HitLog::ApplyDamage)
      .method("TakeDamage", &HitLog::TakeDamage)
      .method("ActivateFighting", &HitLog::ActivateFighting)
      .method("OnEnemyDie", &HitLog::OnEnemyDie)
      .method("OnPlayerDie", &HitLog::OnPlayerDie);
}

// Holds the trigger: LaunchWeapon every frame, as the rider does, and notes
// the game time of every shot that left.
class TriggerFinger : public Behaviour {
 public:
  WeaponController* rack = nullptr;
  bool held = true;
  std::vector<double> shotTimes;
  void Update() override {
    if (!held || !rack) return;
    Weapon* w = rack->GetCurrentWeapon();
    int before = w ? w->shotsFired() : 0;
    rack->LaunchWeapon();
    if (w && w->shotsFired() > before) shotTimes.push_back(Time::time());
  }
};

// The bike: a kinematic body with a box collider (the guns' muzzles sit inside
// it), a HitLog for the damage it must never take from itself, and the rack
// on a child. Facing +z from the origin.
inline std::string bikeJson(const std::string& extraRack = "", const std::string& gunExtra = "") {
  // Extras are ", key: value" lists laid over the defaults.
  auto with = [](const char* base, const std::string& extra) {
    Json j = Json::parse(base);
    if (!extra.empty()) j.update(Json::parse("{" + extra.substr(extra.find(',') + 1) + "}"));
    return j.dump();
  };
  std::string rackJson = with(R"({"type": "WeaponController"})", extraRack);
  std::string gunJson = with(R"({"type": "ProjectileWeapon", "damage": 10, "fireInterval": 0.1, "AmmoMax": 30,
      "speed": 200, "lifetime": 1, "inheritOwnerVelocity": false})", gunExtra);
  return R"({"name": "Bike", "transform": {"position": [0, 1, 0]},
    "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 1, 2]}, {"type": "HitLog"}],
    "children": [{"name": "Rack", "components": [)" + rackJson + R"(],
      "children": [
        {"name": "Gun", "components": [)" + gunJson + R"(]},
        {"name": "Rocket", "components": [{"type": "ProjectileWeapon", "damage": 40, "fireInterval": 1, "AmmoMax": 4,
          "splashRadius": 5, "speed": 60, "lifetime": 2}]},
        {"name": "Laser", "components": [{"type": "HitScanWeapon", "damage": 5, "fireInterval": 0.25, "AmmoMax": 10, "range": 50}]}
      ]}]})";
}

// A target root with a HitLog; its collider sits on a child, so damage must
// find its way up to the root.
inline std::string targetJson(const std::string& name, Vec3 pos, Vec3 size, const std::string& extra = "") {
  auto v = [](Vec3 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]"; };
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + v(pos) + R"(}, "components": [{"type": "HitLog"})" + extra +
         R"(], "children": [{"name": "Body", "components": [{"type": "BoxCollider", "size": )" + v(size) + R"(}]}]})";
}

class WeaponsTest : public ::testing::Test {
 protected:
  void SetUp() override { registerTestTypes(); }

  // Builds the scene from the bike plus `others` (JSON objects).
  void load(const std::vector<std::string>& others, const std::string& rackExtra = "", const std::string& gunExtra = "") {
    std::string objects = bikeJson(rackExtra, gunExtra);
    for (auto& o : others) objects += ", " + o;
    world = std::make_unique<World>(testing_support::testConfig(temp.path));
    ASSERT_TRUE(world->loadSceneFromString(R"({"name": "Weapons", "objects": [)" + objects + "]}"));
    rack = GameObject::find("Bike/Rack")->getComponent<WeaponController>();
    ASSERT_NE(rack, nullptr);
    step();  // one physics step so queries see the scene
  }
  void step(int frames = 1) { testing_support::stepFrames(*world, frames, dt); }
  void seconds(double s) { testing_support::stepSeconds(*world, s, dt); }

  HitLog* log(const std::string& name) const { return GameObject::find(name)->getComponent<HitLog>(); }
  // The rack's weapons by position: 0 gun, 1 rocket, 2 laser.
  ProjectileWeapon* gun() const { return dynamic_cast<ProjectileWeapon*>(rack->weaponAt(0)); }
  ProjectileWeapon* rocket() const { return dynamic_cast<ProjectileWeapon*>(rack->weaponAt(1)); }
  HitScanWeapon* laser() const { return dynamic_cast<HitScanWeapon*>(rack->weaponAt(2)); }
  TriggerFinger* holdTrigger() {
    auto* f = GameObject::find("Bike")->addComponent<TriggerFinger>();
    f->rack = rack;
    return f;
  }

  testing_support::TempDir temp;
  std::unique_ptr<World> world;
  WeaponController* rack = nullptr;
  double dt = 1.0 / 60.0;
};

}  // namespace weapons_test
