#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

void Light::OnEnable() {
  if (auto r = Renderer::current()) r->add(this);
}
void Light::OnDisable() {
  if (auto r = Renderer::current()) r->remove(this);
}
Vec3 Light::direction() const {
  return glm::normalize(transform().forward());
}

// The shader computes the same falloffs; these are the reference the tests
// and gameplay code (is this spot lit?) use.
float Light::attenuation(float distance) const {
  if (type == LightType::Directional) return 1.f;
  float x = distance / std::max(range, 1e-4f);
  float f = std::clamp(1.f - x * x, 0.f, 1.f);
  return f * f;
}

float Light::spotCosOuter() const {
  return std::cos(glm::radians(std::clamp(spotAngle, 0.1f, 179.f)) * 0.5f);
}
float Light::spotCosInner() const {
  // The outer fifth of the cone softens the rim.
  return std::cos(glm::radians(std::clamp(spotAngle, 0.1f, 179.f)) * 0.5f * 0.8f);
}

float Light::spotFactor(const Vec3& toPoint) const {
  if (type != LightType::Spot) return 1.f;
  float c = glm::dot(direction(), toPoint);
  float lo = spotCosOuter(), hi = spotCosInner();
  float t = std::clamp((c - lo) / std::max(hi - lo, 1e-4f), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

}  // namespace engine
