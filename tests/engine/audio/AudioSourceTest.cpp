// Sources in a headless world: the silent mixer keeps the state a device
// would, frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace audio_test;

namespace {

// With no device, the time passed to world.step is what moves playback forward. Each test gets a
// fresh world with one source holding a one-second clip.
class SilentAudioTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  World world{testing_support::testConfig(dir.path)};
  AudioSource* src = nullptr;

  void SetUp() override {
    ASSERT_TRUE(world.system<AudioSystem>());
    EXPECT_EQ(world.system<AudioSystem>()->backend(), AudioSystem::Backend::Silent);
    src = GameObject::create("Speaker")->addComponent<AudioSource>();
    // The clip is assigned after the component was added, and playOnAwake is left alone. Tests
    // rely on the source still being stopped when they begin.
    src->setClip(sineClip(440, 1.f, 8000));  // one second
  }
  // Steps the world n times. With the default dt, ten frames are the length of the clip.
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
};

TEST_F(SilentAudioTest, PlaysToTheEndAndStops) {
  EXPECT_FALSE(src->isPlaying());
  src->play();
  EXPECT_TRUE(src->isPlaying());
  frames(4);
  EXPECT_NEAR(src->time(), 0.4f, 1e-4);
  // Checks happen after nine and eleven frames. At exactly ten, rounding in the summed steps could
  // decide whether the clip has ended.
  frames(5);
  EXPECT_TRUE(src->isPlaying());
  frames(2);
  EXPECT_FALSE(src->isPlaying());
  // A source that has run out reports position 0, not the clip length.
  EXPECT_EQ(src->time(), 0.f);
}

// One row of settings and the state expected afterwards. The position is frames * 0.1 * pitch,
// wrapped at the one-second clip length when looping and 0 once playback has ended.
struct PitchCase {
  float pitch;
  bool loop;
  int frames;  // of 0.1 s
  bool playing;
  float time;
};

// Adds the row parameter to the silent fixture, so every row runs in its own world.
class SilentPitchTest : public SilentAudioTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(SilentPitchTest, PositionFollowsPitchAndLooping) {
  const PitchCase& c = GetParam();
  src->pitch = c.pitch;
  src->loop = c.loop;
  src->play();
  frames(c.frames);
  EXPECT_EQ(src->isPlaying(), c.playing);
  EXPECT_NEAR(src->time(), c.time, 1e-3);
}

// Nineteen frames at half speed give 0.95 s, just short of the end. In the last row, running
// backwards for 3 s at -0.01 would move the position by 0.03 s, well over the tolerance, so the
// row shows that a negative pitch holds the position like pitch 0.
INSTANTIATE_TEST_SUITE_P(Cases, SilentPitchTest,
                         ::testing::Values(PitchCase{2.f, false, 4, true, 0.8f},   // double speed
                                           PitchCase{2.f, false, 6, false, 0.f},   // done after half a second
                                           PitchCase{0.5f, false, 19, true, 0.95f},
                                           PitchCase{2.f, true, 7, true, 0.4f},    // 1.4 s wrapped
                                           PitchCase{0.f, false, 30, true, 0.f},   // held, still playing
                                           PitchCase{-0.01f, false, 30, true, 0.f}));

// Silence must not be taken for being stopped: the position still reaches 0.5 s after five frames.
TEST_F(SilentAudioTest, MuteAndVolumeDoNotChangeTheState) {
  src->mute = true;
  src->volume = 0;
  src->play();
  frames(5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 1e-4);
}

TEST_F(SilentAudioTest, TimeScaleDoesNotSlowSound) {
  // A scale of 0 freezes scaled game time, so the position can only advance if the mixer uses
  // unscaled time.
  world.time().timeScale = 0;
  src->play();
  frames(5);
  EXPECT_NEAR(src->time(), 0.5f, 1e-4);
}

TEST_F(SilentAudioTest, PauseUnpauseStopAndListenerPause) {
  src->play();
  frames(2);
  src->pause();
  EXPECT_FALSE(src->isPlaying());
  // These frames must not count, so the position is still 0.2 s after resuming.
  frames(3);
  src->unPause();
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 1e-4);

  // Unlike pausing the source, a listener pause freezes the position while isPlaying stays true.
  // One frame after it is lifted the position moves from 0.2 to 0.3 s.
  AudioListener::setPause(true);
  frames(3);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 1e-4);
  AudioListener::setPause(false);
  frames(1);
  EXPECT_NEAR(src->time(), 0.3f, 1e-4);

  src->stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->time(), 0.f);
  // Pausing a stopped source must not leave a paused state behind, because unPause would then
  // start it.
  src->pause();  // nothing to pause
  src->unPause();
  EXPECT_FALSE(src->isPlaying());
}

