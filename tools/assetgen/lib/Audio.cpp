/*
 * Synthesises mono float audio and packs it as 16-bit WAV bytes. Oscillators and filters carry
 * state from one sample to the next, so each voice needs its own object, fed in time order, while
 * the envelopes depend only on the time passed in. Whole-buffer helpers then layer, level, fade
 * and loop the result. encodeWav comes last and clips whatever lies beyond ±1, so levels have to
 * be settled before it.
 */
#include "Audio.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Rounds off the jump where the phase wraps, over one sample on either side, to reduce aliasing.
// At t = 0 it returns -1, so the saw gives -1 - (-1) = 0, the middle of its jump. With dt = 0
// neither branch is entered for a phase in [0, 1), so nothing divides by zero.
static float polyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Returns the sample at the current phase and then advances it, so hz may change on every call
// without a break in the phase.
float Osc::next(float hz) {
  float dt = std::clamp(hz / float(kSampleRate), 0.0f, 0.5f);
  float t = phase;
  float out = 0.0f;
  switch (shape) {
    case Sine:
      out = std::sin(kTwoPi * t);
      break;
    case Saw:
      out = 2.0f * t - 1.0f - polyBlep(t, dt);
      break;
    case Square: {
      float pw = pulseWidth;
      out = t < pw ? 1.0f : -1.0f;
      out += polyBlep(t, dt);
      // Phase counted from the falling edge, so the same correction fits there: with pw = 0.25, t
      // = 0.3 becomes 1.05 and wraps to 0.05.
      float t2 = t + 1.0f - pw;
      t2 -= std::floor(t2);
      out -= polyBlep(t2, dt);
      break;
    }
    case Triangle:
      out = 1.0f - 4.0f * std::abs(t - 0.5f);
      break;
  }
  phase += dt;
  phase -= std::floor(phase);
  return out;
}

// The clamp keeps `a` between 0 and 1, so z moves towards x without overshooting.
float OnePole::lowpass(float x, float hz) {
  float a = 1.0f - std::exp(-kTwoPi * std::clamp(hz, 1.0f, float(kSampleRate) * 0.49f) / float(kSampleRate));
  z += a * (x - z);
  return z;
}

// Replaces the coefficients but keeps the sample history, so a running filter can be retuned.
// gainDb matters only to Peak.
void Biquad::set(Type type, float hz, float q, float gainDb) {
  hz = std::clamp(hz, 10.0f, float(kSampleRate) * 0.45f);
  float w0 = kTwoPi * hz / float(kSampleRate);
  float cw = std::cos(w0), sw = std::sin(w0);
  float alpha = sw / (2.0f * std::max(q, 0.05f));
  float a0 = 1.0f;
  switch (type) {
    case LowPass:
      b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case HighPass:
      b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case BandPass:  // constant 0 dB peak gain
      b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      break;
    case Peak: {
      // The square root of the linear gain, as it acts once in the numerator and once in the
      // denominator: 12 dB gives A of about 1.995 and a gain of about 3.98 at the centre.
      float A = std::pow(10.0f, gainDb / 40.0f);
      b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
      break;
    }
  }
  // process() has no a0 term, so it is divided out here.
  b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
}

float Biquad::process(float x) {
  float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1, x1 = x, y2 = y1, y1 = y;
  return y;
}

// `length` is when the release starts, not the total duration; the sound ends at length + release.
// With sustain 0.5, length 1 and release 0.2, a settled note at t = 1.1 gives 0.5 * 0.5 = 0.25.
float adsr(float t, float attack, float decay, float sustain, float release, float length) {
  if (t < 0.0f) return 0.0f;
  float level;
  if (t < attack)
    level = t / std::max(attack, 1e-6f);
  else if (t < attack + decay)
    level = 1.0f - (1.0f - sustain) * (t - attack) / std::max(decay, 1e-6f);
  else
    level = sustain;
  if (t > length) {
    float r = (t - length) / std::max(release, 1e-6f);
    level *= std::max(0.0f, 1.0f - r);
  }
  return level;
}

float hit(float t, float attack, float decayTime) {
  if (t < 0.0f) return 0.0f;
  // A zero attack never gets here, since t is then not below it, so the division is sound.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / std::max(decayTime, 1e-6f));
}

std::vector<float> silence(float seconds) {
  return std::vector<float>(samplesFor(seconds), 0.0f);
}

