// The gameplay scene's sound manager: the player's settings win over pause
// and resume, and the machine loops.
#include <gmock/gmock.h>

#include "ShellFixture.h"
#include "shell/SoundManagerExcavator.h"

using namespace engine;
using game::SoundManagerExcavator;
using shell_test::ShellTest;

namespace {
// Each source has playOnAwake false, so one that is playing was started by the manager. Music and
// Brake stay out of _AudioSources, which holds just the three that effects() reads.
const char* kSounds = R"({"objects": [
  {"name": "Sound", "components": [{"type": "SoundManagerExcavator",
    "_AudioSources": ["Engine", "Crane", "Jingles"], "_MusicAudioSources": ["Music"],
    "SoundsOffButton": "Pause/SoundOff", "SoundsOnButton": "Pause/SoundOn", "MusicOffButton": "Pause/MusicOff", "MusicOnButton": "Pause/MusicOn",
    "SoundAudioSource": "Jingles", "CraneOperatingAudioSource": "Crane", "TankEngineAudioSource": "Engine",
    "PressureBrakeAudioSource": "Brake", "isPressureBrake": true,
    "AchievementSound": "Sounds/UI/Achievement", "LevelCompleteClip": "Sounds/UI/LevelComplete", "PressureBrakeClip": "Sounds/Excavator/AirBrake"}]},
  {"name": "Engine", "components": [{"type": "AudioSource", "clip": "Sounds/Excavator/EngineIdle", "loop": true, "playOnAwake": false}]},
  {"name": "Crane", "components": [{"type": "AudioSource", "clip": "Sounds/Excavator/Hydraulics", "loop": true, "playOnAwake": false}]},
  {"name": "Jingles", "components": [{"type": "AudioSource", "playOnAwake": false}]},
  {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}]},
  {"name": "Brake", "components": [{"type": "AudioSource", "playOnAwake": false}]},
  {"name": "Pause", "children": [{"name": "SoundOff"}, {"name": "SoundOn"}, {"name": "MusicOff"}, {"name": "MusicOn"}]}]})";

class Sound : public ShellTest {
 protected:
  // The world starts in UserConsent so that both settings are stored before the manager's scene
  // loads; index 4 is Gameplay in sceneNames(). The data folder lives on between calls, so both
  // values are written each time. A call also destroys the previous world, so pointers taken from
  // it must not be used again.
  SoundManagerExcavator* play(int soundOff, int musicOff) {
    scenes["Gameplay"] = kSounds;
    start("UserConsent");
    Prefs::setInt("isSoundOff", soundOff);
    Prefs::setInt("isMusicOff", musicOff);
    world->loadSceneNow(4);
    frames(1);
    return SoundManagerExcavator::instance.get();
  }
  // The order is that of _AudioSources: Engine, Crane, Jingles. Tests that compare element by
  // element depend on it.
  std::vector<bool> effects() { return {muted("Engine"), muted("Crane"), muted("Jingles")}; }
};
}  // namespace

TEST_F(Sound, PauseMayAlwaysMuteButResumeKeepsTheSetting) {
  struct Case {
    int soundOff;
    bool muteArg;
    bool expectMuted;
  };
  // With isSoundOff 1 both arguments end muted; with 0 the result follows the argument, so
  // MuteSounds(false) unmutes in the last case alone.
  for (Case c : {Case{1, false, true}, Case{1, true, true}, Case{0, true, true}, Case{0, false, false}}) {
    auto* s = play(c.soundOff, 0);
    // Muting first gives the second call something to undo: without it, the unmuted result could
    // just be the state the scene started in.
    s->MuteSounds(true);  // paused
    s->MuteSounds(c.muteArg);
    EXPECT_THAT(effects(), ::testing::Each(c.expectMuted)) << "isSoundOff " << c.soundOff << " MuteSounds(" << c.muteArg << ")";
  }
  // This builds a new world with music off and sound on, so s has to be fetched again.
  auto* s = play(0, 1);
  s->MuteMusicSounds(false);
  EXPECT_TRUE(muted("Music")) << "music switched off stays off on resume";
  EXPECT_TRUE(shown("MusicOff"));
  EXPECT_FALSE(shown("MusicOn"));
}

TEST_F(Sound, SoloingOneSourceRespectsTheSetting) {
  auto* s = play(0, 0);
  // Passing false unmutes the named source and mutes the other two; passing true does the reverse,
  // which brings the others back.
  s->MuteSound(widget<AudioSource>("Crane"), false);
  EXPECT_THAT(effects(), ::testing::ElementsAre(true, false, true));
  s->MuteSound(widget<AudioSource>("Crane"), true);
  EXPECT_THAT(effects(), ::testing::ElementsAre(false, true, false));
  s = play(1, 0);
  s->MuteSound(widget<AudioSource>("Crane"), false);
  EXPECT_THAT(effects(), ::testing::Each(true)) << "sound off: nothing is unmuted";
}

TEST_F(Sound, TogglesStoreAndAnEmptySourceListChangesNoButton) {
  auto* s = play(0, 0);
  s->TurnOffSounds();
  EXPECT_EQ(Prefs::getInt("isSoundOff"), 1);
  EXPECT_THAT(effects(), ::testing::Each(true));
  EXPECT_TRUE(shown("SoundOff"));
  EXPECT_FALSE(shown("SoundOn"));
  s->TurnOnSounds();
  EXPECT_THAT(effects(), ::testing::Each(false));
  EXPECT_TRUE(shown("SoundOn"));
  // With three sources the same call showed SoundOff. Both buttons are hidden by hand first, so
  // either one being shown would reveal a change.
  s->_AudioSources.clear();
  any("SoundOn")->setActive(false);
  any("SoundOff")->setActive(false);
  s->TurnOffSounds();
  EXPECT_FALSE(shown("SoundOn"));
  EXPECT_FALSE(shown("SoundOff"));
}