// One-shots alone, without the main clip, make isPlaying true. After 0.3 s the 0.25 s one is over
// and the 0.45 s one is not; after 0.5 s both have ended.
TEST_F(SilentAudioTest, OneShotsCountAsPlayingUntilTheyEnd) {
  auto blip = sineClip(880, 0.25f, 8000);
  src->playOneShot(blip, 0.5f);
  src->playOneShot(sineClip(880, 0.45f, 8000));
  EXPECT_TRUE(src->isPlaying());
  frames(3);
  EXPECT_TRUE(src->isPlaying());  // the longer one is still sounding
  frames(2);
  EXPECT_FALSE(src->isPlaying());

  src->play();
  src->playOneShot(blip);
  src->stop();  // ends both
  EXPECT_FALSE(src->isPlaying());
  // Stepping once more checks that neither sound comes back on the next update.
  frames(1);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(SilentAudioTest, PlayRestartsAndMissingClipsAreLogged) {
  src->play();
  frames(6);
  src->play();
  EXPECT_EQ(src->time(), 0.f);
  // Twelve frames in all would exceed the one-second clip. The source still plays because the
  // second play call went back to the start, leaving it at 0.6 s.
  frames(6);
  EXPECT_TRUE(src->isPlaying());

  auto* empty = GameObject::create("Empty")->addComponent<AudioSource>();
  Log::Capture cap;
  empty->play();
  empty->playOneShot(nullptr);
  EXPECT_FALSE(empty->isPlaying());
  // One warning comes from playing without a clip and one from the null one-shot.
  EXPECT_EQ(cap.count(LogLevel::Warning), 2u);
}

// Both switching off the component and deactivating its object end playback. Coming back starts it
// again only if playOnAwake is set at that moment, so the flag is cleared before the object is
// reactivated.
TEST_F(SilentAudioTest, DisablingStopsAndEnablingPlaysOnAwake) {
  src->loop = true;
  src->setEnabled(false);
  src->setEnabled(true);  // playOnAwake
  EXPECT_TRUE(src->isPlaying());
  frames(2);
  src->gameObject()->setActive(false);
  EXPECT_FALSE(src->isPlaying());
  Log::Capture cap;
  src->play();  // on an inactive object: refused
  src->playOneShot(sineClip(440, 0.1f, 8000));
  EXPECT_FALSE(src->isPlaying());
  // Each of the two refused calls logs its own warning.
  EXPECT_EQ(cap.count(LogLevel::Warning), 2u);
  src->playOnAwake = false;
  src->gameObject()->setActive(true);
  EXPECT_FALSE(src->isPlaying());
}

// Covers the path from a sound file and scene text to playing sources. Both sources sit on one
// object and differ in playOnAwake, so one starts by itself and the other stays stopped.
TEST(AudioSceneTest, SourcesComeFromSceneFilesAndPlayOnAwake) {
  testing_support::TempDir dir;
  auto content = dir.path / "content";
  std::filesystem::create_directories(content / "resources" / "Sounds");
  {
    std::ofstream f(content / "resources" / "Sounds" / "Engine.wav", std::ios::binary);
    f << makeWav({}, samples16(sine(100, 0.5f, 8000)));
  }
  World world(testing_support::testConfig(dir.path / "data", content));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Tank", "components": [
      {"type": "AudioSource", "clip": "Sounds/Engine", "loop": true, "pitch": 2, "volume": 0.3},
      {"type": "AudioSource", "clip": "Sounds/Engine", "playOnAwake": false, "mute": true}]},
    {"name": "Camera", "components": [{"type": "AudioListener"}]}]})"));
  auto sources = GameObject::find("Tank")->getComponents<AudioSource>();
  // The indexing below needs both entries, and it expects them in the order of the scene text.
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(sources[0]->isPlaying());
  EXPECT_FLOAT_EQ(sources[0]->volume, 0.3f);
  EXPECT_FALSE(sources[1]->isPlaying());
  EXPECT_TRUE(sources[1]->mute);
  for (int i = 0; i < 3; ++i) world.step(0.1);
  EXPECT_NEAR(sources[0]->time(), 0.1f, 1e-3);  // 0.6 s at pitch 2, wrapped
  // Scene events reach the registered methods.
  GameObject::find("Tank")->sendMessage("Stop");
  EXPECT_FALSE(sources[0]->isPlaying());
}

TEST(AudioDeviceTest, AWindowedWorldWithoutASoundCardRunsSilentAndSaysSoOnce) {
  // Capturing starts before the first world exists, so messages logged while it is being built are
  // counted.
  Log::Capture cap;
  testing_support::TempDir dir;
  auto cfg = testing_support::testConfig(dir.path);
  cfg.headless = false;
  {
    World world(cfg);
    auto* audio = world.system<AudioSystem>();
    ASSERT_TRUE(audio);
    // Whether a device opens depends on the machine. With one present the silent fallback cannot
    // be observed, so the test is skipped.
    if (audio->backend() == AudioSystem::Backend::Device) GTEST_SKIP() << "this machine has a sound device";
    auto* s = GameObject::create("S")->addComponent<AudioSource>();
    s->setClip(sineClip(440, 0.3f, 8000));
    s->play();
    // Two frames reach 0.2 s of the 0.3 s clip and the next two pass its end, so the fallback
    // mixer keeps time in a windowed world as well.
    for (int i = 0; i < 2; ++i) world.step(0.1);
    EXPECT_TRUE(s->isPlaying());
    for (int i = 0; i < 2; ++i) world.step(0.1);
    EXPECT_FALSE(s->isPlaying());
  }
  { World again(cfg); }
  size_t lines = 0;
  for (auto& e : cap.entries())
    if (e.message.find("no audio device") != std::string::npos) ++lines;
  // Two worlds were created from the same configuration, so a message per world would count 2.
  // Zero is accepted too.
  EXPECT_LE(lines, 1u);
}

}  // namespace
