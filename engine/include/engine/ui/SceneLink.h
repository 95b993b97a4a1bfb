#pragma once
// Loads a scene by name when its Load method is called (a button's click);
// for simple screens that only lead somewhere else.
#include <string>

#include "engine/Component.h"

namespace engine::ui {

class SceneLink : public Behaviour {
 public:
  SceneLink() { frameCallbacks_ = false; }
  std::string sceneName;
  void Load();
};

}  // namespace engine::ui