// Grows dst when src runs past its end. A negative start is moved to 0, not trimmed.
void mixInto(std::vector<float>& dst, const std::vector<float>& src, float atSeconds, float gain) {
  size_t at = samplesFor(std::max(atSeconds, 0.0f));
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::abs(v));
  // Near silence is left alone instead of being multiplied by a huge factor.
  if (m <= 1e-9f) return;
  float k = peak / m;
  for (float& v : s) v *= k;
}

void fadeEdges(std::vector<float>& s, float inSeconds, float outSeconds) {
  size_t nIn = std::min(samplesFor(inSeconds), s.size());
  size_t nOut = std::min(samplesFor(outSeconds), s.size());
  for (size_t i = 0; i < nIn; ++i) s[i] *= float(i) / float(nIn);
  for (size_t i = 0; i < nOut; ++i) s[s.size() - 1 - i] *= float(i) / float(nOut);
}

float saturate(float x) {
  return std::tanh(x);
}

// render must hold at least loopSeconds, plus crossfadeSeconds for the fade to finish, and the
// fade must not outlast the loop. The loop then opens close to render[n], the natural successor of
// its last sample render[n - 1].
std::vector<float> makeLoop(const std::vector<float>& render, float loopSeconds, float crossfadeSeconds) {
  size_t n = samplesFor(loopSeconds);
  size_t x = samplesFor(crossfadeSeconds);
  std::vector<float> out(render.begin(), render.begin() + std::ptrdiff_t(n));
  for (size_t i = 0; i < x && n + i < render.size(); ++i) {
    // Equal-power crossfade: the tail (which continues the last sample) fades
    // out over the head.
    float t = (float(i) + 0.5f) / float(x);
    float gIn = std::sin(t * kTwoPi * 0.25f);
    float gOut = std::cos(t * kTwoPi * 0.25f);
    out[i] = render[i] * gIn + render[n + i] * gOut;
  }
  return out;
}

// Folds whatever rings past the end back onto the start: with n = 100, sample 250 is added to 50.
// n must not be 0 unless render is empty.
std::vector<float> wrapLoop(const std::vector<float>& render, float loopSeconds) {
  size_t n = samplesFor(loopSeconds);
  std::vector<float> out(n, 0.0f);
  for (size_t i = 0; i < render.size(); ++i) out[i % n] += render[i];
  return out;
}

// Rotates the loop to its quietest rising crossing. The cyclic order is unchanged, and without a
// crossing the loop stays as it is.
void startAtZeroCrossing(std::vector<float>& loop) {
  const size_t n = loop.size();
  if (n < 2) return;
  size_t best = 0;
  float bestSize = -1.0f;
  for (size_t i = 0; i < n; ++i) {
    float before = loop[(i + n - 1) % n], at = loop[i];
    if (!(before < 0.0f && at >= 0.0f)) continue;
    float size = std::max(-before, at);  // the larger of the two samples around zero
    if (bestSize < 0.0f || size < bestSize) {
      bestSize = size;
      best = i;
    }
  }
  std::rotate(loop.begin(), loop.begin() + std::ptrdiff_t(best), loop.end());
}

void removeDc(std::vector<float>& s, float hz) {
  // Forward then backward, so the filter adds no phase shift or start-up step.
  OnePole f;
  // Starting from the first sample makes a constant input cancel completely from the outset.
  f.z = s.empty() ? 0.0f : s[0];
  std::vector<float> low(s.size());
  for (size_t i = 0; i < s.size(); ++i) low[i] = f.lowpass(s[i], hz);
  OnePole b;
  b.z = low.empty() ? 0.0f : low.back();
  for (size_t i = s.size(); i-- > 0;) low[i] = b.lowpass(low[i], hz);
  for (size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

// Scaling by 32767 keeps both signs symmetric; -32768 is never produced.
int16_t toPcm16(float v) {
  float c = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return int16_t(std::lround(c));
}

// WAV fields are little-endian, so the low byte goes first whatever the host's order.
static void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
static void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
static void putTag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate) {
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  // Counts everything after the first 8 bytes: the 44-byte header less 8, plus the samples.
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, uint32_t(sampleRate));
  put32(b, uint32_t(sampleRate) * 2);
  put16(b, 2);
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  for (float v : samples) put16(b, uint16_t(toPcm16(v)));
  return b;
}

}  // namespace assetgen
