/*
 * When sand crosses the trigger, a ray cast forward from the edge finds where to place a copy of
 * the effect, and effectLifetime() sets how long that copy lives. A missed ray or a missing
 * template means no puff.
 */
#include "tasks/EnableParticlesOnTrigger.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "tasks/MissionLinks.h"

namespace game {

float effectLifetime(const engine::GameObject* effect, float fallback) {
  if (!effect) return fallback;
  float longest = 0;
  // A system with duration 2 and start lifetimes 0.5 and 1.5 counts as 3.5 seconds; the largest
  // such sum wins.
  for (auto* ps : effect->getComponentsInChildren<engine::ParticleSystem>(true))
    longest = std::max(longest, ps->duration + std::max(ps->startLifetime.x, ps->startLifetime.y));
  return longest > 0 ? longest : fallback;
}

// This overwrites a tag set before Start() runs.
void EnableParticlesOnTrigger::Start() { sandTag = "sand"; }

void EnableParticlesOnTrigger::puff(engine::Collider* other) {
  if (!other->gameObject()->compareTag(sandTag)) return;
  engine::RaycastHit hit;
  if (!engine::Physics::raycast(transform().position(), transform().forward(), &hit)) return;
  auto* original = links::sandParticles(*this);
  if (!original) return;
  auto* copy = engine::instantiate(original);
  if (!copy) return;
  copy->transform().setPosition(hit.point + particlesOffset);
  copy->transform().setRotation(engine::Quat(1, 0, 0, 0));
  copy->setActive(true);
  engine::destroy(copy, effectLifetime(copy, kFallbackLifetime));
}

}  // namespace game
