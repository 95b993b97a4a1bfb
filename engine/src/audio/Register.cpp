/*
 * Makes the audio module known to the engine: it registers the source and listener component types
 * with their fields and methods, the loader and warm-up rule for .wav and .ogg clips, and a
 * factory for the audio system. Nothing is decoded or opened here; the callbacks do that when they
 * are called.
 */
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace engine::modules {

void register_audio() {
  registerType<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .field("bus", &AudioSource::bus)  // 0 effects, 1 music
      .method("Play", &AudioSource::play)
      .method("Stop", &AudioSource::stop)
      .method("Pause", &AudioSource::pause)
      .method("UnPause", &AudioSource::unPause);
  registerType<AudioListener>("AudioListener");

  // Sounds a scene names are decoded at its load (scene warm-up).
  Resources::registerWarmUp<AudioClip>(
      [](const std::string&, const std::string& ext, const Json*) { return ext == ".wav" || ext == ".ogg"; });
  Resources::registerLoader<AudioClip>({".wav", ".ogg"}, [](const std::filesystem::path& file, const std::string& path)
                                                             -> std::shared_ptr<Resource> {
    std::string error;
    auto clip = AudioClip::fromFile(file, error);
    if (!clip) {
      // A clip that cannot be decoded is logged with its file and reason, and the loader hands
      // back null instead of throwing.
      Log::error("Audio", file.string(), ": ", error);
      return nullptr;
    }
    clip->path = path;
    return clip;
  });

  // Each call builds a separate AudioSystem bound to the given world, whose headless setting
  // decides whether a device is opened.
  World::registerSystemFactory([](World& w) { return std::make_unique<AudioSystem>(w); });
}

}  // namespace engine::modules
