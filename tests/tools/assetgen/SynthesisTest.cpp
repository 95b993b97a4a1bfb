// The synthesis building blocks: WAV encoding, seamless loops, filters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Audio.h"

namespace assetgen {
namespace {

// Decodes little-endian bytes by hand, so the test doesn't rely on the encoder's own helpers or on
// the machine's byte order.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
int16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return int16_t(uint16_t(b[at] | b[at + 1] << 8));
}

TEST(AssetSynthesis, WavHeaderDescribesMono16BitPcmAndSamplesRoundTrip) {
  // The last two values lie outside -1 to 1 and must be clamped to full scale instead of wrapping
  // round.
  std::vector<float> s = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f};
  std::vector<uint8_t> b = encodeWav(s);
  ASSERT_EQ(b.size(), 44 + s.size() * 2);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(le32(b, 16), 16u);
  EXPECT_EQ(le16(b, 20), 1);  // PCM
  EXPECT_EQ(le16(b, 22), 1);  // mono
  EXPECT_EQ(le32(b, 24), 44100u);
  // Bytes per second: 44100 frames of one 2-byte sample.
  EXPECT_EQ(le32(b, 28), 44100u * 2);
  EXPECT_EQ(le16(b, 32), 2);
  EXPECT_EQ(le16(b, 34), 16);
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(le32(b, 40), s.size() * 2);
  // The scale is 32767 on both sides, so -1 gives -32767. A difference of 1 is allowed for
  // rounding, as 0.5 falls on 16383.5.
  const int16_t expected[] = {0, 16384, -16384, 32767, -32767, 32767, -32767};
  for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(le16(b, 44 + 2 * i), expected[i], 1) << "sample " << i;
}

// Largest step between neighbouring samples, seam excluded.
float maxStep(const std::vector<float>& s) {
  float m = 0.0f;
  for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
  return m;
}

TEST(AssetSynthesis, LoopSeamIsNoLargerThanAnyOtherStep) {
  // A tone whose period does not divide the loop and a noise bed: a plain cut
  // would click; the crossfaded loop must not.
  struct Case {
    const char* name;
    std::function<float(size_t)> signal;
  };
  WhiteNoise noise(7);
  // Longer than the 1.1 s render below, so indexing by sample number stays inside the buffer.
  std::vector<float> noiseBuf(samplesFor(1.2f));
  OnePole lp;
  for (float& v : noiseBuf) v = lp.lowpass(noise.next(), 2000.0f);
  // At 331.7 Hz a one-second loop stops 0.7 of the way through a cycle, so a plain cut leaves a
  // jump.
  const Case cases[] = {
      {"tone", [](size_t i) { return std::sin(kTwoPi * 331.7f * float(i) / float(kSampleRate)); }},
      {"filtered noise", [&](size_t i) { return noiseBuf[i]; }},
  };
  for (const Case& c : cases) {
    // One second of loop plus the 0.1 s that the crossfade uses up.
    std::vector<float> render(samplesFor(1.1f));
    for (size_t i = 0; i < render.size(); ++i) render[i] = c.signal(i);
    std::vector<float> plain(render.begin(), render.begin() + std::ptrdiff_t(samplesFor(1.0f)));
    std::vector<float> loop = makeLoop(render, 1.0f, 0.1f);
    ASSERT_EQ(loop.size(), samplesFor(1.0f)) << c.name;
    float seam = std::abs(loop.front() - loop.back());
    EXPECT_LE(seam, maxStep(loop) * 1.01f) << c.name;
    // Guards the test itself: if the plain cut were as smooth, the crossfade would prove nothing.
    EXPECT_GT(std::abs(plain.front() - plain.back()), seam) << c.name << ": the fixture should click without the crossfade";
  }
}

TEST(AssetSynthesis, FiltersLowPassPassesLowAndStopsHigh) {
  // Feeds in a sine of height 1 and returns the peak output, which is then the gain. The first
  // quarter second is ignored so that the filter's start-up doesn't count.
  auto gainAt = [](float hz, Biquad::Type type, float cutoff) {
    Biquad f;
    f.set(type, cutoff, 0.707f);
    float peak = 0.0f;
    for (size_t i = 0; i < samplesFor(0.5f); ++i) {
      float y = f.process(std::sin(kTwoPi * hz * float(i) / float(kSampleRate)));
      if (i > samplesFor(0.25f)) peak = std::max(peak, std::abs(y));
    }
    return peak;
  };
  EXPECT_NEAR(gainAt(100.0f, Biquad::LowPass, 1000.0f), 1.0f, 0.05f);
  // Ten times the cutoff: a second-order filter falls by about 40 dB there, a gain near 0.01.
  EXPECT_LT(gainAt(10000.0f, Biquad::LowPass, 1000.0f), 0.02f);
  EXPECT_LT(gainAt(100.0f, Biquad::HighPass, 1000.0f), 0.02f);
  EXPECT_NEAR(gainAt(1000.0f, Biquad::BandPass, 1000.0f), 1.0f, 0.05f);
}

TEST(AssetSynthesis, OscillatorsStayWithinUnitRangeAndHoldTheirPitch) {
  for (Osc::Shape shape : {Osc::Sine, Osc::Saw, Osc::Square, Osc::Triangle}) {
    Osc o{shape};
    int crossings = 0;
    float prev = o.next(440.0f);
    float peak = 0.0f;
    // Covers one second in total, so the number of upward zero crossings equals the pitch in
    // hertz. The slack of 2 covers cycles cut at either end.
    for (int i = 1; i < kSampleRate; ++i) {
      float v = o.next(440.0f);
      peak = std::max(peak, std::abs(v));
      if (prev < 0.0f && v >= 0.0f) ++crossings;
      prev = v;
    }
    EXPECT_LE(peak, 1.2f) << "shape " << shape;
    EXPECT_NEAR(crossings, 440, 2) << "shape " << shape;
  }
}

}  // namespace
}  // namespace assetgen
