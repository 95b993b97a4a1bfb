/*
 * Adds a fixed step to a material's texture offset in FixedUpdate, between a Start that saves the
 * original offset and an OnDestroy that restores it.
 */
#include "machine/MaterialOffSetMover.h"

namespace game {

void MaterialOffSetMover::Start() {
  if (auto m = material.get()) StartOffSet = offset_ = m->getTextureOffset("_MainTex");
}

void MaterialOffSetMover::FixedUpdate() {
  auto m = material.get();
  if (!m) return;
  offset_ += engine::Vec2(speedx, speedy);
  m->setTextureOffset("_MainTex", offset_);
}

void MaterialOffSetMover::OnDestroy() {
  if (auto m = material.get()) m->setTextureOffset("_MainTex", StartOffSet);
}

}  // namespace game
