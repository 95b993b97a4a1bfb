// The real gameplay scene played headless through the HUD with a player's
// input scripts: driving and steering a tracked machine, the boom, the
// lake and the swamp, pause, time-up with extra time, and a mission's end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Text.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SteeringWheel.h"
#include "machine/CraneOperator.h"
#include "tasks/ScoopController.h"
#include "engine/render/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "machine/SurfaceDetector.h"
#include "engine/audio/AudioSource.h"
#include "machine/TankMovement.h"
#include "machine/VehicleInputController.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "missions/StarController.h"
#include "missions/Timer.h"
#include "services/CindralAdsHelperClass.h"
#include "services/LocalAdProvider.h"
#include "shell/SceneController.h"
#include "support/TestWorld.h"
#include "support/ScenePaths.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

class MissionScenario : public ::testing::Test {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override { world.reset(); }
  void launch(int level = 1, int steering = 0) {
    world.reset();
    auto cfg = testing_support::testConfig(data.path);
    cfg.options["level"] = {std::to_string(level)};
    world = std::make_unique<World>(cfg);
    Time::setTimeScale(1);
    ASSERT_TRUE(world->loadSceneNow("Gameplay"));
    step(2);
    ASSERT_NE(SceneController::instance.get(), nullptr);
    SceneController::instance->CurrentSteeringMode = steering;
    if (auto* ui = LevelsUIManager::instance(*world)) ui->SetSteeringMode();
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(1.0 / 60.0);
  }
  void play(const std::string& text, int maxFrames = 20000) { testing_support::playScript(*world, text, maxFrames); }
  // Missions open frozen behind the objective panel: its button starts them.
  void start(int level = 1) {
    play(R"([{"waitFor": "Canvas/Objective/Level )" + std::to_string(level) + R"(/OK"}, {"wait": 2},
             {"tap": "Canvas/Objective/Level )" + std::to_string(level) + R"(/OK"}, {"wait": 2}])");
    EXPECT_EQ(Time::timeScale(), 1);
  }
  static GameObject* at(const std::string& path) { return testing_support::objectAt(path); }
  // The rewarded video ready, as the consent scene leaves the ad service.
  static void readyVideos() {
    CindralAdsHelperClass::Initialize(true);
    CindralAdsHelperClass::LoadAllAds();
  }
  // The running mission's clock set to run out in `seconds`.
  Timer* clockRunsOutIn(float seconds) {
    auto* timer = at("Canvas/HUD/Timer")->getComponent<Timer>();
    timer->LevelTime = static_cast<float>(Time::timeSinceLevelLoad()) + seconds;
    return timer;
  }
  GameObject* scoop() { return at("Machines/Scoop Excavator"); }
  Vec3 forwardOf(GameObject* g) { return g->transform().forward(); }
  float yaw(GameObject* g) { return g->transform().eulerAngles().y; }

  // Declared before the world so that it is destroyed after it. Each launch in a test is
  // configured with this same folder.
  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

