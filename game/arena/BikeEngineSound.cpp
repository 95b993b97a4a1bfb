#include "arena/BikeEngineSound.h"

#include <algorithm>
#include <cmath>

#include "arena/BikeControl.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/vehicle/CarController.h"

namespace game {

void BikeControl::updateEngineSound() {
  if (!engineSound) {
    if (engine::Transform* t = transform().find("Audio/Engine")) engineSound = t->gameObject()->getComponent<engine::AudioSource>();
    if (!engineSound) return;
  }
  engine::AudioSource& s = *engineSound;
  if (engineBaseVolume_ < 0) engineBaseVolume_ = s.volume;
  // A frozen match (pause, a waiting message) holds the note; it fades out
  // and comes back where it was.
  const bool frozen = engine::Time::timeScale() < 0.01f;
  if (frozen) {
    if (s.isPlaying()) s.pause();
    return;
  }
  s.unPause();
  if (!s.isPlaying() && s.isActiveAndEnabled() && s.getClip()) s.play();

  float top = 120.f;
  if (engine::CarController* c = car()) top = std::max(c->maxSpeed, 1.f);
  BikeEngineTone target = bikeEngineTarget(speed / top, crash ? 0.f : std::fabs(accel));
  // The revs chase the target quickly but not at once, as an engine does.
  float k = 1.f - std::exp(-8.f * engine::Time::unscaledDeltaTime());
  float level = s.volume / std::max(engineBaseVolume_, 1e-4f);
  if (s.pitch <= 0) s.pitch = target.pitch;
  s.pitch += (target.pitch - s.pitch) * k;
  level += (target.level - level) * k;
  s.volume = engineBaseVolume_ * level;
}

}  // namespace game
