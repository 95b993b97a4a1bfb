/*
 * Connects the listener component to the audio system and offers global volume and pause. Without
 * a system the getters give full volume and not paused, and the setters do nothing.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
  if (AudioSystem* a = AudioSystem::current()) a->setListener(this);
}
void AudioListener::OnDisable() {
  if (AudioSystem* a = AudioSystem::current()) a->clearListener(this);
}

float AudioListener::volume() {
  AudioSystem* a = AudioSystem::current();
  return a ? a->volume : 1.f;
}
void AudioListener::setVolume(float v) {
  if (AudioSystem* a = AudioSystem::current()) {
    // Limited to 0 to 1, then pushed to the sources at once.
    a->volume = std::clamp(v, 0.f, 1.f);
    a->syncAll();
  }
}
bool AudioListener::pause() {
  AudioSystem* a = AudioSystem::current();
  return a && a->paused;
}
void AudioListener::setPause(bool paused) {
  AudioSystem* a = AudioSystem::current();
  if (!a) return;
  a->paused = paused;
  a->syncAll();  // hold or release the device's sources now, not next frame
}

}  // namespace engine