// One machine is carried through all the stages without a reset, so each stage takes its own
// starting pose just before its input and measures only the change from there.
TEST_F(MissionScenario, DrivesForwardTurnsWithEachSteeringModeAndBacksUp) {
  launch(1);
  start();
  Vec3 p0 = scoop()->transform().position();
  Vec3 f0 = forwardOf(scoop());
  play(R"([{"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 3}, {"wait": 2}])");
  Vec3 p1 = scoop()->transform().position();
  // Projecting the displacement on the starting heading gives a signed distance: positive is
  // ahead, negative is behind. Three seconds at a steady 6 m/s would be 18 m, so a threshold of 8
  // leaves room for the pedal's ramp.
  float ahead = glm::dot(p1 - p0, f0);
  EXPECT_GT(ahead, 8) << "about 6 m/s once the pedal ramps up";
  EXPECT_LT(std::abs(glm::dot(p1 - p0, scoop()->transform().right())), 1.0f);

  // Wheel: a drag to the right turns right while the pedal is held.
  float y0 = yaw(scoop());
  // Both gestures sit inside "together" so that they overlap for the same 1.5 s; listed one after
  // the other, the wheel would be dragged with the pedal already released.
  play(R"([{"together": [
             {"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 1.5},
             {"drag": "Canvas/HUD/TankUI/Steering Wheel", "at": [0.5, 0.1], "by": [180, 120], "seconds": 1.5}]}])");
  // Yaw wraps at 360, so the raw difference can mislead: from 350 to 10 it is -340, which the
  // remainder folds to 20, a right turn. Left turns come out negative.
  float turned = std::remainder(yaw(scoop()) - y0, 360.f);
  EXPECT_GT(turned, 10) << "the wheel steers right";

  // Buttons: chosen on the pause screen, which resumes the game.
  play(R"([{"tap": "Canvas/HUD/Pause"}, {"wait": 2}, {"tap": "Canvas/Screens/Pause/Panel/Buttons"}, {"wait": 2}])");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(at("Canvas/HUD/TankUI/Steering Buttons")->activeSelf());
  EXPECT_FALSE(at("Canvas/HUD/TankUI/Steering Wheel")->activeSelf());
  y0 = yaw(scoop());
  // No pedal is held here, so the steering button has to turn the machine by itself.
  play(R"([{"hold": "Canvas/HUD/TankUI/Steering Buttons/Left", "seconds": 1.5}])");
  EXPECT_LT(std::remainder(yaw(scoop()) - y0, 360.f), -5) << "the left button steers left";

  // Tilt: the device's x acceleration steers.
  play(R"([{"tap": "Canvas/HUD/Pause"}, {"wait": 2}, {"tap": "Canvas/Screens/Pause/Panel/Tilt"}, {"wait": 2},
           {"tilt": [0.5, 0, -0.87]}, {"wait": 60}, {"tilt": null}, {"wait": 1}])");
  // Tilt needs no on-screen control, so choosing it must hide the wheel as well as the buttons
  // that the previous stage left showing.
  EXPECT_FALSE(at("Canvas/HUD/TankUI/Steering Wheel")->activeSelf());
  EXPECT_FALSE(at("Canvas/HUD/TankUI/Steering Buttons")->activeSelf());

  // Reverse gear: the R button, then the pedal backs the machine up.
  SceneController::instance->CurrentSteeringMode = 1;  // no tilt left over
  Vec3 q0 = scoop()->transform().position();
  Vec3 g0 = forwardOf(scoop());
  // The same accelerator drives both ways, so the gear has to be changed before it is pressed. The
  // distance along the old heading then comes out negative.
  play(R"([{"tap": "Canvas/HUD/TankUI/Reverse"}, {"wait": 2}, {"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 2}])");
  EXPECT_TRUE(at("Canvas/HUD/TankUI/Reverse/Lit")->activeSelf());
  EXPECT_FALSE(at("Canvas/HUD/TankUI/Forward/Lit")->activeSelf());
  EXPECT_LT(glm::dot(scoop()->transform().position() - q0, g0), -3) << "backs up in reverse";
}

