#pragma once
// On the bucket's cutting edge: where the edge goes into or out of sand, a
// puff of the game manager's sand effect appears. Each puff removes itself
// once its particles have played out.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace game {

class EnableParticlesOnTrigger : public engine::Behaviour {
 public:
  std::string sandTag;
  engine::Vec3 particlesOffset{0, 0, 0};

  // How long a puff lives when its effect has no particle system to say.
  static constexpr float kFallbackLifetime = 3.f;

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override { puff(other); }
  void OnTriggerExit(engine::Collider* other) override { puff(other); }

 private:
  void puff(engine::Collider* other);
};

// Seconds an effect object plays before it can go: the longest cycle plus
// particle life of the particle systems on it and below it.
float effectLifetime(const engine::GameObject* effect, float fallback);

}  // namespace game
