#pragma once
// The guidance arrow carried by each machine: while it has a target it shows
// its mesh (its first child) and turns to look at the target.
#include "engine/Component.h"
#include "engine/Object.h"

namespace game {

class PlayerArrowScript : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> arrowTarget;

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::GameObject> mesh_;
};

}  // namespace game