TEST_F(MissionScenario, BoomRisesAndSwingsToItsLimitsThroughTheCraneSliders) {
  launch(1);
  start();
  play(R"([{"tap": "Canvas/HUD/Switch Bar/Crane Off"}, {"wait": 2}])");
  EXPECT_TRUE(at("Canvas/HUD/Crane/Scoop")->activeSelf()) << "crane mode shows the machine's sliders";
  EXPECT_FALSE(at("Canvas/HUD/TankUI")->activeSelf());
  auto* crane = scoop()->getComponent<CraneOperator>();
  GameObject* boom = at("Machines/Scoop Excavator/Upper/Boom");
  GameObject* upper = at("Machines/Scoop Excavator/Upper");
  // Swing the upper body full left, boom up in the air.
  play(R"([{"hold": "Canvas/HUD/Crane/Scoop/Swing", "at": [0.02, 0.5], "seconds": 2.5}])");
  float s = std::remainder(upper->transform().localEulerAngles().y, 360.f);
  EXPECT_LT(s, -60);
  EXPECT_GE(s, -170.001f);
  // Up: the top of the boom slider raises it, to its limit and not past it.
  play(R"([{"press": "Canvas/HUD/Crane/Scoop/Boom", "at": [0.5, 0.02]}, {"wait": 10}])");
  EXPECT_TRUE(crane->shouldRigidbodyFreeze) << "a held slider freezes the body";
  auto* hydraulics = at("Audio/Crane")->getComponent<AudioSource>();
  EXPECT_TRUE(hydraulics->isPlaying()) << "the hydraulics sound while the boom works";
  play(R"([{"wait": 120}, {"release": "Canvas/HUD/Crane/Scoop/Boom"}, {"wait": 2}])");
  EXPECT_FALSE(hydraulics->isPlaying()) << "and stop with the slider";
  float b = std::remainder(boom->transform().localEulerAngles().x, 360.f);
  EXPECT_GE(b, -60.001f);
  EXPECT_LE(b, -59.0f) << "stopped at its upper limit";
  EXPECT_FALSE(crane->shouldRigidbodyFreeze);
  // Down until the bucket meets the ground: the contact blocks it there.
  play(R"([{"hold": "Canvas/HUD/Crane/Scoop/Boom", "at": [0.5, 0.98], "seconds": 4}])");
  float low = std::remainder(boom->transform().localEulerAngles().x, 360.f);
  EXPECT_GT(low, -40) << "it went down";
  EXPECT_LT(low, 5) << "and stopped on the ground before its lower limit";
  EXPECT_TRUE(crane->isCollision);
  play(R"([{"hold": "Canvas/HUD/Crane/Scoop/Boom", "at": [0.5, 0.98], "seconds": 1}])");
  EXPECT_NEAR(std::remainder(boom->transform().localEulerAngles().x, 360.f), low, 0.01) << "still blocked";
  play(R"([{"hold": "Canvas/HUD/Crane/Scoop/Boom", "at": [0.5, 0.02], "seconds": 1}])");
  EXPECT_LT(std::remainder(boom->transform().localEulerAngles().x, 360.f), low - 10) << "the other way frees it";
  play(R"([{"tap": "Canvas/HUD/Switch Bar/Tank Off"}, {"wait": 2}])");
  EXPECT_FALSE(at("Canvas/HUD/Crane/Scoop")->activeSelf());
  EXPECT_TRUE(at("Canvas/HUD/TankUI")->activeSelf());
}

TEST_F(MissionScenario, FloatsOnTheLakeAndSinksAndSlowsInTheSwamp) {
  launch(1);
  start();
  auto* drive = scoop()->getComponent<TankMovement>();
  auto* detector = at("Machines/Scoop Excavator/Surface Detector")->getComponent<SurfaceDetector>();
  // Into the swamp.
  scoop()->transform().setPosition(Vec3(20, 0.2f, 14));
  scoop()->transform().setRotation(Quat(1, 0, 0, 0));
  play(R"([{"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 2.5}, {"wait": 120}])");
  EXPECT_EQ(detector->m_Surface, Surfaces::Swamp);
  EXPECT_LT(drive->speed, 6) << "slower in the mud";
  EXPECT_LT(scoop()->transform().position().y, -0.6f) << "sunk to the swamp's lower level";
  auto wading = [&] {
    Transform* t = scoop()->transform().find("Wade Sound");
    return t && t->gameObject()->getComponent<AudioSource>()->isPlaying();
  };
  EXPECT_FALSE(wading()) << "mud is not water";
  // Into the lake: it floats near the water line, not on the lake bed.
  scoop()->transform().setPosition(Vec3(-22, 0.5f, 24));
  play(R"([{"wait": 240}])");
  EXPECT_EQ(detector->m_Surface, Surfaces::Water);
  EXPECT_FLOAT_EQ(drive->speed, 3);
  EXPECT_GT(scoop()->transform().position().y, -2.5f) << "afloat above the lake bed at -4";
  EXPECT_TRUE(wading()) << "the water wade loop plays while afloat";
}

