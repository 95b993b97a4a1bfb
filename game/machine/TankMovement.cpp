#include "machine/TankMovement.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/anim/Animation.h"

namespace game {

namespace {
constexpr const char* kClips[] = {"ExcavatorBothRails", "ExcavatorLeftRails", "ExcavatorRightRails"};
}

// Turning wins over driving: v counts only when h is 0. With speed 10 and animationSpeed 0.1, h =
// -0.5 gives the left clip at -0.5, and h = 0.5 gives the right clip at -0.5 as well.
TankMovement::RailPlay TankMovement::railAnimationFor(float h, float v, float speed, float animationSpeed) {
  if (h < 0) return {"ExcavatorLeftRails", h * speed * animationSpeed};
  if (h > 0) return {"ExcavatorRightRails", -(h * speed * animationSpeed)};
  return {"ExcavatorBothRails", v * speed * animationSpeed};
}

void TankMovement::Start() {
  if (!m_animation) m_animation = getComponent<engine::Animation>();
  if (auto* anim = m_animation.get()) {
    anim->play();
    // The tracks must stand still until PlayRailAnimation sets a speed.
    for (const char* c : kClips)
      if (auto* s = anim->state(c)) s->speed = 0;
  }
}

void TankMovement::Update() {
  if (engine::Time::timeScale() == 0) return;
  transform().rotate(engine::Vec3(0, horizontal * rotationSpeed * engine::Time::referenceFrames(), 0));
  transform().translate(engine::Vec3(0, 0, vertical * speed * engine::Time::deltaTime()));
  PlayRailAnimation();
}

void TankMovement::PlayRailAnimation() {
  auto* anim = m_animation.get();
  if (!anim) return;
  RailPlay p = railAnimationFor(horizontal, vertical, speed, animationSpeed);
  // Calling play only on a change of clip avoids asking for a new start every frame.
  if (!anim->isPlaying(p.clip)) anim->play(p.clip);
  if (auto* s = anim->state(p.clip)) s->speed = p.playbackSpeed;
}

}  // namespace game
