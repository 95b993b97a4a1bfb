#pragma once
// Component tests of the task rules: a small scene given as JSON, stepped
// headless with real physics, and a mission that records what the task rules
// ask of it (progress bar, machine changes, HUD calls) and answers for the
// tools (drill and saw switches, the bucket's carry angle).
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestWorld.h"
#include "tasks/MissionLinks.h"
#include "tasks/PlayerArrowScript.h"

namespace tasks_test {

using game::links::Machine;

struct RecordingMission : game::links::MissionLink {
  bool gameManager = true;
  std::map<Machine, engine::Ref<engine::GameObject>> machines;
  engine::Ref<engine::GameObject> sand, drill, cut;
  std::set<const engine::GameObject*> arms, drilling, cutting;

  bool barVisible = false;
  int barShows = 0, changeTasks = 0, activateUI = 0, resetControls = 0, fillResets = 0;
  double lastBarShowAt = -1;
  std::vector<engine::MeshRenderer*> glowing, reset;
  std::map<int, std::function<void(bool)>> canCarry;
  int nextListener = 1;
  std::vector<std::pair<engine::GameObject*, bool>> uiConfig;

  bool hasGameManager() override { return gameManager; }
  engine::GameObject* machine(Machine m) override {
    auto it = machines.find(m);
    return it == machines.end() ? nullptr : it->second.get();
  }
  void setCurrentMachine(engine::GameObject* m) override { machines[Machine::Current] = m; }
  engine::GameObject* sandParticles() override { return sand.get(); }
  void changeTask() override { ++changeTasks; }
  void resetShader(engine::MeshRenderer* r) override { reset.push_back(r); }
  void highlight(engine::MeshRenderer* r) override { glowing.push_back(r); }
  void resetParkingFill() override { ++fillResets; }
  void activatePlayerUI() override { ++activateUI; }
  void showParkingBar(bool show) override {
    if (show && !barVisible) {
      ++barShows;
      lastBarShowAt = engine::Time::time();
    }
    barVisible = show;
  }
  engine::GameObject* drillButton() override { return drill.get(); }
  engine::GameObject* cuttingButton() override { return cut.get(); }
  void resetPlayerControls() override { ++resetControls; }
  int addCanCarryListener(std::function<void(bool)> l) override {
    canCarry[nextListener] = std::move(l);
    return nextListener++;
  }
  void removeCanCarryListener(int id) override { canCarry.erase(id); }
  game::links::ArmState armState(const engine::GameObject* tool) override {
    return {arms.count(tool) > 0, drilling.count(tool) > 0, cutting.count(tool) > 0};
  }
  void setPlayerUIConfigEnabled(engine::GameObject* m, bool enabled) override { uiConfig.push_back({m, enabled}); }

  void raiseCanCarry(bool carry) {
    for (auto& [id, l] : std::map<int, std::function<void(bool)>>(canCarry)) l(carry);
  }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override { world.reset(); }

  // Starts a world with the recording mission and loads `objectsJson` (the
  // scene's object list). `setup` runs between the two, to point the mission
  // at objects that exist only once the scene is loaded: use wire() for that.
  // `recording` false: the task rules talk to the scene's real mission.
  engine::World& load(const std::string& objectsJson, bool recording = true) {
    world.reset();
    world = std::make_unique<engine::World>(testing_support::testConfig(data.path));
    mission = nullptr;
    if (recording) {
      auto m = std::make_unique<RecordingMission>();
      mission = m.get();
      game::links::installMissionLink(*world, std::move(m));
    }
    EXPECT_TRUE(world->loadSceneFromString(R"({"name": "Fixture", "objects": )" + objectsJson + "}"));
    return *world;
  }
  // An object by its path from a scene root, active or not; a bare name also
  // finds an object that has been moved under another since.
  static engine::GameObject* find(const std::string& path) {
    engine::GameObject* g = nullptr;
    for (auto* o : engine::GameObject::allObjects())
      if (!o->destroyRequested() && o->transform().path() == path) g = o;
    if (!g && path.find('/') == std::string::npos)
      for (auto* o : engine::GameObject::allObjects())
        if (!o->destroyRequested() && o->name() == path) g = o;
    EXPECT_TRUE(g) << path;
    return g;
  }
  template <class T>
  static T* get(const std::string& path) {
    auto* g = find(path);
    T* c = g ? g->getComponent<T>() : nullptr;
    EXPECT_TRUE(c) << path;
    return c;
  }
  void seconds(double s) { testing_support::stepSeconds(*world, s, 0.02); }
  void steps(int n) { testing_support::stepFrames(*world, n, 0.02); }
  static void moveTo(const std::string& path, engine::Vec3 p) { find(path)->transform().setPosition(p); }

  testing_support::TempDir data;
  std::unique_ptr<engine::World> world;
  RecordingMission* mission = nullptr;
};

}  // namespace tasks_test
