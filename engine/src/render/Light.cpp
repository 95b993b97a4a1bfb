#include "engine/render/Light.h"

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

}  // namespace engine
