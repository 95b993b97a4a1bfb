#pragma once
// Effects and markers: the frame-rate display, tyre marks of a wheel, route
// markers that hide themselves, a trail of short-lived colliders, and pop-up
// effects grouped by name.
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Skidmarks;
class WheelCollider;
struct WheelHit;
namespace ui {
class Text;
}
}  // namespace engine

namespace game {

// Shows the frame rate ("59.87 FPS") every updateInterval seconds of real
// time, rewriting the text only when it changed by 0.01 or more. Shown while
// the setting (preference `settingKey`, 1 = on) is on; `toggleKey` switches
// it and saves the setting. Release builds never show it.
class DebugHUD : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> debugHUD;
  engine::Ref<engine::ui::Text> text;
  float updateInterval = 0.5f;
  int frames = 0;
  float duration = 0;
  std::string toggleKey = "F3";
  std::string settingKey = "DebugHUD";

  static bool available();
  bool shown() const { return shown_; }
  void setShown(bool show);

  void Start() override;
  void Update() override;

 private:
  engine::Routine refresh();
  float showing_ = -1;  // the value on show (-1: none yet)
  bool shown_ = false;
};

// Lays tyre marks where its wheel slides. Each physics step the wheel's
// ground contact is handed to CustomUpdate, with makeSkidMarks set while the
// tyre slips sideways past startSlipValue or spins or locks past
// forwardSlipValue.
class WheelSkidmarks : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> skidCaller;  // the vehicle's root object
  float startSlipValue = 0.21f;
  float forwardSlipValue = 0.75f;
  engine::Ref<engine::Skidmarks> skidmarks;
  int lastSkidmark = -1;
  engine::Ref<engine::WheelCollider> wheel_col;
  bool makeSkidMarks = false;

  void CustomUpdate(const engine::WheelHit& wheelHit);
  void Start() override;
  void FixedUpdate() override;
};

// A route marker: visible in the editor's sense only; hides its renderer.
class Waypoint : public engine::Behaviour {
 public:
  Waypoint() { frameCallbacks_ = false; }
  void Start() override;
};

class WeaponSystemWaypointManager : public engine::Behaviour {
 public:
  WeaponSystemWaypointManager() { frameCallbacks_ = false; }
  std::vector<engine::Ref<Waypoint>> Waypoints;
  void Start() override;
};

// Drops a dot every colliderResolution seconds above its object and joins
// each dot to the last with a thin box collider ("Trail Collider", tagged
// "TrailCollider"), which is removed colliderKillTime seconds later.
class UnbreakableCollider : public engine::Behaviour {
 public:
  float colliderKillTime = 3;
  engine::Vec3 lastDotPosition{0};
  bool lastPointExists = false;
  float colliderResolution = 0.1f;
  engine::Ref<engine::GameObject> colliderTemplate;  // kept for the scenes
  engine::Ref<engine::GameObject> dotTemplate;       // kept for the scenes

  void MakeADot();
  void Start() override;

 private:
  engine::Routine dots();
};

// Pop-up effects under popsParent, grouped by the part of each name before
// its first "_" (a name without "_" is a group of its own).
class GamePops : public engine::Behaviour {
 public:
  GamePops() { frameCallbacks_ = false; }
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> gamePopsDictionary;
  engine::Ref<engine::GameObject> popsParent;

  // Activates the group's object at `index`, or a random one of the group.
  void PlaySomeRandomPopForKey(const std::string& key, bool random, int index);
  // For scene events (one argument): a random object of the group, or every
  // object of it, in order and with no draw from the game's random sequence.
  void PlayRandomPop(std::string key) { PlaySomeRandomPopForKey(key, true, 0); }
  void PlayEveryPop(std::string key);
  static std::string groupOf(const std::string& name);

  void Awake() override;
};

}  // namespace game
