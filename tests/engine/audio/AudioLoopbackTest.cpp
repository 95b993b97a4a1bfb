// What sources sound like, rendered through OpenAL's loopback device: gain,
// pitch and looping measured on the samples.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace audio_test;

namespace {

// Measures what sources sound like by rendering sines and taking RMS or frequency from the left
// channel. Most checks are ratios to a level measured earlier in the same test, so they don't
// depend on the mixer's absolute gain. After a change the world steps and a short stretch is
// rendered and thrown away, so that fades don't colour the measurement. Rendering also moves
// playback on, which lets the tests work out when a clip must have ended.
constexpr int kRate = 48000;

class LoopbackTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  World world{testing_support::testConfig(dir.path)};
  AudioSystem* audio = nullptr;

  void SetUp() override {
    audio = world.system<AudioSystem>();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio->openLoopback(kRate));
    EXPECT_EQ(audio->backend(), AudioSystem::Backend::Loopback);
  }
  // Doesn't start or loop by itself; a test sets loop, volume or pitch and then calls play().
  AudioSource* source(float hz = 440, float seconds = 1.f, int channels = 1) {
    auto* s = GameObject::create("Speaker")->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->setClip(sineClip(hz, seconds, kRate, channels));
    return s;
  }
  // Level of the left channel over `seconds`, after the start-up ramp.
  double level(double seconds) {
    auto out = audio->render(int(seconds * kRate));
    // Drops the first 512 frames, about 11 ms. A level(0.1) call still measures 4288 samples, some
    // 39 cycles at 440 Hz, so a partial cycle hardly shifts the RMS.
    return rms(left(out, 512));
  }
};

TEST_F(LoopbackTest, GainFollowsVolumeMuteAndMasterVolume) {
  AudioSource* s = source();
  // The test renders 0.15 s before the cases and 0.15 s in each of six, 1.05 s in all, which is
  // more than the 1 s clip holds.
  s->loop = true;
  s->play();
  world.step(0.0);
  level(0.05);  // past the start's fade-in
  double full = level(0.1);
  ASSERT_GT(full, 0.05);

  struct Case {
    float volume;
    bool mute;
    float master;
    double ratio;
  };
  // Volume and master multiply: 0.5 * 0.5 gives 0.25. The last row must come back to full level,
  // and it leaves the master volume at 1.
  const Case cases[] = {{0.5f, false, 1.f, 0.5}, {0.25f, false, 1.f, 0.25}, {1.f, true, 1.f, 0},
                        {1.f, false, 0.5f, 0.5}, {0.5f, false, 0.5f, 0.25}, {1.f, false, 1.f, 1}};
  for (const auto& c : cases) {
    s->volume = c.volume;
    s->mute = c.mute;
    AudioListener::setVolume(c.master);
    world.step(0.0);  // settings reach the device after LateUpdate
    level(0.05);      // let OpenAL's gain ramp settle
    EXPECT_NEAR(level(0.1) / full, c.ratio, 0.02) << "volume " << c.volume << " mute " << c.mute << " master "
                                                  << c.master;
  }
  EXPECT_TRUE(s->isPlaying());  // muted sources play on
}

TEST_F(LoopbackTest, PitchChangesTheFrequencyOfASine) {
  // Each pass renders 0.3 s, which at pitch 2 uses 0.6 s of the clip, so 2 s leaves room to spare.
  AudioSource* s = source(440, 2.f);
  for (float pitch : {1.f, 1.5f, 0.5f, 2.f}) {
    s->pitch = pitch;
    s->play();
    world.step(0.0);
    audio->render(kRate / 20);  // the last pitch's voice fades out as this one fades in
    auto out = left(audio->render(kRate / 4), 256);
    EXPECT_NEAR(frequency(out, kRate), 440.0 * pitch, 440.0 * pitch * 0.01) << "pitch " << pitch;
  }
}

