/*
 * Builds sound clips from raw samples, WAV or Ogg Vorbis data and uploads them to OpenAL when
 * first needed. fromFile() picks a decoder by extension, and both decoders finish in
 * fromSamples(), which stores interleaved 16-bit samples. The samples stay in memory after the
 * upload, so deviceBuffer() can fill a new buffer when the device changes. A device generation
 * number tells whether a buffer name still belongs to the open device.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "AudioInternal.h"
#include "engine/audio/AudioSystem.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Assembles the value byte by byte, so neither alignment nor the machine's byte order matters: 44
// AC 00 00 in hex gives 44100.
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

AudioClip::~AudioClip() {
  // A buffer from an earlier device generation must not be deleted, as its number may now belong
  // to another buffer.
  if (buffer_ && bufferDevice_ == AudioSystem::deviceGeneration()) {
    detail::untrackAudioBuffer(buffer_);
    alDeleteBuffers(1, &buffer_);
  }
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<int16_t> interleaved, int channels, int frequency,
                                                  std::string name) {
  if (channels < 1 || channels > 2 || frequency <= 0) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  // Drops an incomplete last frame: 7 stereo samples become 6.
  interleaved.resize(interleaved.size() - interleaved.size() % size_t(channels));
  clip->samples_ = std::move(interleaved);
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->name = std::move(name);
  return clip;
}

// Walks the chunks after the 12-byte header until both format and data are found, in whichever
// order they come. Other chunks are skipped, and the format values are checked after the walk.
std::shared_ptr<AudioClip> AudioClip::fromWav(std::string_view bytes, std::string& error) {
  auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return nullptr;
  }
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= n) {
    const unsigned char* chunk = d + pos;
    size_t size = le32(chunk + 4);
    size_t body = pos + 8;
    // The loop condition guarantees that body is at most n, so the subtraction cannot wrap, and a
    // declared size beyond the file is cut to what exists.
    size_t avail = std::min(size, n - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (avail < 16) {
        error = "format chunk too short";
        return nullptr;
      }
      unsigned format = le16(d + body);
      channels = le16(d + body + 2);
      rate = int(le32(d + body + 4));
      bits = le16(d + body + 14);
      if (format == 0xFFFE && avail >= 26) format = le16(d + body + 24);  // extensible: the sub-format
      if (format != 1) {
        error = "only PCM WAV files are supported (format " + std::to_string(format) + ")";
        return nullptr;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = d + body;
      dataSize = avail;  // a short last chunk keeps what is there
    }
    // Chunks are padded to an even length, so a 5-byte body moves the position on by 8 + 6 bytes.
    // The declared size is used here, so an oversized chunk ends the loop.
    pos = body + size + (size & 1);
    if (data && haveFormat) break;
  }
  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  if (channels < 1 || channels > 2) {
    error = std::to_string(channels) + " channels (mono or stereo only)";
    return nullptr;
  }
  if (bits != 8 && bits != 16) {
    error = std::to_string(bits) + "-bit samples (8 or 16 only)";
    return nullptr;
  }
  // A stored rate too large for int turns negative in the conversion and is refused here too.
  if (rate <= 0 || rate > 384000) {
    error = "sample rate " + std::to_string(rate);
    return nullptr;
  }
  std::vector<int16_t> samples;
  if (bits == 8) {
    samples.resize(dataSize);
    // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < dataSize; ++i) samples[i] = int16_t((int(data[i]) - 128) << 8);
  } else {
    samples.resize(dataSize / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(le16(data + 2 * i));
  }
  return fromSamples(std::move(samples), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::fromOgg(std::string_view bytes, std::string& error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  // The decoder takes the length as an int, so larger input has to be refused before the cast.
  if (bytes.size() > size_t(INT32_MAX)) {
    error = "file too large";
    return nullptr;
  }
  // The decoder allocates the output with malloc and leaves it to the caller, so each path below
  // frees it. The result counts frames, not samples, hence the multiplication by channels when
  // copying.
  int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()),
                                        &channels, &rate, &out);
  if (frames < 0 || !out) {
    error = "not an Ogg Vorbis stream";
    std::free(out);
    return nullptr;
  }
  if (channels < 1 || channels > 2) {
    std::free(out);
    error = std::to_string(channels) + " channels (mono or stereo only)";
    return nullptr;
  }
  std::vector<int16_t> samples(out, out + size_t(frames) * size_t(channels));
  std::free(out);
  return fromSamples(std::move(samples), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::filesystem::path& file, std::string& error) {
  std::string why;
  auto bytes = ContentFiles::read(file, &why);
  if (!bytes) {
    error = "cannot read the file: " + why;
    return nullptr;
  }
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // Anything other than .ogg is tried as WAV and fails there with a message if it is not.
  std::shared_ptr<AudioClip> clip = ext == ".ogg" ? fromOgg(*bytes, error) : fromWav(*bytes, error);
  if (clip) clip->name = file.stem().string();
  return clip;
}

// Returns 0 when there is no system, no device or no buffer to be had. Otherwise the first call
// per device generation uploads the samples and later calls reuse the buffer.
unsigned AudioClip::deviceBuffer() const {
  uint64_t gen = AudioSystem::deviceGeneration();
  AudioSystem* sys = AudioSystem::current();
  if (!sys || !sys->hasDevice()) return 0;
  if (buffer_ && bufferDevice_ == gen) return buffer_;
  // A buffer from an older device is just forgotten, not deleted.
  buffer_ = 0;
  // Clears any earlier error, so the check below reports only on the buffer creation.
  alGetError();
  alGenBuffers(1, &buffer_);
  if (alGetError() != AL_NO_ERROR) {
    buffer_ = 0;
    return 0;
  }
  alBufferData(buffer_, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
               ALsizei(samples_.size() * sizeof(int16_t)), frequency_);
  bufferDevice_ = gen;
  // Registers the buffer for deletion before the device closes; the destructor takes it off that
  // list again.
  detail::trackAudioBuffer(buffer_);
  return buffer_;
}

}  // namespace engine
