#pragma once
// Plays clips. With an audio device the sound goes through OpenAL; without
// one (headless runs, machines with no sound card) a silent mixer keeps the
// same state: the play position advances in real time with the pitch, clips
// that do not loop stop at their end, so isPlaying() and time() read the same
// either way and game logic does not depend on hearing anything.
//
// Sound runs on real time: the game's time scale does not slow it, and
// AudioListener::setPause(true) holds every source.
//
// Every source belongs to a bus (effects unless set otherwise) whose level
// and mute the audio system holds, so one switch silences a whole kind of
// sound. Starts, stops, pauses and scene changes never cut a sound dead: the
// audio system fades each voice in and out over one mixer update.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/audio/AudioClip.h"

namespace engine {

// Which group of sounds a source belongs to.
enum class AudioBus { Effects = 0, Music = 1 };
inline constexpr int kAudioBusCount = 2;

class AudioSource : public Behaviour {
 public:
  ResourceRef<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;  // plays when enabled
  float volume = 1.f;       // 0..1
  float pitch = 1.f;        // speed and frequency factor; 0 or less holds the position
  // 0: heard the same everywhere; 1: placed at the object, fading with
  // distance (from 0.5 on a source counts as placed). Stereo clips are never placed.
  float spatialBlend = 0.f;
  float minDistance = 1.f;
  float maxDistance = 500.f;
  AudioBus bus = AudioBus::Effects;

  ~AudioSource() override;

  std::shared_ptr<AudioClip> getClip() const { return clip.get(); }
  void setClip(std::shared_ptr<AudioClip> c);

  // From the start. A disabled source (or one on an inactive object) does
  // not play; that is logged.
  void play();
  void stop();
  void pause();
  void unPause();
  // Also true while a one-shot started on this source is still sounding.
  bool isPlaying() const;
  // Plays a clip once over whatever the source plays, with the source's
  // volume (times volumeScale), mute and pitch. stop() ends it too.
  void playOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1.f);
  // Play position of the main clip in seconds.
  float time() const;
  void setTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- used by the audio system ----
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    double position = 0;  // silent mixer
    unsigned source = 0;  // OpenAL
    int64_t riseMark = -1;  // device clock when it began silent; its gain rises once the mixer has passed it
    int64_t holdMark = -1;  // device clock when it began to fade for a hold
    double riseOffset = 0;  // where it resumes, seconds
  };
  struct State {
    bool playing = false;  // play() called and not yet stopped or finished
    bool paused = false;
    double position = 0;   // silent mixer, seconds
    unsigned source = 0;   // OpenAL source, 0 when none
    std::shared_ptr<AudioClip> bound;  // clip the OpenAL source holds
    // Fades of the main voice, as device clock marks (-1: none): a voice
    // starts silent and rises once the mixer has passed riseMark; a voice
    // that must hold goes silent and is paused once it has passed holdMark.
    // While rising the voice runs silent to prime the mixer's ramp and is
    // set back to riseOffset (seconds) as its gain rises, so nothing is lost.
    int64_t riseMark = -1;
    int64_t holdMark = -1;
    double riseOffset = 0;
    std::vector<OneShot> oneShots;
  };
  State& audioState() const { return state_; }

 private:
  mutable State state_;
};

}  // namespace engine
