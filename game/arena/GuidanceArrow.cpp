/*
 * Yaws the arrow toward its target in the ground plane, ignoring height, and shows or hides the
 * model to match whether the target is active.
 */
#include "arena/GuidanceArrow.h"

#include <cmath>

#include "engine/GameObject.h"

namespace game {

void GuidanceArrow::LateUpdate() {
  engine::GameObject* g = target.get();
  bool show = g && g->activeInHierarchy();
  if (model && model->activeSelf() != show) model->setActive(show);
  if (!show) return;
  engine::Vec3 d = g->transform().position() - transform().position();
  d.y = 0;
  if (glm::length(d) < 1e-3f) return;
  // With x first, a target along +z gives 0 degrees and one along +x gives 90.
  float yaw = glm::degrees(std::atan2(d.x, d.z));
  transform().setEulerAngles(engine::Vec3(0, yaw, 0));
}

}  // namespace game
