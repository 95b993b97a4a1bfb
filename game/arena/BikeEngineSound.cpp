#include "arena/BikeEngineSound.h"

#include <algorithm>
#include <cmath>

#include "arena/BikeControl.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"

namespace game {

void BikeControl::updateEngineSound() {
  if (!engineSound) {
    if (engine::Transform* t = transform().find("Audio/Engine")) engineSound = t->gameObject()->getComponent<engine::AudioSource>();
    if (!engineSound) return;
  }
  engine::AudioSource& s = *engineSound;
  // A frozen match (pause, a waiting message) holds the note; it fades out
  // and comes back where it was.
  const bool frozen = engine::Time::timeScale() < 0.01f;
  if (frozen) {
    if (s.isPlaying()) s.pause();
    return;
  }
  s.unPause();
  if (!s.isPlaying() && s.isActiveAndEnabled() && s.getClip()) s.play();

  BikeEngineTone target = bikeEngineTarget(speed / std::max(engineTopSpeed, 1.f), crash ? 0.f : std::fabs(accel));
  // The revs chase the target quickly but not at once, as an engine does.
  float k = 1.f - std::exp(-8.f * engine::Time::unscaledDeltaTime());
  if (engineBaseVolume_ < 0) {
    // The first note is the one the bike stands at, whatever the prefab set.
    engineBaseVolume_ = s.volume;
    s.pitch = target.pitch;
    s.volume = engineBaseVolume_ * target.level;
  }
  float level = s.volume / std::max(engineBaseVolume_, 1e-4f);
  s.pitch += (target.pitch - s.pitch) * k;
  level += (target.level - level) * k;
  s.volume = engineBaseVolume_ * level;
}

}  // namespace game
