#pragma once
// Per-scene look: fog, the sky gradient drawn by cameras that clear to the
// skybox, and where ambient light comes from. The first enabled one in the
// world is used; without one there is no fog, a default sky and Flat ambient.
// Every field is read when a frame is drawn, so changing one at run time (a
// day turning to dusk, the arena dimming for a round) shows the next frame.
#include <algorithm>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Ambient light: Flat is the sun's one `ambient` colour (slightly darker
// on surfaces facing down); Trilight blends ambientSkyColor (facing up),
// ambientEquatorColor (sideways) and ambientGroundColor (facing down) by the
// surface normal; Skybox does the same with the sky gradient's colours, so
// the ambient follows the sky when it changes.
enum class AmbientMode { Flat = 0, Trilight = 1, Skybox = 2 };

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
  AmbientMode ambientMode = AmbientMode::Flat;
  Color ambientSkyColor{0.50f, 0.56f, 0.66f, 1.f};
  Color ambientEquatorColor{0.38f, 0.40f, 0.42f, 1.f};
  Color ambientGroundColor{0.20f, 0.19f, 0.17f, 1.f};
  float ambientIntensity = 1.f;  // scales the ambient of every mode

  // The sky gradient in one call (also what Skybox ambient follows).
  void setSkyGradient(Color top, Color horizon, Color ground);
  void setAmbientMode(int mode) { ambientMode = AmbientMode(std::clamp(mode, 0, 2)); }
  // Ambient reaching a surface with unit normal `n` (before the shader's
  // albedo): `flat` is the sun's ambient colour, used in Flat mode.
  Color ambientFor(const Vec3& n, Color flat) const;
  // The sky, equator and ground colours the shader blends for this mode.
  void ambientColors(Color flat, Color& sky, Color& equator, Color& ground) const;

  // The settings in effect (nullptr: defaults).
  static RenderSettings* active();
  // The settings in effect, made on a new "Render Settings" object of the
  // current world when the scene has none: for code that changes the look
  // at run time. nullptr only without a world.
  static RenderSettings* activeOrCreate();

  void OnEnable() override;
  void OnDisable() override;
  // Fraction of a surface's colour kept at distance d (1 = no fog).
  float fogFactor(float distance) const;
};

}  // namespace engine