TEST_F(Sound, JinglesLoopsAndTheEngineWindingDown) {
  auto* s = play(0, 0);
  // Both clips go to one source as one-shots, so the second does not cut off the first, and they
  // are listed in the order they were started.
  s->SetAchievementSound();
  s->SetLevelCompleteSound();
  EXPECT_THAT(oneShots("Jingles"), ::testing::ElementsAre("Sounds/UI/Achievement", "Sounds/UI/LevelComplete"));
  EXPECT_TRUE(muted("Music")) << "the level-complete jingle silences the music";
  s->setMusic();
  EXPECT_FALSE(muted("Music"));

  s->PlayCraneOperateSound(true);
  EXPECT_TRUE(widget<AudioSource>("Crane")->isPlaying());
  s->PlayCraneOperateSound(false);
  EXPECT_FALSE(widget<AudioSource>("Crane")->isPlaying());
  s->PlayDrillingSound(true);  // no drill source in this scene: nothing

  // The engine idles from its first frame, revs up the accelerator's ramp and
  // winds back down to idle, never to a standstill.
  AudioSource* engine = widget<AudioSource>("Engine");
  engine->pitch = 1.f;  // whatever the scene left, the first frame is at idle
  // Winding down takes only 0.01 a call, so dropping from 1 to idle at once shows that the first
  // call sets the pitch outright.
  s->PlayTankEngineSound(false, 0.f);
  EXPECT_FLOAT_EQ(engine->pitch, s->engineIdlePitch);
  EXPECT_TRUE(engine->isPlaying());
  const float quiet = engine->volume;
  s->PlayTankEngineSound(true, 1.f);
  EXPECT_FLOAT_EQ(engine->pitch, 1.f);
  EXPECT_GT(engine->volume, quiet) << "louder at full revs";
  // The pitch is linear between idle and 1: if idle were 0.6, half throttle would give 0.8.
  s->PlayTankEngineSound(true, 0.5f);
  EXPECT_NEAR(engine->pitch, s->engineIdlePitch + 0.5f * (1 - s->engineIdlePitch), 1e-6);
  std::vector<float> pitches;
  // The flag decides, not the amount: false winds down even with 1 passed. Forty steps cover 0.4,
  // enough to get from half throttle to idle as long as idle is at least 0.2.
  for (int i = 0; i < 40; ++i) {
    s->PlayTankEngineSound(false, 1.f);
    pitches.push_back(engine->pitch);
  }
  EXPECT_NEAR(pitches[0], pitches.front(), 1e-6);
  EXPECT_NEAR(pitches[1], pitches[0] - 0.01f, 1e-5) << "winds down by 0.01 a frame";
  EXPECT_FLOAT_EQ(pitches.back(), s->engineIdlePitch) << "and rests at idle";
  EXPECT_FLOAT_EQ(engine->volume, quiet);
  EXPECT_TRUE(engine->isPlaying()) << "the loop keeps playing";

  s->SetHandBrakeSound();
  EXPECT_THAT(oneShots("Brake"), ::testing::ElementsAre("Sounds/Excavator/AirBrake"));
  // No frame runs between the calls, so the first one-shot is still listed, and a size of 1 means
  // the second call added nothing.
  s->isPressureBrake = false;
  s->SetHandBrakeSound();
  EXPECT_EQ(oneShots("Brake").size(), 1u);
}

TEST_F(Sound, TheFirstManagerStaysTheInstance) {
  // The last "]}" closes the object list and the scene, so replacing it puts the second manager
  // after all the other objects.
  scenes["Gameplay"] = std::string(kSounds).replace(std::string(kSounds).rfind("]}"), 2,
                                                      R"(, {"name": "Second", "components": [{"type": "SoundManagerExcavator"}]}]})");
  start("Gameplay");
  frames(1);
  EXPECT_EQ(SoundManagerExcavator::instance->gameObject()->name(), "Sound");
  EXPECT_NE(any("Second"), nullptr) << "a later one is not destroyed";
}

// The real work site follows the player's settings from the first frame.
TEST(WorkSiteSound, TheShippedSceneHonoursTheSettings) {
  game::registerGameTypes();
  struct Case {
    int soundOff, musicOff;
  };
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    // Each case gets its own data folder, so no setting carries over. The folder is declared
    // before the world and is therefore deleted after it.
    testing_support::TempDir data;
    World world(testing_support::testConfig(data.path));
    Prefs::setInt("isSoundOff", c.soundOff);
    Prefs::setInt("isMusicOff", c.musicOff);
    ASSERT_TRUE(world.loadSceneNow("Gameplay"));
    testing_support::stepFrames(world, 2);
    GameObject* engineLoop = GameObject::find("Audio/Engine");
    GameObject* music = GameObject::find("Audio/Music");
    ASSERT_TRUE(engineLoop && music && engineLoop->getComponent<AudioSource>() && music->getComponent<AudioSource>());
    // Each loop follows its own setting alone: case 1, 0 mutes the engine and leaves the music
    // audible.
    EXPECT_EQ(engineLoop->getComponent<AudioSource>()->mute, c.soundOff == 1) << c.soundOff << c.musicOff;
    EXPECT_EQ(music->getComponent<AudioSource>()->mute, c.musicOff == 1) << c.soundOff << c.musicOff;
  }
}