TEST_F(MissionScenario, PauseResumeTimeUpAndExtraTime) {
  launch(1);
  start();
  play(R"([{"tap": "Canvas/HUD/Pause"}, {"wait": 2}])");
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(at("Canvas/Screens/Pause")->activeSelf());
  play(R"([{"tap": "Canvas/Screens/Pause/Panel/Resume"}, {"wait": 2}, {"key": "Escape"}, {"wait": 2}])");
  EXPECT_TRUE(at("Canvas/Screens/Pause")->activeSelf()) << "Escape pauses";
  play(R"([{"key": "Escape"}, {"wait": 2}])");
  EXPECT_FALSE(at("Canvas/Screens/Pause")->activeSelf()) << "and resumes";
  EXPECT_EQ(Time::timeScale(), 1);

  readyVideos();
  auto* timer = clockRunsOutIn(2);
  play(R"([{"waitFor": "Canvas/Screens/Rewarded Video", "timeout": 10}])");
  EXPECT_TRUE(timer->TimesUp);
  EXPECT_EQ(Time::timeScale(), 0);
  play(R"([{"tap": "Canvas/Screens/Rewarded Video/Panel/Watch"}, {"wait": 5}])");
  EXPECT_FALSE(timer->TimesUp);
  EXPECT_FALSE(at("Canvas/Screens/Rewarded Video")->activeSelf());
  // The video plays over the mission, which stands still under it as a
  // phone's app does while an ad is in front; the two minutes are the
  // player's once it closes.
  ASSERT_NE(LocalAdProvider::instance().fullScreenUnit(), "");
  EXPECT_EQ(Time::timeScale(), 0);
  for (int i = 0; i < 60 * 10 && LocalAdProvider::instance().fullScreenUnit() != ""; ++i) step();
  ASSERT_EQ(LocalAdProvider::instance().fullScreenUnit(), "") << "the video closed by itself";
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_NEAR(timer->remaining(), 119, 1) << "two more minutes";

  // Declining the offer leaves the time-up screen, frozen.
  launch(1);
  start();
  timer = clockRunsOutIn(1);
  play(R"([{"waitFor": "Canvas/Screens/Rewarded Video", "timeout": 10}, {"tap": "Canvas/Screens/Rewarded Video/Panel/No Thanks"},
           {"wait": 3}])");
  EXPECT_TRUE(at("Canvas/Screens/Times Up")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(MissionScenario, FinishingAMissionSavesStarsBestTimeAndUnlocksTheNext) {
  launch(2);
  start(2);
  EXPECT_EQ(LevelsController::instance(*world)->m_level.currentTaskNo, 0);
  // Mission 2: drive the loaded truck into its bay and stop there.
  play(R"([{"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 3.0}, {"hold": "Canvas/HUD/TankUI/Brake", "seconds": 3},
           {"waitSeconds": 6}])");
  EXPECT_TRUE(LevelsController::instance(*world)->m_level.areAllTasksComplete());
  EXPECT_TRUE(at("Canvas/Screens/Level Complete")->activeSelf());
  EXPECT_EQ(Prefs::getInt("StarLevel2"), 3);
  EXPECT_GE(Prefs::getInt("BestTimeValue2"), 100);
  // The stored value is the highest mission open to the player, so finishing mission 2 gives 3.
  EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), 3);
  // NEXT goes through the loading scene to mission 3.
  play(R"([{"waitSeconds": 2}, {"tap": "Canvas/Screens/Level Complete/Panel/Next"}, {"wait": 3}])");
  // The target mission is already set while the loading scene is still active, three frames after
  // the tap, so both can be checked at this point.
  EXPECT_EQ(SceneController::instance->currentLevel, 3);
  EXPECT_EQ(world->activeScene().name(), "Loading");
}

