#pragma once
// Per-scene look: fog and the sky gradient drawn by cameras that clear to the
// skybox. The first enabled one in the world is used; without one there is
// no fog and a default sky.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings : public Behaviour {
 public:
  bool fog = false;
  Color fogColor{0.70f, 0.78f, 0.86f, 1.f};
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStartDistance = 30.f;
  float fogEndDistance = 300.f;
  Color skyTopColor{0.25f, 0.45f, 0.80f, 1.f};
  Color skyHorizonColor{0.72f, 0.82f, 0.92f, 1.f};
  Color skyGroundColor{0.42f, 0.40f, 0.36f, 1.f};
  // Draws the light's disc on the sky.
  bool sun = true;

  // The settings in effect (nullptr: defaults).
  static RenderSettings* active();

  void OnEnable() override;
  void OnDisable() override;
  // Fraction of a surface's colour kept at distance d (1 = no fog).
  float fogFactor(float distance) const;
};

}  // namespace engine
