/*
 * Scales the turn by frame time, so speed doesn't depend on frame rate.
 */
#include "shell/Turntable.h"

#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

void Turntable::Update() {
  transform().rotate(axis * (degreesPerSecond * engine::Time::unscaledDeltaTime()));
}

}  // namespace game
