#pragma once
// The few things the task rules need from the mission and the machines: the
// game manager's references, the mission screen, the driving controls, the
// bucket's carry event and the tool switches. Every reach into those modules
// goes through here, so a task component reads as its rules and nothing else.
//
// Every call takes the component that asks (its world holds the mission) and
// is safe when the mission part it reaches is missing: queries return null or
// false, actions do nothing.
//
// The calls go to the world's `MissionLink`: the one made by
// makeMissionLink() (MissionAdapter.cpp, which talks to the real mission
// components), or one a test installs to watch what the task rules ask for.
#include <functional>
#include <memory>

#include "engine/Component.h"

namespace engine {
class World;
class Collider;
class GameObject;
class MeshRenderer;
}  // namespace engine

namespace game::links {

// Whether the gameplay scene's game manager exists.
bool hasGameManager(const engine::Component& from);

enum class Machine { Current, Scoop, Drilling, Cutter, Claw, Dumper };
// A machine of the player manager (Current: `m_player`), or null.
engine::GameObject* machine(const engine::Component& from, Machine which);
// Makes `m` the player manager's current machine.
void setCurrentMachine(const engine::Component& from, engine::GameObject* m);

// The game manager's sand effect template, or null.
engine::GameObject* sandParticles(const engine::Component& from);
// The sequencer's ChangeTask().
void changeTask(const engine::Component& from);
// Game manager: remove a target's glow / highlight it / empty the progress bar.
void resetShader(const engine::Component& from, engine::MeshRenderer* renderer);
void highlight(const engine::Component& from, engine::MeshRenderer* renderer);
void resetParkingFill(const engine::Component& from);

// Mission screen.
void activatePlayerUI(const engine::Component& from);
void showParkingBar(const engine::Component& from, bool shouldShow);
engine::GameObject* drillButton(const engine::Component& from);
engine::GameObject* cuttingButton(const engine::Component& from);

// Driving controls: rebinds them to the current machine.
void resetPlayerControls(const engine::Component& from);

// The bucket's carry event (raised every frame by the scoop joint).
int addCanCarryListener(const engine::Component& from, std::function<void(bool)> listener);
void removeCanCarryListener(const engine::Component& from, int id);

// The tool on a drill or saw collider's object.
struct ArmState {
  bool found = false;
  bool drilling = false;
  bool cutting = false;
};
ArmState armState(const engine::Component& from, const engine::GameObject* toolObject);

// Enables or disables a machine's crane-control switch, if it has one.
void setPlayerUIConfigEnabled(const engine::Component& from, engine::GameObject* machine, bool enabled);

// What the calls above reach. Every operation has a do-nothing default.
class MissionLink {
 public:
  virtual ~MissionLink() = default;
  virtual bool hasGameManager() { return false; }
  virtual engine::GameObject* machine(Machine) { return nullptr; }
  virtual void setCurrentMachine(engine::GameObject*) {}
  virtual engine::GameObject* sandParticles() { return nullptr; }
  virtual void changeTask() {}
  virtual void resetShader(engine::MeshRenderer*) {}
  virtual void highlight(engine::MeshRenderer*) {}
  virtual void resetParkingFill() {}
  virtual void activatePlayerUI() {}
  virtual void showParkingBar(bool) {}
  virtual engine::GameObject* drillButton() { return nullptr; }
  virtual engine::GameObject* cuttingButton() { return nullptr; }
  virtual void resetPlayerControls() {}
  virtual int addCanCarryListener(std::function<void(bool)>) { return 0; }
  virtual void removeCanCarryListener(int) {}
  virtual ArmState armState(const engine::GameObject*) { return {}; }
  virtual void setPlayerUIConfigEnabled(engine::GameObject*, bool) {}
};

// The link to the mission components of `world` (MissionAdapter.cpp).
std::unique_ptr<MissionLink> makeMissionLink(engine::World& world);
// Replaces the world's link (tests); returns the one installed.
MissionLink& installMissionLink(engine::World& world, std::unique_ptr<MissionLink> link);

}  // namespace game::links
