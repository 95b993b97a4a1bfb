#pragma once
// Lights. A directional light shines along its transform's forward (+Z) from
// infinitely far away: the first enabled one is the sun, which lights every
// lit surface, casts the shadows and is drawn on the sky. Point lights shine
// from their position in every direction, spot lights along their forward in
// a cone; both fade smoothly to nothing at `range` and cast no shadows
// (headlights, brake lights, lamps, glowing pickups).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;  // "lightType" in scene files (0, 1, 2)
  Color color{1.f, 0.96f, 0.88f, 1.f};
  // May change every frame (lights eased on and off): read when drawing.
  float intensity = 1.f;
  float range = 10.f;      // point and spot: no light from this distance on
  float spotAngle = 30.f;  // spot: the full angle of the cone, degrees
  bool shadows = true;     // directional only
  float shadowStrength = 0.7f;  // 0: shadows invisible, 1: only ambient in shadow
  float shadowDistance = 80.f;  // shadows are drawn this far from the camera
  // Light that reaches every surface from the sky (the sun's; Flat ambient).
  Color ambient{0.38f, 0.42f, 0.50f, 1.f};

  void OnEnable() override;
  void OnDisable() override;
  // Unit vector the light travels along (world): directional and spot.
  Vec3 direction() const;
  // Share of the light reaching distance d from a point or spot light: 1 at
  // the light, falling smoothly to 0 at `range` (1 for directional lights).
  float attenuation(float distance) const;
  // Share of a spot light reaching a point in direction `toPoint` (unit, from
  // the light): 1 well inside the cone, soft at its rim, 0 outside (1 for
  // other types).
  float spotFactor(const Vec3& toPoint) const;
  // Cosines of the half angles where the spot's rim starts to soften (inner)
  // and reaches zero (outer).
  float spotCosInner() const;
  float spotCosOuter() const;
};

}  // namespace engine
