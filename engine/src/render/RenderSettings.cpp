/*
 * Supplies the sky, ambient and fog values of the scene. Components register with the current
 * Renderer when enabled and leave when disabled; active() picks the first enabled one in that
 * list. The ambient and fog methods compute on the CPU from the component's own fields.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderSettings* RenderSettings::active() {
  if (auto r = Renderer::current())
    for (RenderSettings* s : r->settings())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Returns null when there is no world to create the object in.
RenderSettings* RenderSettings::activeOrCreate() {
  if (RenderSettings* s = active()) return s;
  if (!World::currentOrNull()) return nullptr;
  GameObject* go = GameObject::create("Render Settings");
  return go->addComponent<RenderSettings>();
}

void RenderSettings::setSkyGradient(Color top, Color horizon, Color ground) {
  skyTopColor = top;
  skyHorizonColor = horizon;
  skyGroundColor = ground;
}

void RenderSettings::ambientColors(Color flat, Color& sky, Color& equator, Color& ground) const {
  auto scaled = [this](Color c, float k) { return Color{c.r * k * ambientIntensity, c.g * k * ambientIntensity, c.b * k * ambientIntensity, 1}; };
  switch (ambientMode) {
    case AmbientMode::Flat:
      // 1.0 up, 0.8 sideways, 0.6 down: the sky light lit scenes always had.
      sky = scaled(flat, 1.f);
      equator = scaled(flat, 0.8f);
      ground = scaled(flat, 0.6f);
      return;
    case AmbientMode::Trilight:
      sky = scaled(ambientSkyColor, 1.f);
      equator = scaled(ambientEquatorColor, 1.f);
      ground = scaled(ambientGroundColor, 1.f);
      return;
    case AmbientMode::Skybox:
      sky = scaled(skyTopColor, 1.f);
      equator = scaled(skyHorizonColor, 1.f);
      ground = scaled(skyGroundColor, 1.f);
      return;
  }
}

Color RenderSettings::ambientFor(const Vec3& n, Color flat) const {
  Color sky, equator, ground;
  ambientColors(flat, sky, equator, ground);
  float up = std::clamp(n.y, -1.f, 1.f);
  // Blends by the height of the normal: n.y of 0.25 is a quarter of the way from equator to sky,
  // -1 is all ground.
  return up >= 0 ? Color::lerp(equator, sky, up) : Color::lerp(equator, ground, -up);
}

void RenderSettings::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void RenderSettings::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}

// The share of the surface's own colour that remains at distance d: 1 is clear, 0 is all fog.
float RenderSettings::fogFactor(float d) const {
  if (!fog) return 1.f;
  switch (fogMode) {
    case FogMode::Linear:
      // With start 20 and end 100, distance 60 gives 40 / 80 = 0.5. The 0.001 floor avoids
      // dividing by zero when start and end meet.
      return std::clamp((fogEndDistance - d) / std::max(fogEndDistance - fogStartDistance, 0.001f), 0.f, 1.f);
    case FogMode::Exponential:
      return std::clamp(std::exp(-fogDensity * d), 0.f, 1.f);
    case FogMode::ExponentialSquared: {
      float k = fogDensity * d;
      return std::clamp(std::exp(-k * k), 0.f, 1.f);
    }
  }
  return 1.f;
}

}  // namespace engine