// The pause key (P) and the HUD's pause act over the running mission only:
// pausing over a won mission's result hid it, and resuming then left the
// finished mission up with no screen, no machine and its clock running on
// into "need more time?". Over the extra-time offer and the time-up screen
// the key must not resume a mission whose time is up either.
TEST_F(MissionScenario, PauseKeyLeavesEveryOtherScreenAlone) {
  launch(2);
  start(2);
  play(R"([{"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 3.0}, {"hold": "Canvas/HUD/TankUI/Brake", "seconds": 3},
           {"waitFor": "Canvas/Screens/Level Complete/Panel/Next", "timeout": 10}, {"waitSeconds": 2},
           {"key": "P"}, {"wait": 3}, {"key": "P"}, {"wait": 3}])");
  EXPECT_TRUE(at("Canvas/Screens/Level Complete")->activeSelf()) << "the result stays up";
  EXPECT_FALSE(at("Canvas/Screens/Pause")->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  play(R"([{"tap": "Canvas/Screens/Level Complete/Panel/Next"}, {"wait": 3}])");
  EXPECT_EQ(SceneController::instance->currentLevel, 3);
  EXPECT_EQ(world->activeScene().name(), "Loading") << "NEXT still leads on";

  // Over the extra-time offer and over the time-up screen.
  launch(1);
  start();
  readyVideos();
  clockRunsOutIn(1);
  for (const char* screen : {"Canvas/Screens/Rewarded Video", "Canvas/Screens/Times Up"}) {
    SCOPED_TRACE(screen);
    play(std::string(R"([{"waitFor": ")") + screen + R"(", "timeout": 10}, {"wait": 2}, {"key": "P"}, {"wait": 3}])");
    EXPECT_TRUE(at(screen)->activeSelf());
    EXPECT_FALSE(at("Canvas/Screens/Pause")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0) << "time is still up";
    if (std::string(screen) == "Canvas/Screens/Rewarded Video")
      play(R"([{"tap": "Canvas/Screens/Rewarded Video/Panel/No Thanks"}, {"wait": 3}])");
  }
}

TEST_F(MissionScenario, KeyboardStartsDrivesAndWorksTheBoomOfTheCurrentMachineOnly) {
  launch(1);
  play(R"([{"wait": 3}, {"key": "Return"}, {"wait": 2}])");
  EXPECT_EQ(Time::timeScale(), 1) << "Enter accepts the objective panel";
  GameObject* other = at("Machines/Drilling Excavator");
  GameObject* truck = at("Machines/Dumper Truck");
  Vec3 otherAt = other->transform().position();
  Vec3 p0 = scoop()->transform().position();
  step(30);  // the parked truck settles on its wheels
  Vec3 truckAt = truck->transform().position();
  play(R"([{"axis": "Vertical", "value": 1}, {"axis": "Horizontal", "value": 0.5}, {"wait": 150},
           {"axis": "Vertical", "value": null}, {"axis": "Horizontal", "value": null}, {"wait": 2}])");
  EXPECT_GT(glm::length(scoop()->transform().position() - p0), 5) << "the Vertical axis drives the current machine";
  EXPECT_LT(glm::length(other->transform().position() - otherAt), 0.1f) << "and no other";
  EXPECT_LT(glm::length(truck->transform().position() - truckAt), 0.1f) << "not even the parked truck";
  GameObject* boom = at("Machines/Scoop Excavator/Upper/Boom");
  float b0 = std::remainder(boom->transform().localEulerAngles().x, 360.f);
  play(R"([{"key": "C"}, {"wait": 2}, {"key": "I", "frames": 20}, {"wait": 2}])");
  EXPECT_TRUE(at("Canvas/HUD/Crane/Scoop")->activeSelf()) << "C switches to crane mode";
  EXPECT_LT(std::remainder(boom->transform().localEulerAngles().x, 360.f), b0 - 10) << "I raises the boom";
  EXPECT_FALSE(scoop()->getComponent<CraneOperator>()->shouldRigidbodyFreeze) << "the key's release lets go";
}

