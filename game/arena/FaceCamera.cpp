/*
 * Points the object's forward axis away from the main camera, keeping the old rotation when there
 * is no camera or the two positions coincide.
 */
#include "arena/FaceCamera.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void FaceCamera::LateUpdate() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Vec3 away = transform().position() - cam->transform().position();
  if (glm::length(away) < 1e-3f) return;
  transform().setRotation(engine::math::lookRotation(glm::normalize(away)));
}

}  // namespace game
