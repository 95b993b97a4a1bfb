#pragma once
// Sounds made on the spot for the audio tests: WAV bytes and sine clips.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audio_test {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12.
inline void put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}
inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// The defaults describe 16-bit mono PCM at 8000 Hz. Tests fill this with designated initializers,
// which must follow declaration order, so reordering the fields breaks them.
struct WavFormat {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  std::string extraChunkBeforeData;  // raw bytes of whole chunks
  bool extensible = false;
};

// A WAV file around the given raw sample bytes.
inline std::string makeWav(const WavFormat& w, const std::string& data) {
  std::string fmt;
  // In the extensible form this tag only marks the layout, and the real format code moves into the
  // sub-format below.
  put16(fmt, w.extensible ? 0xFFFE : w.format);
  put16(fmt, w.channels);
  put32(fmt, w.rate);
  // Bytes per second, 16000 for the defaults. The next field is bytes per frame, 4 for 16-bit
  // stereo.
  put32(fmt, w.rate * w.channels * w.bits / 8);
  put16(fmt, uint16_t(w.channels * w.bits / 8));
  put16(fmt, w.bits);
  if (w.extensible) {
    // Size of the extension that follows: 2 + 4 + 2 + 14 bytes.
    put16(fmt, 22);
    put16(fmt, w.bits);
    put32(fmt, 0);
    put16(fmt, w.format);  // first two bytes of the sub-format GUID
    fmt += std::string(14, '\0');
  }
  std::string body = "WAVE";
  body += "fmt ";
  put32(body, uint32_t(fmt.size()));
  body += fmt;
  body += w.extraChunkBeforeData;
  body += "data";
  put32(body, uint32_t(data.size()));
  body += data;
  // The pad byte is left out of the data size above but is included in the RIFF size below.
  if (data.size() & 1) body.push_back('\0');
  std::string out = "RIFF";
  put32(out, uint32_t(body.size()));
  return out + body;
}

inline std::string samples16(const std::vector<int16_t>& v) {
  std::string s;
  // The cast keeps the bit pattern of negative samples: -1000 becomes 0xFC18, stored as 18 FC.
  for (int16_t x : v) put16(s, uint16_t(x));
  return s;
}

// Every channel gets the same value. The frame count is cut to a whole number, and amplitude 1
// corresponds to a peak of 32767.
inline std::vector<int16_t> sine(float hz, float seconds, int rate, float amplitude = 0.5f, int channels = 1) {
  int frames = int(seconds * float(rate));
  std::vector<int16_t> out;
  out.reserve(size_t(frames * channels));
  for (int i = 0; i < frames; ++i) {
    auto v = int16_t(std::lround(amplitude * 32767.f * std::sin(2.f * 3.14159265f * hz * float(i) / float(rate))));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

inline std::shared_ptr<engine::AudioClip> sineClip(float hz, float seconds, int rate = 48000, int channels = 1) {
  return engine::AudioClip::fromSamples(sine(hz, seconds, rate, 0.5f, channels), channels, rate, "sine");
}

// Left channel of interleaved stereo frames.
inline std::vector<float> left(const std::vector<float>& stereo, size_t skipFrames = 0) {
  std::vector<float> out;
  // Testing i + 1 ignores an incomplete last frame, and skipping more frames than exist gives an
  // empty result.
  for (size_t i = skipFrames * 2; i + 1 < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

inline double rms(const std::vector<float>& v) {
  // Avoids dividing by zero when nothing is left to measure.
  if (v.empty()) return 0;
  double s = 0;
  for (float x : v) s += double(x) * x;
  return std::sqrt(s / double(v.size()));
}

// Frequency from upward zero crossings.
inline double frequency(const std::vector<float>& v, int rate) {
  int first = -1, last = -1, crossings = 0;
  for (size_t i = 1; i < v.size(); ++i)
    if (v[i - 1] < 0 && v[i] >= 0) {
      if (first < 0) first = int(i);
      last = int(i);
      ++crossings;
    }
  if (crossings < 2) return 0;
  // N crossings enclose N - 1 periods. Crossings at 10, 110 and 210 with a rate of 8000 give 2 *
  // 8000 / 200 = 80 Hz. Fewer than two enclose no period, hence the 0 above.
  return double(crossings - 1) * rate / double(last - first);
}

// Largest change from one sample to the next: a click shows as a step far
// larger than any the sound itself makes.
inline float largestStep(const std::vector<float>& v) {
  float m = 0;
  for (size_t i = 1; i < v.size(); ++i) m = std::max(m, std::abs(v[i] - v[i - 1]));
  return m;
}

// A clip that holds one level: its own steps are nil, so any step heard is
// the mixer's.
inline std::shared_ptr<engine::AudioClip> flatClip(float level, float seconds, int rate = 48000) {
  std::vector<int16_t> v(size_t(seconds * float(rate)), int16_t(std::lround(level * 32767.f)));
  return engine::AudioClip::fromSamples(std::move(v), 1, rate, "flat");
}

}  // namespace audio_test
