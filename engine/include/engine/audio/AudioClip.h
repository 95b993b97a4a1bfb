#pragma once
// A sound held in memory as 16-bit samples (interleaved when stereo).
// Resources::load<AudioClip>("Sounds/Achievement") finds .wav (PCM, 8 or
// 16 bit, mono or stereo) or .ogg (Vorbis) files.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Resources.h"

namespace engine {

class AudioClip : public Resource {
 public:
  AudioClip() = default;
  ~AudioClip() override;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  std::string name;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Samples per channel.
  int frames() const { return channels_ > 0 ? int(samples_.size() / size_t(channels_)) : 0; }
  // Seconds.
  float length() const { return frequency_ > 0 ? float(frames()) / float(frequency_) : 0.f; }
  const std::vector<int16_t>& samples() const { return samples_; }

  // nullptr and `error` on data that is not a sound this engine plays.
  static std::shared_ptr<AudioClip> fromWav(std::string_view bytes, std::string& error);
  static std::shared_ptr<AudioClip> fromOgg(std::string_view bytes, std::string& error);
  // By the file's extension (.wav or .ogg).
  static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file, std::string& error);
  // Generated sounds (tests, procedural effects). 1 or 2 channels.
  static std::shared_ptr<AudioClip> fromSamples(std::vector<int16_t> interleaved, int channels, int frequency,
                                                std::string name = {});

  // The OpenAL buffer for the open device (made on first use); 0 without one.
  unsigned deviceBuffer() const;

 private:
  std::vector<int16_t> samples_;
  int channels_ = 0;
  int frequency_ = 0;
  mutable unsigned buffer_ = 0;
  mutable uint64_t bufferDevice_ = 0;  // which device opening the buffer belongs to
};

}  // namespace engine
