// Starts, stops and pauses heard through OpenAL's loopback mixer: none may
// click. And the buses: one level and one mute for every source on them.
#include <gtest/gtest.h>

#include <functional>

#include "AudioTestSupport.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace audio_test;

namespace {

// Plays flat clips through sources, renders the mix a frame at a time and judges the recorded left
// channel: its largest sample-to-sample step shows clicks, the RMS of its tail shows the level.
// The fixture opens the loopback device before each test and gathers the sound in one buffer, so
// steps across frame borders count too. A change to a source, bus or listener is followed by
// frames, because the world must step before the render can carry it. The last test builds its own
// world, as its setting must be in place first.
constexpr int kRate = 48000;
// A full-level flat clip mixes to about 0.6 in each channel; a cut would
// step by all of it. A fade over one update steps by well under 0.001.
constexpr float kClick = 0.01f;

class AudioFadeTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  // Built from dir.path, so it has to stay declared after dir; members are destroyed in reverse,
  // which ends the world first.
  World world{testing_support::testConfig(dir.path)};
  AudioSystem* audio = nullptr;
  std::vector<float> heard;  // left channel of everything rendered

  void SetUp() override {
    audio = world.system<AudioSystem>();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio->openLoopback(kRate));
  }
  // Looping keeps the clip from running out, so silence in a test comes from the change being
  // tested.
  AudioSource* flat(float seconds = 2.f) {
    auto* s = GameObject::create("Speaker")->addComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->setClip(flatClip(1.f, seconds, kRate));
    return s;
  }
  // One game frame: the frame's changes reach the mixer, then a frame of sound.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // A step of 0.0 lets no game time pass; the render moves the sound on by 48000 / 60 = 800
      // samples, so frame(6) is 0.1 s.
      world.step(0.0);
      auto out = left(audio->render(kRate / 60));
      heard.insert(heard.end(), out.begin(), out.end());
    }
  }
  float recentLevel() const {
    // Only the last 200 samples, about 4 ms, are measured, so a finished fade no longer weighs in.
    if (heard.size() < 200) return 0;
    return float(rms(std::vector<float>(heard.end() - 200, heard.end())));
  }
};

TEST_F(AudioFadeTest, NoChangeOfPlayStateClicks) {
  struct Case {
    const char* what;
    std::function<void(AudioSource*)> change;
    bool soundsAfter;
  };
  // The listener pause stays last: its speaker is not destroyed, and lifting the pause at the top
  // of another round would let it sound again.
  const Case cases[] = {
      {"stop", [](AudioSource* s) { s->stop(); }, false},
      {"pause", [](AudioSource* s) { s->pause(); }, false},
      {"pitch down to 0", [](AudioSource* s) { s->pitch = 0; }, false},
      {"restart", [](AudioSource* s) { s->play(); }, true},
      {"new clip", [](AudioSource* s) { s->setClip(flatClip(-1.f, 1.f, kRate)); s->play(); }, true},
      {"object switched off", [](AudioSource* s) { s->gameObject()->setActive(false); }, false},
      {"object destroyed", [](AudioSource* s) { destroy(s->gameObject()); }, false},
      {"listener pause", [](AudioSource*) { AudioListener::setPause(true); }, false},
  };
  for (const auto& c : cases) {
    heard.clear();
    AudioListener::setPause(false);
    AudioSource* s = flat();
    s->play();
    frame(6);
    ASSERT_GT(recentLevel(), 0.3f) << c.what;
    c.change(s);
    frame(6);
    EXPECT_LT(largestStep(heard), kClick) << c.what;
    // RMS ignores the sign, so the new clip at -1 counts as sounding, while a straight cut to it
    // would show above as a step of about 1.2.
    EXPECT_EQ(recentLevel() > 0.3f, c.soundsAfter) << c.what;
    // In the destroyed-object case s must not be touched again; soundsAfter is false there, which
    // skips this line.
    if (c.soundsAfter) destroy(s->gameObject());
    frame(6);
  }
  AudioListener::setPause(false);
}