TEST_F(LoopbackTest, PitchAlsoShortensTheClip) {
  AudioSource* s = source(440, 0.5f);
  s->pitch = 2;
  s->play();
  world.step(0.0);
  audio->render(kRate / 5);  // 0.2 s: 0.4 s of the clip
  EXPECT_TRUE(s->isPlaying());
  // At pitch 2 the 0.5 s clip lasts 0.25 s, and 0.3 s have now been rendered. At pitch 1 it would
  // still be playing.
  audio->render(kRate / 10);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(LoopbackTest, LoopingKeepsSoundingAndOneShotClipsFallSilent) {
  AudioSource* looping = source(440, 0.1f);
  looping->loop = true;
  looping->play();
  world.step(0.0);
  audio->render(kRate / 2);  // five passes
  EXPECT_TRUE(looping->isPlaying());
  EXPECT_GT(rms(left(audio->render(kRate / 10))), 0.05);
  looping->stop();
  world.step(0.0);

  AudioSource* once = source(440, 0.1f);
  once->play();
  world.step(0.0);
  EXPECT_GT(rms(left(audio->render(kRate / 20), 256)), 0.05);
  // Brings the total to 0.15 s, past the end of the 0.1 s clip.
  audio->render(kRate / 10);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_LT(rms(left(audio->render(kRate / 10))), 1e-4);
}

TEST_F(LoopbackTest, OneShotsTakeTheSourceVolumeTimesTheirScale) {
  AudioSource* s = source(440, 1.f);
  s->volume = 0.5f;
  s->play();
  world.step(0.0);
  level(0.05);
  double main = level(0.1);
  s->stop();
  for (float scale : {1.f, 0.5f}) {
    s->playOneShot(sineClip(440, 0.3f, kRate), scale);
    world.step(0.0);
    level(0.05);
    // The source volume of 0.5 is in both levels and cancels out, leaving the scale alone.
    EXPECT_NEAR(level(0.1) / main, scale, 0.03) << "scale " << scale;
    // The source's own clip was stopped, so a running one-shot is enough to make it count as
    // playing. After 0.15 s of 0.3 s it is halfway; the next render takes it to 0.4 s.
    EXPECT_TRUE(s->isPlaying());
    audio->render(kRate / 4);
    EXPECT_FALSE(s->isPlaying());
  }
}

TEST_F(LoopbackTest, PausedSourcesAndTheListenerPauseGoQuiet) {
  AudioSource* s = source(440, 1.f);
  s->loop = true;
  s->play();
  // Each change fades over a mixer update or two before it is measured.
  auto settle = [&] {
    world.step(0.0);
    audio->render(kRate / 20);
  };
  settle();
  ASSERT_GT(level(0.05), 0.05);
  s->pause();
  settle();
  EXPECT_LT(level(0.05), 1e-4);
  s->unPause();
  settle();
  EXPECT_GT(level(0.05), 0.05);
  AudioListener::setPause(true);
  settle();
  EXPECT_LT(level(0.05), 1e-4);
  // The listener's pause silences the source without changing its own play state.
  EXPECT_TRUE(s->isPlaying());
  AudioListener::setPause(false);
  settle();
  EXPECT_GT(level(0.05), 0.05);
  s->pitch = 0;  // held where it is, still playing
  settle();
  EXPECT_LT(level(0.05), 1e-4);
  EXPECT_TRUE(s->isPlaying());
}

TEST(LoopbackSwitchTest, SourcesPlayingSilentlyCarryOnOnTheDevice) {
  testing_support::TempDir dir;
  World world(testing_support::testConfig(dir.path));
  auto* s = GameObject::create("Speaker")->addComponent<AudioSource>();
  s->setClip(sineClip(440, 1.f, kRate));
  s->play();
  // No device is open yet, so the steps themselves carry the time on: 3 * 0.1 = 0.3 s.
  for (int i = 0; i < 3; ++i) world.step(0.1);
  auto* audio = world.system<AudioSystem>();
  ASSERT_TRUE(audio->openLoopback(kRate));
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.3f, 0.01f);
  // There is no world step after opening the device, so the voice must already have been started
  // at 0.3 s; 0.5 s of sound then takes it to about 0.8 s.
  audio->render(kRate / 2);
  // Less the one mixer update the voice spends silent before it fades in.
  EXPECT_NEAR(s->time(), 0.8f, 0.03f);
  // Even from the lowest time accepted above, 0.77 s, another 0.25 s reaches 1.02 s and passes the
  // end of the 1 s clip.
  audio->render(kRate / 4);
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