// Keys and a game pad drive every machine a mission hands the player, through
// the HUD's own pedal, gear and steering controls, which show what the keys do.
TEST_F(MissionScenario, KeysAndGamePadDriveEveryMissionMachineThroughItsHudControls) {
  struct Case {
    int level;
    const char* machine;
  };
  for (const Case& c : {Case{1, "Machines/Scoop Excavator"}, Case{2, "Machines/Dumper Truck"}, Case{4, "Machines/Drilling Excavator"},
                        Case{5, "Machines/Cutter Excavator"}, Case{6, "Machines/Claw Excavator"}}) {
    SCOPED_TRACE(c.machine);
    launch(c.level);
    play(R"([{"wait": 3}, {"key": "Return"}, {"wait": 30}])");
    ASSERT_EQ(Time::timeScale(), 1);
    GameObject* m = at(c.machine);
    auto* pedal = at("Canvas/HUD/TankUI/Accelerator")->getComponent<ui::Button>();
    auto* wheel = at("Canvas/HUD/TankUI/Steering Wheel")->getComponent<ui::SteeringWheel>();
    Vec3 p0 = m->transform().position();
    Vec3 f0 = forwardOf(m);
    play(R"([{"keyDown": "W"}, {"wait": 120}])");
    EXPECT_TRUE(pedal->isPressed()) << "W holds the accelerator";
    play(R"([{"keyUp": "W"}, {"wait": 2}])");
    EXPECT_FALSE(pedal->isPressed());
    EXPECT_GT(glm::dot(m->transform().position() - p0, f0), 2) << "W drives forward";

    float y0 = yaw(m);
    play(R"([{"keyDown": "Up"}, {"keyDown": "D"}, {"wait": 90}])");
    EXPECT_GT(wheel->angle(), 100) << "D turns the wheel right";
    play(R"([{"keyUp": "D"}, {"keyUp": "Up"}, {"wait": 30}])");
    EXPECT_GT(std::remainder(yaw(m) - y0, 360.f), 5) << "and the machine with it";
    EXPECT_EQ(wheel->angle(), 0) << "the wheel comes back when the key is up";

    step(60);
    Vec3 q0 = m->transform().position();
    Vec3 g0 = forwardOf(m);
    play(R"([{"keyDown": "S"}, {"wait": 150}])");
    EXPECT_TRUE(at("Canvas/HUD/TankUI/Reverse/Lit")->activeSelf()) << "S selects reverse";
    play(R"([{"keyUp": "S"}, {"wait": 30}])");
    EXPECT_LT(glm::dot(m->transform().position() - q0, g0), -0.3) << "and backs up";

    // A game pad's stick is the same axis.
    Vec3 r0 = m->transform().position();
    play(R"([{"axis": "Vertical", "value": 1}, {"wait": 120}, {"axis": "Vertical", "value": null}, {"wait": 2}])");
    EXPECT_TRUE(at("Canvas/HUD/TankUI/Forward/Lit")->activeSelf());
    EXPECT_GT(glm::length(m->transform().position() - r0), 2) << "the stick drives too";
  }
}