TEST_F(AudioFadeTest, ResumingFadesInWhereItStopped) {
  AudioSource* s = flat();
  s->play();
  frame(6);
  s->pause();
  frame(6);
  s->unPause();
  frame(6);
  s->pitch = 0;
  frame(6);
  s->pitch = 1;
  frame(6);
  AudioListener::setPause(true);
  frame(3);
  AudioListener::setPause(false);
  frame(6);
  EXPECT_LT(largestStep(heard), kClick);
  EXPECT_GT(recentLevel(), 0.3f);
  // The sounding stretches are 6 + 6 + 6 + 6 = 24 frames, or 0.4 s. Counting the 15 held frames
  // too would give 0.65 s and break the bound.
  EXPECT_LT(s->time(), 0.5f);  // about 18 of its 30 frames were heard
}

TEST_F(AudioFadeTest, OneShotsStartWholeAndFadeOnStop) {
  AudioSource* s = flat();
  s->playOneShot(flatClip(1.f, 1.f, kRate));
  frame(6);
  EXPECT_GT(recentLevel(), 0.3f);
  AudioListener::setPause(true);  // a held one-shot fades out and back in
  frame(4);
  EXPECT_LT(recentLevel(), 1e-4f);
  AudioListener::setPause(false);
  frame(6);
  EXPECT_GT(recentLevel(), 0.3f);
  // Only 16 frames, about 0.27 s, have been rendered of a clip lasting 1 s, so the silence that
  // follows is the stop's doing.
  s->stop();
  frame(6);
  EXPECT_LT(largestStep(heard), kClick);
  EXPECT_LT(recentLevel(), 1e-4f);
  EXPECT_EQ(audio->fadingVoices(), 0u);  // the faded voices are freed
}

TEST_F(AudioFadeTest, BusesSetTheLevelAndMuteOfTheirSources) {
  AudioSource* music = flat();
  music->bus = AudioBus::Music;
  music->play();
  frame(6);
  const float one = recentLevel();
  ASSERT_GT(one, 0.3f);
  AudioSource* fx = flat();
  fx->volume = 0.5f;
  fx->play();
  AudioSource* shot = flat();
  shot->playOneShot(flatClip(1.f, 5.f, kRate), 0.5f);
  frame(6);
  // Flat clips add up without phase effects: 1 for the music, 0.5 from the source volume and 0.5
  // from the one-shot's scale make 2.
  ASSERT_NEAR(recentLevel() / one, 2.0, 0.02);

  struct Case {
    bool musicOff, effectsOff;
    float musicLevel, effectsLevel;
    double ratio;  // to the music alone at full level
  };
  // Each bus contributes 1 at full level, so halving either gives 0.5 + 1 = 1.5. The final row
  // returns to 2.0, showing that no earlier mute or level sticks.
  const Case cases[] = {{false, true, 1, 1, 1.0}, {true, false, 1, 1, 1.0}, {true, true, 1, 1, 0},
                        {false, false, 0.5f, 1, 1.5}, {false, false, 1, 0.5f, 1.5}, {false, false, 1, 1, 2.0}};
  for (const auto& c : cases) {
    audio->setBusMuted(AudioBus::Music, c.musicOff);
    audio->setBusMuted(AudioBus::Effects, c.effectsOff);
    audio->setBusVolume(AudioBus::Music, c.musicLevel);
    audio->setBusVolume(AudioBus::Effects, c.effectsLevel);
    frame(6);
    EXPECT_NEAR(recentLevel() / one, c.ratio, 0.02) << c.musicOff << c.effectsOff << c.musicLevel << c.effectsLevel;
  }
  EXPECT_LT(largestStep(heard), kClick);  // bus changes fade too
}

TEST(AudioConfigureTest, SettingsMadeAsTheAudioStartsHoldBeforeTheFirstSound) {
  AudioSystem::configure = [](AudioSystem& a) { a.setBusMuted(AudioBus::Music, true); };
  testing_support::TempDir dir;
  World world(testing_support::testConfig(dir.path));
  // The hook is static and would reach worlds built by later tests; this one has already been
  // built with it.
  AudioSystem::configure = nullptr;
  auto* audio = world.system<AudioSystem>();
  ASSERT_TRUE(audio->openLoopback(kRate));
  auto* s = GameObject::create("Music")->addComponent<AudioSource>();
  s->bus = AudioBus::Music;
  s->setClip(flatClip(1.f, 1.f, kRate));
  s->play();
  std::vector<float> all;
  for (int i = 0; i < 10; ++i) {
    world.step(0.0);
    auto out = left(audio->render(kRate / 60));
    all.insert(all.end(), out.begin(), out.end());
  }
  EXPECT_LT(rms(all), 1e-5);
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
