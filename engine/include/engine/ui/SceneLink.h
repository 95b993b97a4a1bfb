#pragma once
// Loads a scene by name when its Load method is called (a button's click);
// for simple screens that only lead somewhere else.
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {

class SceneLink : public Behaviour {
 public:
  SceneLink() { frameCallbacks_ = false; }
  std::string sceneName;
  void Load();
};

}  // namespace engine::ui

namespace engine::ui {

// Raises onBack when the player presses Escape or the Android back key, so a
// screen can wire "back" the same way it wires its buttons. With several on
// screen (a dialog over a panel over a menu), only the one enabled last
// answers, once per press: back closes what was opened last.
class BackKey : public Behaviour {
 public:
  SceneEvent onBack;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // The one of a world that answers now, or nullptr; current() is the
  // current world's.
  static BackKey* current(World& world);
  static BackKey* current();
};

}  // namespace engine::ui
