#pragma once
// Sound synthesis building blocks and the WAV writer. Signals are mono float
// buffers at 44.1 kHz; recipes mix them and the writer turns them into
// 16-bit PCM.
#include <cstdint>
#include <vector>

#include "Noise.h"

namespace assetgen {

constexpr int kSampleRate = 44100;
constexpr float kTwoPi = 6.28318531f;

struct Sound {
  std::vector<float> samples;
  bool loop = false;
  float seconds() const { return float(samples.size()) / float(kSampleRate); }
};

inline size_t samplesFor(float seconds) {
  return size_t(seconds * float(kSampleRate) + 0.5f);
}

// ---- sources
// Band-limited oscillators (polyBLEP) with a phase kept in cycles.
struct Osc {
  enum Shape { Sine, Saw, Square, Triangle };
  Shape shape = Sine;
  float phase = 0.0f;
  float pulseWidth = 0.5f;
  float next(float hz);
};
class WhiteNoise {
 public:
  explicit WhiteNoise(uint32_t seed) : rng_(seed) {}
  float next() { return rng_.unit() * 2.0f - 1.0f; }

 private:
  Rng rng_;
};

// ---- filters
struct OnePole {  // low-pass; high-pass = input - low
  float z = 0.0f;
  float lowpass(float x, float hz);
  float highpass(float x, float hz) { return x - lowpass(x, hz); }
};
// RBJ biquad; coefficients can be reset every sample for sweeps.
struct Biquad {
  enum Type { LowPass, HighPass, BandPass, Peak };
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void set(Type type, float hz, float q, float gainDb = 0.0f);
  float process(float x);
};

// ---- envelopes
// Attack-decay-sustain-release over a note of `length` seconds, evaluated at t.
float adsr(float t, float attack, float decay, float sustain, float release, float length);
// Exponential decay with a short linear attack (no click at the start).
float hit(float t, float attack, float decayTime);

// ---- buffers
std::vector<float> silence(float seconds);
// Adds `src` into `dst` starting at `atSeconds`, scaled by gain (grows dst).
void mixInto(std::vector<float>& dst, const std::vector<float>& src, float atSeconds, float gain = 1.0f);
// Scales so the peak sits at `peak` (fraction of full scale).
void normalize(std::vector<float>& s, float peak = 0.89f);
// Fades the first and last samples so a one-shot starts and ends at rest.
void fadeEdges(std::vector<float>& s, float inSeconds, float outSeconds);
// Soft saturation, for engines and distortion.
float saturate(float x);
// Makes a seamless loop of `loopSeconds` from a render that runs
// `crossfadeSeconds` longer: the overlap is faded into the head, so the last
// sample flows into the first as it did in the longer render.
std::vector<float> makeLoop(const std::vector<float>& render, float loopSeconds, float crossfadeSeconds);
// Makes a loop of `loopSeconds` from a render whose notes ring past the end:
// what sounds after the loop point is added back onto the start, as it would
// when the music plays round again.
std::vector<float> wrapLoop(const std::vector<float>& render, float loopSeconds);
// Turns a seamless loop round so it begins where it rises through zero with
// the smallest step: the loop stays seamless, and a player starting or
// stopping it at its ends starts and stops at rest.
void startAtZeroCrossing(std::vector<float>& loop);
// Removes DC (slow high-pass) so loops and one-shots sit around zero.
void removeDc(std::vector<float>& s, float hz = 12.0f);

// 16-bit PCM mono WAV file bytes.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int sampleRate = kSampleRate);
int16_t toPcm16(float v);

}  // namespace assetgen