// Back answers the topmost screen only, as that screen's own button would,
// and no two of the mission's modal screens ever show together.
TEST_F(MissionScenario, BackAnswersTheTopmostScreenOnly) {
  auto modals = [&] {
    std::vector<std::string> out;
    for (const char* p : {"Canvas/Objective", "Canvas/Screens/Pause", "Canvas/Screens/Level Complete", "Canvas/Screens/Rate Us",
                          "Canvas/Screens/Times Up", "Canvas/Screens/Rewarded Video", "AdFullScreen"})
      if (GameObject* g = at(p); g && g->activeInHierarchy()) out.push_back(p);
    return out;
  };
  auto back = [&] { play(R"([{"back": true}, {"wait": 3}])"); };
  using ::testing::ElementsAre;
  using ::testing::IsEmpty;
  launch(1);
  play(R"([{"wait": 3}])");
  ASSERT_THAT(modals(), ElementsAre("Canvas/Objective"));
  back();
  EXPECT_THAT(modals(), IsEmpty()) << "back over the instructions starts the mission, as their button does";
  EXPECT_EQ(Time::timeScale(), 1);
  play(R"([{"key": "P"}, {"wait": 2}])");
  EXPECT_THAT(modals(), ElementsAre("Canvas/Screens/Pause"));
  back();
  EXPECT_THAT(modals(), IsEmpty()) << "back resumes from the pause screen";

  // The rate-us question: back is its "later", on to the result.
  LevelsUIManager::instance(*world)->RateUsScreen();
  step(2);
  ASSERT_THAT(modals(), ElementsAre("Canvas/Screens/Rate Us"));
  back();
  EXPECT_THAT(modals(), ElementsAre("Canvas/Screens/Level Complete"));

  // Extra time: a full-screen video takes back itself, and closes once it may.
  launch(1);
  start();
  readyVideos();
  clockRunsOutIn(1);
  play(R"([{"waitFor": "Canvas/Screens/Rewarded Video", "timeout": 10}, {"wait": 2},
           {"tap": "Canvas/Screens/Rewarded Video/Panel/Watch"}, {"wait": 5}])");
  ASSERT_THAT(modals(), ElementsAre("AdFullScreen"));
  back();
  EXPECT_THAT(modals(), ElementsAre("AdFullScreen")) << "no pause screen under the video";
  EXPECT_EQ(Time::timeScale(), 0) << "the mission stands still under the video";

  // Declining the offer, then the time-up screen leads to the menu.
  launch(1);
  start();
  clockRunsOutIn(1);
  play(R"([{"waitFor": "Canvas/Screens/Rewarded Video", "timeout": 10}, {"wait": 2}])");
  back();
  EXPECT_THAT(modals(), ElementsAre("Canvas/Screens/Times Up")) << "back is \"no thanks\"";
  back();
  step(2);
  EXPECT_EQ(world->activeScene().name(), "VXMainMenu");
}

// From mission 3 on, an unrated player is asked first; "later" leads on to the
// mission's result, which a second tap on the same spot cannot skip.
TEST_F(MissionScenario, LaterOnTheRateUsQuestionShowsTheMissionsResult) {
  launch(5);
  auto text = Files::readText(fs::path(EXCAVATOR_SOURCE_DIR) / "tests/scenarios/missions/mission5.json");
  ASSERT_TRUE(text);
  play(*text);
  play(R"([{"waitFor": "Canvas/Screens/Rate Us/Panel/Later", "timeout": 30}, {"wait": 30}])");
  EXPECT_FALSE(at("Canvas/Screens/Level Complete")->activeSelf()) << "the question comes first";
  // A double tap: LATER, and at once the same spot again, where MENU now lies.
  play(R"([{"tap": "Canvas/Screens/Rate Us/Panel/Later"}, {"wait": 2}, {"tap": "Canvas/Screens/Level Complete/Panel/Menu"}, {"wait": 120}])");
  EXPECT_EQ(world->activeScene().name(), "Gameplay");
  EXPECT_TRUE(at("Canvas/Screens/Level Complete")->activeSelf()) << "the result stays up";
  EXPECT_TRUE(at("Canvas/Screens/Level Complete/Panel/Stars/Star 1/On")->activeSelf()) << "with its stars";
  EXPECT_NE(at("Canvas/Screens/Level Complete/Panel/Time/Text")->getComponent<ui::Text>()->text, "00 : 00") << "and its time";
  play(R"([{"tap": "Canvas/Screens/Level Complete/Panel/Menu"}, {"wait": 3}])");
  EXPECT_EQ(world->activeScene().name(), "VXMainMenu") << "a tap once it has settled goes";
}

