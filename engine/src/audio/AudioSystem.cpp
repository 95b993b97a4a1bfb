/*
 * Plays the world's AudioSources through OpenAL, or keeps their time by arithmetic when no device
 * is open. The backend is Silent, Device or Loopback, and most calls return early on Silent. Play
 * state lives in each source's audioState(), while this class owns the OpenAL objects behind it.
 * Each lateUpdate places the listener, then pushes every source's settings and collects finished
 * sounds, or advances the silent clock instead. Opening or closing a device raises a generation
 * number, since buffer names do not outlive their device.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "AudioInternal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {

uint64_t gGeneration = 1;
// Every live buffer name, kept so that closeDevice can delete them together. A buffer deleted
// elsewhere must be untracked, or its stale name would be deleted again there.
std::vector<unsigned> gBuffers;

// OpenAL is right-handed with -Z forward; the engine is left-handed with +Z
// forward. Flipping Z converts both points and directions.
void toAl(const Vec3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// The blend acts as a switch, not a mix: 0.49 plays flat and 0.5 plays fully in 3D.
bool playsIn3D(const AudioSource& s) { return s.spatialBlend >= 0.5f; }

void placeSource(unsigned src, const AudioSource& s) {
  if (playsIn3D(s)) {
    float p[3];
    toAl(s.transform().position(), p);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(src, AL_POSITION, p);
    // The floor keeps the reference distance above zero when minDistance is 0, and the next line
    // keeps the maximum from falling below the minimum.
    alSourcef(src, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.001f));
    alSourcef(src, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance));
  } else {
    const float zero[3] = {0, 0, 0};
    // A flat sound sits exactly on the listener: relative mode with a zero position gives no
    // panning or distance loss, wherever the object is.
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(src, AL_POSITION, zero);
  }
}

// Volume 0.8 with a one-shot scale of 1.5 makes 1.2, which is clamped to 1. Mute only zeroes the
// gain, so a muted sound keeps running and can come back mid-way.
float gainOf(const AudioSource& s, float scale) { return s.mute ? 0.f : std::clamp(s.volume * scale, 0.f, 1.f); }

// Handle 0 means no source exists and reads as stopped, so callers need no separate check.
ALint stateOf(unsigned src) {
  ALint st = AL_STOPPED;
  if (src) alGetSourcei(src, AL_SOURCE_STATE, &st);
  return st;
}

}  // namespace

namespace detail {
void trackAudioBuffer(unsigned b) { gBuffers.push_back(b); }
void untrackAudioBuffer(unsigned b) { std::erase(gBuffers, b); }
}  // namespace detail

uint64_t AudioSystem::deviceGeneration() { return gGeneration; }

AudioSystem::AudioSystem(World& world) : world_(world) {
  if (!world.headless()) openDevice();
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->audioState().source = 0;
  closeDevice();
}

// Null when no world is current, so callers must test the result.
AudioSystem* AudioSystem::current() {
  World* w = World::currentOrNull();
  return w ? w->system<AudioSystem>() : nullptr;
}

void AudioSystem::openDevice() {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
    // The flag is static, so a process that creates several worlds warns about the missing device
    // once.
    static bool told = false;
    if (!told) Log::warning("Audio", "no audio device: the game runs silent");
    told = true;
    return;
  }
  ALCcontext* ctx = alcCreateContext(dev, nullptr);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    Log::warning("Audio", "the audio device has no usable context: the game runs silent");
    return;
  }
  device_ = dev;
  context_ = ctx;
  backend_ = Backend::Device;
  ++gGeneration;
}

void AudioSystem::closeDevice() {
  if (backend_ == Backend::Silent) return;
  // Sources go before buffers: OpenAL refuses to delete a buffer that is still attached to a
  // source.
  for (AudioSource* s : sources_) releaseSource(*s);
  if (!gBuffers.empty()) alDeleteBuffers(ALsizei(gBuffers.size()), gBuffers.data());
  gBuffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = nullptr;
  device_ = nullptr;
  renderFn_ = nullptr;
  backend_ = Backend::Silent;
  ++gGeneration;  // buffers of the old device are gone
}

bool AudioSystem::openLoopback(int frequency) {
  // Asked with a null device because loopback support must be known before there is any device to
  // ask.
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::error("Audio", "OpenAL has no loopback device (ALC_SOFT_loopback)");
    return false;
  }
  auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!openFn) return false;
  // Remember where the silent mixer had got to, so playing sources carry on.
  std::vector<double> positions;
  for (AudioSource* s : sources_) positions.push_back(s->audioState().position);
  closeDevice();
  ALCdevice* dev = openFn(nullptr);
  if (!dev) return false;
  // Stereo float output with HRTF and the limiter off, so render() returns the plain mix. The list
  // of pairs ends with 0, and render() relies on the two channels.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  ALCcontext* ctx = alcCreateContext(dev, attrs);
  if (!ctx || !alcMakeContextCurrent(ctx)) {
    if (ctx) alcDestroyContext(ctx);
    alcCloseDevice(dev);
    return false;
  }
  device_ = dev;
  context_ = ctx;
  renderFn_ = reinterpret_cast<void*>(alcGetProcAddress(dev, "alcRenderSamplesSOFT"));
  loopbackFrequency_ = frequency;
  backend_ = Backend::Loopback;
  ++gGeneration;
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource& s = *sources_[i];
    auto& st = s.audioState();
    if (st.playing) {
      // The order matters: startSource creates the source and rewinds it, only then can the saved
      // position be set, and a paused source is paused last because startSource may have set it
      // playing.
      startSource(s, true);
      setDevicePosition(s, positions[i]);
      if (st.paused) alSourcePause(st.source);
    }
    for (size_t k = 0; k < st.oneShots.size(); ++k) startOneShot(s, k);
  }
  return true;
}

// Pulls the next stretch of the mix by hand, as a loopback device has no output of its own. One
// frame is a left and a right sample, so 480 frames return 960 floats. The result is empty on
// other backends or for a count of zero or less.
std::vector<float> AudioSystem::render(int frames) {
  std::vector<float> out;
  if (backend_ != Backend::Loopback || !renderFn_ || frames <= 0) return out;
  out.resize(size_t(frames) * 2);
  reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(static_cast<ALCdevice*>(device_), out.data(), frames);
  return out;
}

void AudioSystem::add(AudioSource* s) {
  // Adding twice is harmless; a duplicate entry would be updated twice per frame and would advance
  // at double speed when silent.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
  // Released before it leaves the list, because closeDevice only reaches listed sources.
  releaseSource(*s);
  std::erase(sources_, s);
}

void AudioSystem::setListener(AudioListener* l) { listener_ = l; }
void AudioSystem::clearListener(AudioListener* l) {
  // Only the current listener can clear itself, so one that goes away late does not unset its
  // successor.
  if (listener_ == l) listener_ = nullptr;
}

// Gives back the OpenAL objects of a source but leaves its playing flags and one-shot entries,
// which lets openLoopback start the same sounds on the new device.
void AudioSystem::releaseSource(AudioSource& s) {
  auto& st = s.audioState();
  if (backend_ != Backend::Silent) {
    if (st.source) {
      alSourceStop(st.source);
      alSourcei(st.source, AL_BUFFER, 0);
      alDeleteSources(1, &st.source);
    }
    for (auto& o : st.oneShots)
      if (o.source) {
        alSourceStop(o.source);
        alSourcei(o.source, AL_BUFFER, 0);
        alDeleteSources(1, &o.source);
      }
  }
  st.source = 0;
  st.bound.reset();
  for (auto& o : st.oneShots) o.source = 0;
}

// Pushes the component's current settings to its OpenAL sources and pauses or resumes them to
// match. It acts only on paused and playing states, so a sound that has stopped by itself is not
// restarted here.
void AudioSystem::sync(AudioSource& s) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  // OpenAL needs a pitch above zero, so a pitch of 0 or less is expressed as a pause, while the
  // value sent is held at 0.01 or more.
  bool hold = paused || s.pitch <= 0;
  if (st.source) {
    alSourcef(st.source, AL_GAIN, gainOf(s, 1));
    alSourcef(st.source, AL_PITCH, std::max(s.pitch, 0.01f));
    alSourcei(st.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    placeSource(st.source, s);
    ALint state = stateOf(st.source);
    bool shouldRun = st.playing && !st.paused && !hold;
    if (shouldRun && state == AL_PAUSED) alSourcePlay(st.source);
    if (!shouldRun && state == AL_PLAYING) alSourcePause(st.source);
  }
  // One-shots follow the system pause and the pitch but not st.paused, so pausing the component
  // leaves them sounding.
  for (auto& o : st.oneShots) {
    if (!o.source) continue;
    alSourcef(o.source, AL_GAIN, gainOf(s, o.volumeScale));
    alSourcef(o.source, AL_PITCH, std::max(s.pitch, 0.01f));
    placeSource(o.source, s);
    ALint state = stateOf(o.source);
    if (!hold && state == AL_PAUSED) alSourcePlay(o.source);
    if (hold && state == AL_PLAYING) alSourcePause(o.source);
  }
}

void AudioSystem::startSource(AudioSource& s, bool fromStart) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  auto clip = s.getClip();
  if (!clip) return;
  if (!st.source) {
    // Clears any older error, so that the check below speaks for alGenSources alone. Running out
    // of sources leaves the handle at 0 and the sound unheard.
    alGetError();
    alGenSources(1, &st.source);
    if (alGetError() != AL_NO_ERROR) {
      st.source = 0;
      return;
    }
  }
  if (st.bound != clip) {
    // OpenAL rejects a buffer change on a playing or paused source, so it is stopped first.
    // Playing the same clip again skips this.
    alSourceStop(st.source);
    alSourcei(st.source, AL_BUFFER, ALint(clip->deviceBuffer()));
    st.bound = clip;
  }
  if (fromStart) alSourceRewind(st.source);
  sync(s);
  if (!paused && s.pitch > 0) alSourcePlay(st.source);
}

void AudioSystem::stopSource(AudioSource& s) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  if (st.source) alSourceStop(st.source);
  // The main source is kept for the next play, but one-shot sources are deleted; their entries now
  // hold handle 0 and poll() drops them.
  for (auto& o : st.oneShots)
    if (o.source) {
      alSourceStop(o.source);
      alSourcei(o.source, AL_BUFFER, 0);
      alDeleteSources(1, &o.source);
      o.source = 0;
    }
}

void AudioSystem::pauseSource(AudioSource& s) {
  if (backend_ != Backend::Silent && s.audioState().source) alSourcePause(s.audioState().source);
}

void AudioSystem::startOneShot(AudioSource& s, size_t index) {
  if (backend_ == Backend::Silent) return;
  auto& o = s.audioState().oneShots[index];
  if (o.source || !o.clip) return;
  alGetError();
  alGenSources(1, &o.source);
  if (alGetError() != AL_NO_ERROR) {
    o.source = 0;
    return;
  }
  alSourcei(o.source, AL_BUFFER, ALint(o.clip->deviceBuffer()));
  alSourcei(o.source, AL_LOOPING, AL_FALSE);
  sync(s);
  if (!paused && s.pitch > 0) alSourcePlay(o.source);
}

void AudioSystem::poll(AudioSource& s) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  // A source that should be running but reads stopped has reached its end, which is how a clip's
  // natural finish gets back to the component.
  if (st.playing && !st.paused && st.source && stateOf(st.source) == AL_STOPPED) st.playing = false;
  std::erase_if(st.oneShots, [](AudioSource::OneShot& o) {
    if (!o.source) return true;
    if (stateOf(o.source) != AL_STOPPED) return false;
    alSourcei(o.source, AL_BUFFER, 0);
    alDeleteSources(1, &o.source);
    return true;
  });
}

// On a device the position is read from OpenAL; without one it is the value that advanceSilent
// keeps.
double AudioSystem::devicePosition(const AudioSource& s) const {
  const auto& st = s.audioState();
  if (backend_ == Backend::Silent || !st.source) return st.position;
  ALfloat sec = 0;
  alGetSourcef(st.source, AL_SEC_OFFSET, &sec);
  return sec;
}

void AudioSystem::setDevicePosition(AudioSource& s, double seconds) {
  auto& st = s.audioState();
  if (backend_ != Backend::Silent && st.source) alSourcef(st.source, AL_SEC_OFFSET, float(seconds));
}

// Stands in for the device: moves positions on by time and pitch and ends sounds at their clip's
// length, so game code sees them finish in a silent run too.
void AudioSystem::advanceSilent(AudioSource& s, double dt) {
  auto& st = s.audioState();
  if (paused) return;
  double step = dt * std::max(0.f, s.pitch);
  if (st.playing && !st.paused) {
    auto clip = s.getClip();
    double len = clip ? clip->length() : 0;
    st.position += step;
    if (len <= 0) {
      st.playing = false;
      st.position = 0;
    } else if (st.position >= len) {
      if (s.loop) {
        // Keeps the overshoot so loops do not drift: a 2 s clip at 1.95 s with a 0.1 s step
        // reaches 2.05 and continues from 0.05.
        st.position = std::fmod(st.position, len);
      } else {
        st.playing = false;
        st.position = 0;
      }
    }
  }
  std::erase_if(st.oneShots, [&](AudioSource::OneShot& o) {
    o.position += step;
    return !o.clip || o.position >= o.clip->length();
  });
}

// Applies volume, pause and source settings at once, without detecting finished sounds or moving
// time on.
void AudioSystem::syncAll() {
  if (backend_ == Backend::Silent) return;
  alListenerf(AL_GAIN, std::clamp(volume, 0.f, 1.f));
  for (AudioSource* s : sources_) sync(*s);
}

void AudioSystem::lateUpdate() {
  if (backend_ != Backend::Silent) {
    alListenerf(AL_GAIN, std::clamp(volume, 0.f, 1.f));
    float p[3] = {0, 0, 0};
    // Without a listener the ear is at the origin, looking along -Z with Y up, which is the
    // engine's +Z forward after the flip.
    float orient[6] = {0, 0, -1, 0, 1, 0};
    if (listener_ && listener_->gameObject()) {
      Transform& t = listener_->transform();
      toAl(t.position(), p);
      toAl(t.forward(), orient);
      toAl(t.up(), orient + 3);
    }
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orient);
  }
  // Unscaled time, so slowing or stopping the game's time scale does not slow silent sounds.
  double dt = world_.time().unscaledDeltaTime;
  for (AudioSource* s : sources_) {
    if (backend_ == Backend::Silent) {
      advanceSilent(*s, dt);
    } else {
      sync(*s);
      poll(*s);
    }
  }
}

}  // namespace engine
