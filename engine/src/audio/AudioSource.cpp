/*
 * Keeps the playback state of one sound source and passes each change on to the current
 * AudioSystem. The state is updated even when there is no system, so callers see the same playing
 * and paused flags without a device. One-shots sit in their own list beside the main clip.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioSystem.h"

namespace engine {
namespace {
AudioSystem* audio() { return AudioSystem::current(); }
}  // namespace

AudioSource::~AudioSource() {
  if (AudioSystem* a = audio()) a->remove(this);
}

// Clears the old path too, so the reference does not name one resource while holding another.
// Playback state is left alone.
void AudioSource::setClip(std::shared_ptr<AudioClip> c) {
  clip.path.clear();
  clip.cached = std::move(c);
}

void AudioSource::play() {
  if (!isActiveAndEnabled()) {
    Log::warning("Audio", "cannot play the disabled AudioSource on '", gameObject() ? gameObject()->name() : std::string("?"), "'");
    return;
  }
  auto c = getClip();
  if (!c) {
    Log::warning("Audio", "AudioSource on '", gameObject() ? gameObject()->name() : std::string("?"), "' has no clip to play");
    return;
  }
  // Playing again while already playing or paused restarts from 0; unPause is the way to continue.
  state_.playing = true;
  state_.paused = false;
  state_.position = 0;
  if (AudioSystem* a = audio()) {
    a->add(this);
    a->startSource(*this, true);
  }
}

void AudioSource::stop() {
  state_.playing = false;
  state_.paused = false;
  state_.position = 0;
  if (AudioSystem* a = audio()) a->stopSource(*this);
  // Cleared last, so that stopSource still finds the one-shots in the state.
  state_.oneShots.clear();
}

void AudioSource::pause() {
  if (!state_.playing) return;
  state_.paused = true;
  if (AudioSystem* a = audio()) a->pauseSource(*this);  // fades out, then holds
}

void AudioSource::unPause() {
  if (!state_.paused) return;
  state_.paused = false;
  if (AudioSystem* a = audio()) a->sync(*this);
}

bool AudioSource::isPlaying() const {
  // Polls first so the answer reflects the device. A paused source still counts as playing while a
  // one-shot remains.
  if (AudioSystem* a = audio()) a->poll(const_cast<AudioSource&>(*this));
  return (state_.playing && !state_.paused) || !state_.oneShots.empty();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::warning("Audio", "cannot play the disabled AudioSource on '", gameObject() ? gameObject()->name() : std::string("?"), "'");
    return;
  }
  if (!c) {
    Log::warning("Audio", "playOneShot on '", gameObject() ? gameObject()->name() : std::string("?"), "' without a clip");
    return;
  }
  state_.oneShots.push_back({std::move(c), volumeScale, 0, 0});
  if (AudioSystem* a = audio()) {
    a->add(this);
    // The index is that of the entry just pushed.
    a->startOneShot(*this, state_.oneShots.size() - 1);
  }
}

float AudioSource::time() const {
  AudioSystem* a = audio();
  return float(a ? a->devicePosition(*this) : state_.position);
}

void AudioSource::setTime(float seconds) {
  auto c = getClip();
  double len = c ? c->length() : 0;
  // For a 3 second clip, 5 becomes 3 and -1 becomes 0; without a clip the position is 0.
  state_.position = std::clamp<double>(seconds, 0, len);
  if (AudioSystem* a = audio()) a->setDevicePosition(*this, state_.position);
}

void AudioSource::OnEnable() {
  if (AudioSystem* a = audio()) a->add(this);
  // Runs on every enable, not just the first. Checking the clip here avoids the warning play()
  // logs without one.
  if (playOnAwake && getClip()) play();
}

void AudioSource::OnDisable() {
  // Stops before leaving the system; this drops the position and one-shots, so enabling again
  // cannot resume.
  stop();
  if (AudioSystem* a = audio()) a->remove(this);
}

void AudioSource::OnDestroy() {
  if (AudioSystem* a = audio()) a->remove(this);
}

}  // namespace engine
