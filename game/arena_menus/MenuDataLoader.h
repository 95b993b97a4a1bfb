#pragma once
// Lets the arena menu start on its own (a developer opening the scene
// directly): when this object's game manager is the registered one and the
// catalogue is not loaded, it runs the start-up loading. Coming from the
// splash, the manager already exists and this copy goes with its object.
#include "engine/Component.h"
#include <vector>

#include "engine/GameObject.h"

namespace game {

class MenuDataLoader : public engine::Behaviour {
 public:
  void Start() override;
};

// Shows the object of the level being played: objects[n] for level number n,
// when the list has such an entry.
class EnableObjectBasedOnLevelNumber : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> objects;
  void Start() override;
};

}  // namespace game
