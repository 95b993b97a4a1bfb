#pragma once
// The audio side of a world: the OpenAL device and context (or none), the
// silent mixer, the active listener and every enabled source. Updated after
// LateUpdate, so sources follow the objects' final placement of the frame.
//
// A windowed world opens the default device; if that fails (no sound card)
// it says so once and runs silent. Headless worlds run silent unless a test
// opens OpenAL's loopback device, which renders samples on request with no
// sound card at all (how gain, pitch and looping are tested).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem final : public System {
 public:
  enum class Backend { Silent, Device, Loopback };

  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  static AudioSystem* current();

  Backend backend() const { return backend_; }
  bool hasDevice() const { return backend_ != Backend::Silent; }

  // Switches to OpenAL's loopback device (stereo float output). Sources that
  // are playing carry on there. False when the extension is missing.
  bool openLoopback(int frequency = 48000);
  int loopbackFrequency() const { return loopbackFrequency_; }
  // Mixes the next `frames` stereo frames (interleaved left, right). Empty
  // unless the loopback device is open.
  std::vector<float> render(int frames);
  using System::render;

  float volume = 1.f;
  bool paused = false;

  // Bus levels 0..1 and mutes, for every source on the bus. They belong to
  // the audio system, not to a scene, so they hold across scene changes and
  // can be set before the first source starts.
  void setBusVolume(AudioBus bus, float v);
  float busVolume(AudioBus bus) const;
  void setBusMuted(AudioBus bus, bool muted);
  bool busMuted(AudioBus bus) const;
  // Called by every audio system as it is made, before any scene loads: the
  // game applies its saved sound settings to the buses there.
  static inline void (*configure)(AudioSystem&) = nullptr;
  // Voices fading out after a stop, waiting to be freed.
  size_t fadingVoices() const { return retired_.size(); }

  void lateUpdate() override;
  // Pushes every source's settings to the device now (no time passes).
  void syncAll();
  int order() const override { return -100; }

  // ---- for sources and listeners ----
  void add(AudioSource* s);
  void remove(AudioSource* s);
  void setListener(AudioListener* l);
  void clearListener(AudioListener* l);
  // Pushes one source's settings to OpenAL (when there is a device).
  void sync(AudioSource& s);
  void startSource(AudioSource& s, bool fromStart);
  void stopSource(AudioSource& s);
  void pauseSource(AudioSource& s);
  void startOneShot(AudioSource& s, size_t index);
  void releaseSource(AudioSource& s);
  // Device state of a source, refreshing `playing` when OpenAL finished it.
  void poll(AudioSource& s);
  double devicePosition(const AudioSource& s) const;
  void setDevicePosition(AudioSource& s, double seconds);
  // Identifies the current device opening (buffers belong to one).
  static uint64_t deviceGeneration();

 private:
  void openDevice();
  void closeDevice();
  void advanceSilent(AudioSource& s, double dt);
  // The mixer's clock in nanoseconds of output mixed so far.
  int64_t deviceClock() const;
  // True once the mixer has mixed a whole update after the clock read `mark`,
  // so a gain set at `mark` has finished its ramp.
  bool mixedPast(int64_t mark) const;
  // Silences the OpenAL voice and frees it once its fade is heard.
  void retire(unsigned& source, std::shared_ptr<AudioClip> clip);
  void reapRetired(bool all);
  void advanceFades();
  float gainOf(const AudioSource& s, float scale) const;
  struct Retired {
    unsigned source;
    int64_t mark;
    std::shared_ptr<AudioClip> clip;  // keeps the buffer alive while it fades
  };
  std::vector<Retired> retired_;
  struct BusState {
    float volume = 1.f;
    bool muted = false;
  };
  BusState buses_[kAudioBusCount];
  void* clockFn_ = nullptr;
  int64_t updateNs_ = 0;
  World& world_;
  Backend backend_ = Backend::Silent;
  void* device_ = nullptr;
  void* context_ = nullptr;
  int loopbackFrequency_ = 0;
  void* renderFn_ = nullptr;
  std::vector<AudioSource*> sources_;
  AudioListener* listener_ = nullptr;
};

}  // namespace engine
