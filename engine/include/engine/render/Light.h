#pragma once
// The directional light: it shines along its transform's forward (+Z).
// The first enabled one lights the scene and casts the shadows.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Light : public Behaviour {
 public:
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 0.7f;  // 0: shadows invisible, 1: only ambient in shadow
  float shadowDistance = 80.f;  // shadows are drawn this far from the camera
  // Light that reaches every surface from the sky.
  Color ambient{0.38f, 0.42f, 0.50f, 1.f};

  void OnEnable() override;
  void OnDisable() override;
  // Unit vector the light travels along (world).
  Vec3 direction() const;
};

}  // namespace engine
