#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

RenderSettings* RenderSettings::active() {
  if (auto r = Renderer::current())
    for (RenderSettings* s : r->settings())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

void RenderSettings::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void RenderSettings::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}

float RenderSettings::fogFactor(float d) const {
  if (!fog) return 1.f;
  switch (fogMode) {
    case FogMode::Linear:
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
