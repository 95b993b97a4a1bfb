/*
 * Plays audio sources through OpenAL or, with no device open, only counts their positions forward
 * so that clips still end on time. Each source's audioState() holds its voice, bound clip and fade
 * marks, and starting, pausing and the per-frame lateUpdate all go through sync, which brings the
 * voice in line with that state. A fade takes several passes: one sets the gain and a mark on the
 * device clock, a later one finishes the job once mixedPast allows it. A voice cut off while
 * playing moves to retired_ and is deleted after its fade.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "AudioInternal.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {

// Goes up whenever a device opens or closes. Buffer ids belong to one device, so an id obtained
// under an older value must not be used again.
uint64_t gGeneration = 1;
// Ids of the live buffers, kept through the two detail functions so that closeDevice can delete
// them while their context is still current.
std::vector<unsigned> gBuffers;

// OpenAL is right-handed with -Z forward; the engine is left-handed with +Z
// forward. Flipping Z converts both points and directions.
void toAl(const Vec3& v, float out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// A switch, not a mix: 0.49 plays flat and 0.5 is fully placed in the world.
bool playsIn3D(const AudioSource& s) { return s.spatialBlend >= 0.5f; }

void placeSource(unsigned src, const AudioSource& s) {
  if (playsIn3D(s)) {
    float p[3];
    toAl(s.transform().position(), p);
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(src, AL_POSITION, p);
    alSourcef(src, AL_REFERENCE_DISTANCE, std::max(s.minDistance, 0.001f));
    // The far limit never falls below the near one: minDistance 5 with maxDistance 2 gives 5.
    alSourcef(src, AL_MAX_DISTANCE, std::max(s.maxDistance, s.minDistance));
  } else {
    const float zero[3] = {0, 0, 0};
    // Relative to the listener at offset zero, the sound stays centred wherever the listener moves
    // or turns.
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcefv(src, AL_POSITION, zero);
  }
}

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

// configure runs first, so its settings are in place before a device opens. A headless world opens
// none and stays on the silent backend unless openLoopback is called.
AudioSystem::AudioSystem(World& world) : world_(world) {
  if (configure) configure(*this);
  if (!world.headless()) openDevice();
}

void AudioSystem::setBusVolume(AudioBus bus, float v) {
  // NaN is caught by v != v and becomes full volume, since clamp would let it through.
  buses_[int(bus)].volume = v != v ? 1.f : std::clamp(v, 0.f, 1.f);
}
float AudioSystem::busVolume(AudioBus bus) const { return buses_[int(bus)].volume; }
void AudioSystem::setBusMuted(AudioBus bus, bool muted) { buses_[int(bus)].muted = muted; }
bool AudioSystem::busMuted(AudioBus bus) const { return buses_[int(bus)].muted; }

// Product of source, one-shot scale and bus: 0.8 * 0.5 * 0.5 gives 0.2, and anything above 1 is
// cut to 1. The system-wide volume is left out because it is applied once, as the listener's gain.
float AudioSystem::gainOf(const AudioSource& s, float scale) const {
  int b = std::clamp(int(s.bus), 0, kAudioBusCount - 1);
  if (s.mute || buses_[b].muted) return 0.f;
  return std::clamp(s.volume * scale * buses_[b].volume, 0.f, 1.f);
}

// Nanoseconds from the device when it has a clock, otherwise from the steady clock. The two have
// unrelated origins, so a mark only means something while the same device stays open.
int64_t AudioSystem::deviceClock() const {
  if (clockFn_ && device_) {
    ALCint64SOFT t = 0;
    reinterpret_cast<LPALCGETINTEGER64VSOFT>(clockFn_)(static_cast<ALCdevice*>(device_), ALC_DEVICE_CLOCK_SOFT, 1, &t);
    return int64_t(t);
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The mixer reads new source settings at the start of an update and ramps
// gains across it. A setting made at `mark` may have just missed an update
// in progress, so it is surely heard once a further whole update is done.
bool AudioSystem::mixedPast(int64_t mark) const { return deviceClock() > mark + updateNs_; }

// Takes the voice away from its owner, whose id becomes 0 in every case. A playing voice is
// silenced and parked in retired_ with a reference to its clip, so the clip outlives the fade; one
// that is not playing has nothing to fade and is deleted at once.
void AudioSystem::retire(unsigned& source, std::shared_ptr<AudioClip> clip) {
  if (!source) return;
  if (backend_ != Backend::Silent) {
    ALint st = stateOf(source);
    if (st == AL_PLAYING) {
      alSourcef(source, AL_GAIN, 0.f);
      retired_.push_back({source, deviceClock(), std::move(clip)});
      source = 0;
      return;
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
  }
  source = 0;
}

void AudioSystem::reapRetired(bool all) {
  std::erase_if(retired_, [&](Retired& r) {
    // A voice that has ended by itself need not wait for its fade to be mixed.
    if (!all && stateOf(r.source) == AL_PLAYING && !mixedPast(r.mark)) return false;
    alSourceStop(r.source);
    alSourcei(r.source, AL_BUFFER, 0);
    alDeleteSources(1, &r.source);
    return true;
  });
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->audioState().source = 0;
  closeDevice();
}

AudioSystem* AudioSystem::current() {
  World* w = World::currentOrNull();
  return w ? w->system<AudioSystem>() : nullptr;
}

// On failure backend_ is left as it was, so the game carries on silently. The missing-device
// warning is given once per process, however many worlds are made.
void AudioSystem::openDevice() {
  ALCdevice* dev = alcOpenDevice(nullptr);
  if (!dev) {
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
  if (alcIsExtensionPresent(dev, "ALC_SOFT_device_clock"))
    clockFn_ = reinterpret_cast<void*>(alcGetProcAddress(dev, "alcGetInteger64vSOFT"));
  ALCint refresh = 0;
  alcGetIntegerv(dev, ALC_REFRESH, 1, &refresh);
  // Without a device clock the wall clock stands in, with a margin for the
  // mixer thread's timing.
  updateNs_ = refresh > 0 ? 1000000000LL / refresh : 25000000LL;
  if (!clockFn_) updateNs_ *= 2;
  ++gGeneration;
}

void AudioSystem::closeDevice() {
  if (backend_ == Backend::Silent) return;
  if (backend_ == Backend::Device) {
    // The game is closing: fade everything out through the listener before
    // the voices go (a sound card's mixer runs on its own thread; waiting a
    // couple of its updates is enough, and bounded).
    alListenerf(AL_GAIN, 0.f);
    const int64_t mark = deviceClock();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (!mixedPast(mark) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (AudioSource* s : sources_) releaseSource(*s);
  // Releasing a playing voice only parks it in retired_, so this must come after the loop, and it
  // ignores the marks because nothing will be mixed any more. Buffers follow, as OpenAL refuses to
  // delete one that is attached to a source.
  reapRetired(true);
  if (!gBuffers.empty()) alDeleteBuffers(ALsizei(gBuffers.size()), gBuffers.data());
  gBuffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  context_ = nullptr;
  device_ = nullptr;
  renderFn_ = nullptr;
  clockFn_ = nullptr;
  backend_ = Backend::Silent;
  ++gGeneration;  // buffers of the old device are gone
}

// Swaps the current backend for one that mixes only when render() is called. A failure before
// closeDevice leaves the old backend running; a later one leaves the system silent.
bool AudioSystem::openLoopback(int frequency) {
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
  clockFn_ = alcIsExtensionPresent(dev, "ALC_SOFT_device_clock")
                 ? reinterpret_cast<void*>(alcGetProcAddress(dev, "alcGetInteger64vSOFT"))
                 : nullptr;
  // Updates happen inside render(): one render call finishes any ramp
  // asked for before it.
  updateNs_ = 0;
  loopbackFrequency_ = frequency;
  backend_ = Backend::Loopback;
  ++gGeneration;
  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource& s = *sources_[i];
    auto& st = s.audioState();
    if (st.playing) {
      startSource(s, true);
      // Has to follow startSource, which rewinds and records a rise from 0; this overwrites that
      // offset, so the sound comes up at the saved position.
      setDevicePosition(s, positions[i]);
      if (st.paused) alSourcePause(st.source);
    }
    for (size_t k = 0; k < st.oneShots.size(); ++k) startOneShot(s, k);
  }
  return true;
}

// Returns interleaved stereo, two floats per frame: 1500 frames give 3000 values, mixed as 1024
// and then 476. A voice started just before is silent in the first update; advanceFades then seeks
// it back and raises its gain for the second. The result is empty without a loopback device or for
// a count of 0 or less.
std::vector<float> AudioSystem::render(int frames) {
  std::vector<float> out;
  if (backend_ != Backend::Loopback || !renderFn_ || frames <= 0) return out;
  out.resize(size_t(frames) * 2);
  // Mixed in updates the size of a sound card's period, with the fades moved
  // on between them as a device's mixer thread would see them.
  constexpr int kUpdate = 1024;
  for (int done = 0; done < frames;) {
    int n = std::min(kUpdate, frames - done);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderFn_)(static_cast<ALCdevice*>(device_), out.data() + size_t(done) * 2, n);
    done += n;
    advanceFades();
  }
  return out;
}

void AudioSystem::add(AudioSource* s) {
  // The list holds plain pointers and adding twice has no effect; a source must be removed before
  // it is destroyed.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
  releaseSource(*s);
  std::erase(sources_, s);
}

void AudioSystem::setListener(AudioListener* l) { listener_ = l; }
void AudioSystem::clearListener(AudioListener* l) {
  // Only the listener in use can clear itself, so an old one going away does not unset its
  // successor.
  if (listener_ == l) listener_ = nullptr;
}

// Drops the voices but keeps playing, paused, position and the one-shot entries, which is what
// lets openLoopback start them again on the new device. A mark of -1 means no fade is pending.
void AudioSystem::releaseSource(AudioSource& s) {
  auto& st = s.audioState();
  retire(st.source, st.bound);
  for (auto& o : st.oneShots) retire(o.source, o.clip);
  st.source = 0;
  st.bound.reset();
  st.riseMark = st.holdMark = -1;
  for (auto& o : st.oneShots) o.source = 0;
}

// Gains only ever change by ramps in the mixer: a voice starts silent and
// rises, and one that must hold (paused, pitch 0) falls silent first and is
// paused once the fall has been mixed.
void AudioSystem::sync(AudioSource& s) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  // OpenAL needs a pitch above 0, so a pitch of 0 or less is treated as a pause; the 0.01 floor
  // below only serves while the voice falls silent.
  bool hold = paused || s.pitch <= 0;
  if (st.source) {
    alSourcef(st.source, AL_PITCH, std::max(s.pitch, 0.01f));
    alSourcei(st.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    placeSource(st.source, s);
    ALint state = stateOf(st.source);
    bool shouldRun = st.playing && !st.paused && !hold;
    if (shouldRun) {
      // Resuming before the fall has been mixed cancels the pause, and the voice simply gets its
      // gain back.
      st.holdMark = -1;
      // A stopped voice is not restarted here: it has reached its end, and poll needs to see that.
      if (state == AL_PAUSED || state == AL_INITIAL) {
        ALfloat at = 0;
        alGetSourcef(st.source, AL_SEC_OFFSET, &at);
        // The voice runs on while silent, so the place is noted before play and sought again once
        // the rise may begin. Paused at 2.0 s, it is heard again from 2.0 s, not from slightly
        // later.
        st.riseOffset = at;
        alSourcef(st.source, AL_GAIN, 0.f);
        alSourcePlay(st.source);
        st.riseMark = deviceClock();
      }
      if (st.riseMark >= 0 && mixedPast(st.riseMark)) {
        alSourcef(st.source, AL_SEC_OFFSET, float(st.riseOffset));
        st.riseMark = -1;
      }
      alSourcef(st.source, AL_GAIN, st.riseMark >= 0 ? 0.f : gainOf(s, 1));
    } else if (state == AL_PLAYING) {
      alSourcef(st.source, AL_GAIN, 0.f);
      // Set on the first pass only; renewing it each frame would keep pushing the end of the fall
      // away.
      if (st.holdMark < 0) st.holdMark = deviceClock();
      if (mixedPast(st.holdMark)) {
        alSourcePause(st.source);
        st.holdMark = -1;
      }
    }
  }
  for (auto& o : st.oneShots) {
    if (!o.source) continue;
    alSourcef(o.source, AL_PITCH, std::max(s.pitch, 0.01f));
    placeSource(o.source, s);
    ALint state = stateOf(o.source);
    // One-shots obey the system pause and the pitch but not st.paused, so pausing a source lets
    // them ring out.
    if (hold) {
      if (state == AL_PLAYING) {
        alSourcef(o.source, AL_GAIN, 0.f);
        if (o.holdMark < 0) o.holdMark = deviceClock();
        if (mixedPast(o.holdMark)) {
          alSourcePause(o.source);
          o.holdMark = -1;
        }
      }
      continue;
    }
    o.holdMark = -1;
    if (state == AL_PAUSED || state == AL_INITIAL) {
      ALfloat at = 0;
      alGetSourcef(o.source, AL_SEC_OFFSET, &at);
      alSourcef(o.source, AL_GAIN, 0.f);
      alSourcePlay(o.source);
      o.riseMark = deviceClock();
      o.riseOffset = at;
    }
    if (o.riseMark >= 0 && mixedPast(o.riseMark)) {
      alSourcef(o.source, AL_SEC_OFFSET, float(o.riseOffset));
      o.riseMark = -1;
    }
    alSourcef(o.source, AL_GAIN, o.riseMark >= 0 ? 0.f : gainOf(s, o.volumeScale));
  }
}

void AudioSystem::startSource(AudioSource& s, bool fromStart) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  auto clip = s.getClip();
  if (!clip) return;
  // A voice still sounding fades out on its own while the new one rises.
  if (st.source && stateOf(st.source) == AL_PLAYING && (fromStart || st.bound != clip)) retire(st.source, st.bound);
  if (!st.source) {
    // Clears any older error, so the check below reports on alGenSources alone. If no voice can be
    // had the id stays 0, which the other methods take as no voice.
    alGetError();
    alGenSources(1, &st.source);
    if (alGetError() != AL_NO_ERROR) {
      st.source = 0;
      return;
    }
    // After a retire, bound still names the old voice's clip; without this reset, replaying the
    // same clip would skip attaching its buffer to the new voice.
    st.bound.reset();
  }
  if (st.bound != clip) {
    // OpenAL rejects a buffer change on a playing or paused source.
    alSourceStop(st.source);
    alSourcei(st.source, AL_BUFFER, ALint(clip->deviceBuffer()));
    st.bound = clip;
  }
  // Rewinding also returns a stopped voice to the initial state, from which sync will play it.
  if (fromStart) alSourceRewind(st.source);
  st.riseMark = st.holdMark = -1;
  sync(s);
}

// A playing voice fades out in retired_; an idle one is kept for the next start. The one-shot
// entries lose their voices here and are erased by the next poll.
void AudioSystem::stopSource(AudioSource& s) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  if (st.source && stateOf(st.source) == AL_PLAYING) {
    retire(st.source, st.bound);
    st.bound.reset();
  } else if (st.source) {
    alSourceStop(st.source);
  }
  st.riseMark = st.holdMark = -1;
  for (auto& o : st.oneShots) retire(o.source, o.clip);
}

// The caller must have updated the paused flag already, as sync only acts on the state it finds.
void AudioSystem::pauseSource(AudioSource& s) { sync(s); }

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
  alSourcef(o.source, AL_GAIN, 0.f);
  sync(s);
}

void AudioSystem::poll(AudioSource& s) {
  if (backend_ == Backend::Silent) return;
  auto& st = s.audioState();
  // An unpaused voice found stopped has played to its end. lateUpdate calls sync first, so a voice
  // waiting to start is already running by now.
  if (st.playing && !st.paused && st.source && stateOf(st.source) == AL_STOPPED) st.playing = false;
  std::erase_if(st.oneShots, [](AudioSource::OneShot& o) {
    if (!o.source) return true;
    if (stateOf(o.source) != AL_STOPPED) return false;
    alSourcei(o.source, AL_BUFFER, 0);
    alDeleteSources(1, &o.source);
    return true;
  });
}

double AudioSystem::devicePosition(const AudioSource& s) const {
  const auto& st = s.audioState();
  if (backend_ == Backend::Silent || !st.source) return st.position;
  // During a rise the device's own offset is ahead of what has been heard and will be sought back.
  if (st.riseMark >= 0) return st.riseOffset;
  ALfloat sec = 0;
  alGetSourcef(st.source, AL_SEC_OFFSET, &sec);
  return sec;
}

void AudioSystem::setDevicePosition(AudioSource& s, double seconds) {
  auto& st = s.audioState();
  if (backend_ != Backend::Silent && st.source) alSourcef(st.source, AL_SEC_OFFSET, float(seconds));
  // Also stored as the rise offset, or a rise still under way would end by jumping back to the old
  // place.
  st.riseOffset = seconds;
}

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

// Called between the updates of render(), where no lateUpdate runs. Only sources with a mark
// pending are synced.
void AudioSystem::advanceFades() {
  reapRetired(false);
  for (AudioSource* s : sources_) {
    auto& st = s->audioState();
    bool pending = st.riseMark >= 0 || st.holdMark >= 0;
    for (auto& o : st.oneShots) pending = pending || o.riseMark >= 0 || o.holdMark >= 0;
    if (pending) sync(*s);
  }
}

// Applies changed settings without waiting for lateUpdate; it neither detects ended voices nor
// reaps retired ones.
void AudioSystem::syncAll() {
  if (backend_ == Backend::Silent) return;
  alListenerf(AL_GAIN, std::clamp(volume, 0.f, 1.f));
  for (AudioSource* s : sources_) sync(*s);
}

void AudioSystem::lateUpdate() {
  if (backend_ != Backend::Silent) {
    alListenerf(AL_GAIN, std::clamp(volume, 0.f, 1.f));
    float p[3] = {0, 0, 0};
    // Default facing, forward then up, already in OpenAL's axes; it is used when there is no
    // listener.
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
  // Unscaled, so the game's time scale neither slows nor stops silent playback.
  double dt = world_.time().unscaledDeltaTime;
  if (backend_ != Backend::Silent) reapRetired(false);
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
