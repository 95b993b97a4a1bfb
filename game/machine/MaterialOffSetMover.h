#pragma once
// Scrolls a shared material's main texture each physics step (track belts,
// conveyor surfaces) and puts the offset back when destroyed, so the shared
// asset ends as it began.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace game {

class MaterialOffSetMover : public engine::Behaviour {
 public:
  engine::MaterialRef material;
  float speedx = 0.01f;
  float speedy = 0.01f;
  engine::Vec2 StartOffSet{0};

  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::Vec2 offset_{0};
};

}  // namespace game