// Crane mode frames the work: the bucket and the truck it fills are on
// screen, clear of the crane's sliders, and not hidden behind the cab.
TEST_F(MissionScenario, CraneModeFramesTheBucketAndTheTruck) {
  launch(1);
  start();
  play(R"([{"tap": "Canvas/HUD/Switch Bar/Crane Off"}, {"wait": 5}])");
  auto* cam = at("Main Camera")->getComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  GameObject* bucket = scoop()->getComponentInChildren<ScoopController>(true)->gameObject();
  GameObject* truck = at("Machines/Dumper Truck");
  // Framed: on the screen, clear of the crane sliders (the right-hand column
  // and the swing bar along the bottom), and not behind the machine's body.
  auto framed = [&](const char* moment, std::vector<GameObject*> things) {
    SCOPED_TRACE(moment);
    for (GameObject* g : things) {
      SCOPED_TRACE(g->name());
      Vec3 p = g->transform().position();
      Vec3 sp = cam->worldToScreenPoint(p);
      ASSERT_GT(sp.z, 0) << "in front of the camera";
      EXPECT_GT(sp.x, 0);
      EXPECT_LT(sp.x, 1280);
      EXPECT_GT(sp.y, 0);
      EXPECT_LT(sp.y, 720);
      EXPECT_LT(sp.x, 0.72f * 1280) << "out in the slider column";
      EXPECT_GT(sp.y, 0.15f * 720) << "under the bottom controls";
      for (const char* slider : {"Swing", "Boom", "Stick", "Bucket"}) {
        auto* rt = at(std::string("Canvas/HUD/Crane/Scoop/") + slider)->getComponent<ui::RectTransform>();
        EXPECT_FALSE(rt->containsScreenPoint(Vec2(sp.x, sp.y))) << "under the " << slider << " slider";
      }
      // The machine's cab and tracks do not stand between the camera and it
      // (its slim arm may cross the view).
      Vec3 eye = cam->transform().position();
      Transform& arm = at("Machines/Scoop Excavator/Upper/Boom")->transform();
      RaycastHit hit;
      if (Physics::raycast(eye, glm::normalize(p - eye), &hit, glm::length(p - eye) - 0.5f)) {
        Transform& blocker = hit.collider->gameObject()->transform();
        bool body = (&blocker == &scoop()->transform() || blocker.isChildOf(&scoop()->transform())) && &blocker != &arm &&
                    !blocker.isChildOf(&arm);
        EXPECT_FALSE(body) << "hidden behind " << blocker.gameObject()->name();
      }
    }
  };
  framed("crane mode on", {bucket, truck});
  // Swung round over the truck, as a load is carried to it: the view turns
  // with the upper and the bucket stays in sight, not behind the cab.
  Transform& upper = at("Machines/Scoop Excavator/Upper")->transform();
  float before = upper.eulerAngles().y;
  play(R"([{"hold": "Canvas/HUD/Crane/Scoop/Swing", "at": [0.98, 0.5], "frames": 60}, {"wait": 60}])");
  ASSERT_GT(std::abs(std::remainder(upper.eulerAngles().y - before, 360.f)), 60.f) << "the upper swung";
  framed("swung over the truck", {bucket});
}

TEST_F(MissionScenario, MainMenuPrivacyButtonReopensTheConsentQuestion) {
  world.reset();
  // The world is built directly rather than through launch(), which would load the gameplay scene
  // and choose a level and steering mode.
  world = std::make_unique<World>(testing_support::testConfig(data.path));
  ASSERT_TRUE(world->loadSceneNow("VXMainMenu"));
  step(3);
  play(R"([{"waitFor": "Canvas/MainPanel/Privacy"}, {"tap": "Canvas/MainPanel/Privacy"}, {"wait": 3}])");
  EXPECT_TRUE(at("Canvas/Terms")->activeSelf());
  play(R"([{"tap": "Canvas/Terms/Panel/No"}, {"wait": 60}])");
  EXPECT_FALSE(at("Canvas/Terms")->activeSelf());
  // The default of -1 tells a missing answer apart from a stored 0, which is what choosing No must
  // write.
  EXPECT_EQ(Prefs::getInt("userConsent", -1), 0) << "the new answer is kept";
  EXPECT_EQ(world->activeScene().name(), "VXMainMenu") << "and the menu stays";
}
