// The persistent scene controller, the consent question, the splash and the
// loading screen, stepped frame by frame through real scene changes.
#include <gmock/gmock.h>

#include "ShellFixture.h"
#include "shell/HrefManager.h"
#include "shell/SceneController.h"
#include "shell/SplashScreen.h"

using namespace engine;
using game::LocalAdProvider;
using game::SceneController;
using shell_test::ShellTest;

namespace {
const char* kController = R"({"name": "SceneController", "components": [{"type": "SceneController"}]})";
// Puts the controller first and appends further objects after a comma; with no argument the scene
// holds the controller alone and the JSON stays valid.
std::string withController(const std::string& objects = "") {
  return std::string(R"({"objects": [)") + kController + (objects.empty() ? "" : ", " + objects) + "]}";
}
}  // namespace

TEST_F(ShellTest, SceneArithmeticFollowsTheLoadedScene) {
  struct Case {
    std::string from;
    // The scene operations are static and take no arguments, so a plain function pointer can hold
    // each of them.
    void (*op)();
    std::string to;
    int sceneNumber;
  };
  std::vector<Case> cases = {
      {"Gameplay", SceneController::PreviousScene, "Loading", 3},  // next level goes through loading, never the menu
      {"VXMainMenu", SceneController::NextScene, "Loading", 3},
      {"VXMainMenu", SceneController::PreviousScene, "Splash", 1},
      {"Loading", SceneController::NextScene, "Gameplay", 4},
      {"Gameplay", SceneController::GotoMainMenu, "VXMainMenu", 2},
      {"UserConsent", SceneController::GotoMainMenu, "VXMainMenu", 2},
  };
  for (auto& c : cases) {
    start(c.from);
    c.op();
    // SceneNumber is updated by the call itself, before any frame has run, while the active scene
    // changes only with the next frame.
    EXPECT_EQ(SceneController::SceneNumber, c.sceneNumber) << c.from;
    frames(1);
    EXPECT_EQ(active(), c.to) << "from " << c.from;
  }
}

TEST_F(ShellTest, TheFirstControllerSurvivesAndLaterCopiesRemoveThemselves) {
  // Each of these scenes brings its own controller, so each load creates a rival to the one that
  // persists.
  for (auto& n : {"UserConsent", "VXMainMenu", "Loading"}) scenes[n] = withController();
  start("UserConsent");
  SceneController* first = SceneController::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->currentLevel, 2);
  EXPECT_EQ(first->CurrentSteeringMode, 0);
  // 7 and 1 differ from the starting values 2 and 0, so a controller that was replaced or reset
  // would be noticed after the load.
  first->currentLevel = 7;
  first->CurrentSteeringMode = 1;
  SceneManager::loadScene(2);
  frames(2);
  EXPECT_EQ(active(), "VXMainMenu");
  EXPECT_EQ(SceneController::instance.get(), first);
  EXPECT_EQ(GameObject::findObjectsOfType<SceneController>().size(), 1u) << "the menu's own copy destroyed itself";
  EXPECT_EQ(first->currentLevel, 7);
  SceneController::NextScene();
  frames(2);
  EXPECT_EQ(active(), "Loading");
  EXPECT_EQ(GameObject::findObjectsOfType<SceneController>().size(), 1u);
  EXPECT_EQ(SceneController::instance->currentLevel, 7);
  // A copy that loses is not also kept across loads on its way out.
  ASSERT_TRUE(world->loadSceneNow(2));
  // No frame has run since the immediate load, so the old controller and its doomed copy can both
  // still be found. One frame later only the first is left.
  std::vector<SceneController*> all = GameObject::findObjectsOfType<SceneController>();
  ASSERT_EQ(all.size(), 2u);
  SceneController* copy = all[0] == first ? all[1] : all[0];
  EXPECT_TRUE(copy->gameObject()->destroyRequested());
  // An object kept across loads would not belong to the active scene; a copy moved out before its
  // removal would fail here.
  EXPECT_EQ(copy->gameObject()->scene(), &SceneManager::activeScene()) << "the doomed copy stays in its own scene";
  frames(1);
  EXPECT_EQ(GameObject::findObjectsOfType<SceneController>().size(), 1u);
}

TEST_F(ShellTest, LevelOptionChoosesTheMissionAtStart) {
  scenes["UserConsent"] = withController();
  start("UserConsent", {{"level", {"6"}}});
  EXPECT_EQ(SceneController::instance->currentLevel, 6);
  Log::Capture cap;
  Log::setQuiet(true);
  // "six" is not a number, so the level keeps its starting value of 2 and the mistake is logged;
  // the 6 from the first start must not carry over.
  start("UserConsent", {{"level", {"six"}}});
  Log::setQuiet(false);
  EXPECT_EQ(SceneController::instance->currentLevel, 2);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "--level needs a level number"));
}

// ---- consent ----

namespace {
// Terms and Privacy start inactive, so seeing either of them shown proves that the manager opened
// it.
const char* kConsentScene = R"({"objects": [
  {"name": "Consent", "components": [{"type": "UserConsentManager", "TermsPanel": "Canvas/Terms",
    "PrivacyButton": "Canvas/Privacy", "Background": "Canvas/Background"}]},
  {"name": "Canvas", "children": [{"name": "Background"}, {"name": "Terms", "active": false}, {"name": "Privacy", "active": false}]}]})";
}

TEST_F(ShellTest, FirstLaunchWaitsForTheAnswerThenMovesOnHalfASecondLater) {
  scenes["UserConsent"] = kConsentScene;
  start("UserConsent");
  frames(1);
  EXPECT_TRUE(shown("Terms"));
  // Ten seconds is well past the two after which later launches move on by themselves, so a timer
  // running on the first launch would show here.
  seconds(10);
  EXPECT_EQ(active(), "UserConsent") << "the question waits for the player";
  EXPECT_FALSE(LocalAdProvider::instance().initialized());
  any("Consent")->sendMessage("OnClickNo");
  // The default of -1 tells a stored "no", which is 0, from a key that was not written at all.
  EXPECT_EQ(Prefs::getInt("userConsent", -1), 0);
  EXPECT_EQ(Prefs::getInt("TermsShown"), 1);
  EXPECT_TRUE(LocalAdProvider::instance().initialized());
  EXPECT_FALSE(LocalAdProvider::instance().consent());
  EXPECT_FALSE(shown("Terms"));
  // 0.45 s and then 0.1 s more bracket the half-second delay: still waiting at 0.45, moved on by
  // 0.55.
  seconds(0.45);
  EXPECT_EQ(active(), "UserConsent");
  seconds(0.1);
  EXPECT_EQ(active(), "Splash");
}

TEST_F(ShellTest, LaterLaunchesPassTheQuestionInTwoSeconds) {
  scenes["UserConsent"] = kConsentScene;
  start("UserConsent");
  any("Consent")->sendMessage("OnClickYes");
  // One second is enough to get past the half-second delay after an answer.
  seconds(1);
  ASSERT_EQ(active(), "Splash");
  // The next launch: same data folder.
  start("UserConsent");
  frames(1);
  EXPECT_TRUE(shown("Terms"));
  // The provider already has the stored answer after the first frame, without a click and before
  // the two seconds are over.
  EXPECT_TRUE(LocalAdProvider::instance().initialized());
  EXPECT_TRUE(LocalAdProvider::instance().consent());
  // 1.9 s and then 0.2 s more bracket the two-second wait.
  seconds(1.9);
  EXPECT_EQ(active(), "UserConsent");
  seconds(0.2);
  EXPECT_EQ(active(), "Splash");
}

TEST_F(ShellTest, TheConsentPanelElsewhereOnlyStoresTheAnswer) {
  scenes["VXMainMenu"] = kConsentScene;
  start("VXMainMenu");
  frames(1);
  EXPECT_FALSE(shown("Background"));
  EXPECT_TRUE(shown("Privacy"));
  EXPECT_FALSE(shown("Terms"));
  any("Consent")->sendMessage("ShowTermsPanel");
  EXPECT_TRUE(shown("Terms"));
  any("Consent")->sendMessage("OnClickYes");
  EXPECT_EQ(Prefs::getInt("userConsent"), 1);
  EXPECT_TRUE(LocalAdProvider::instance().consent());
  // Three seconds is longer than both the half-second delay after an answer and the two-second
  // pass, so neither may change the scene here.
  seconds(3);
  EXPECT_EQ(active(), "VXMainMenu");
}

TEST_F(ShellTest, NamedLinksOpenTheirAddressAndUnknownNamesNothing) {
  scenes["UserConsent"] = R"({"objects": [{"name": "Terms", "components": [{"type": "Text", "text": "<link=terms>Terms</link>"}, {"type": "HrefManager", "hyperLinkDetails": [
    {"hyperlinkName": "privacy", "hyperlinkURL": "https://example.com/privacy"},
    {"hyperlinkName": "terms", "hyperlinkURL": "https://example.com/terms"},
    {"hyperlinkName": "terms", "hyperlinkURL": "https://example.com/second"}]}]}]})";
  start("UserConsent");
  Log::Capture cap;
  // Raises the label's click event with the link's name directly, so no pointer input or text
  // layout is involved.
  widget<ui::Text>("Terms")->onLinkClick.invoke(Arg(std::string("terms")));
  EXPECT_TRUE(cap.contains("Click on the terms"));
  EXPECT_TRUE(cap.contains("open URL: https://example.com/terms"));
  EXPECT_FALSE(cap.contains("https://example.com/second")) << "the first entry of a name wins";
  // Without clearing, the "open URL" line of the first click would still be there and fail the
  // check below.
  cap.clear();
  widget<ui::Text>("Terms")->onLinkClick.invoke(Arg(std::string("cookies")));
  EXPECT_TRUE(cap.contains("Click on the cookies"));
  EXPECT_FALSE(cap.contains("open URL"));
  // Disabled: the label's links no longer reach it.
  any("Terms")->getComponent<game::HrefManager>()->setEnabled(false);
  cap.clear();
  widget<ui::Text>("Terms")->onLinkClick.invoke(Arg(std::string("terms")));
  // Not even the click message may appear, which shows that a disabled manager does not receive
  // the event at all, rather than just declining to open the address.
  EXPECT_FALSE(cap.contains("Click on the"));
}

// ---- splash and loading ----

TEST_F(ShellTest, SplashShowsItsLinesASecondApartAndOpensTheMenu) {
  scenes["Splash"] = R"({"objects": [{"name": "Splash", "components": [{"type": "Splash", "timepassStrings": "Status", "TapToStart": "Start"}]},
    {"name": "Status", "components": [{"type": "Text"}]}, {"name": "Start", "components": [{"type": "Image"}, {"type": "Button"}]}]})";
  start("Splash");
  Time::setTimeScale(0.f);  // left over from a paused mission
  Log::Capture cap;
  Log::setQuiet(true);
  frames(1);
  Log::setQuiet(false);
  EXPECT_EQ(Time::timeScale(), 1.f);
  // The scene deliberately has no such object: the error is logged and the splash still has to run
  // to its end.
  EXPECT_TRUE(cap.contains(LogLevel::Error, "no GlobalGameManager"));
  EXPECT_EQ(text("Status"), "ANALYZING AREA..");
  EXPECT_FALSE(widget<ui::Button>("Start")->interactable) << "not while loading";
  // Each number is the time to advance since the line before, not a time from the start: the lines
  // change at 1, 2 and 3 s and the menu opens at 4 s.
  std::vector<std::pair<double, std::string>> timeline = {
      {1.0, "GETTING EXCAVATOR READY.."}, {1.0, "STARTING DUMPER TRUCK.."}, {1.0, "PREPARING SAND PILES.."}};
  for (auto& [s, line] : timeline) {
    seconds(s);
    EXPECT_EQ(text("Status"), line);
  }
  EXPECT_EQ(active(), "Splash");
  seconds(1.0);
  EXPECT_EQ(active(), "VXMainMenu");
}

TEST_F(ShellTest, LoadingScreenWaitsItsFullSixSecondsEvenFromAPausedMission) {
  scenes["Loading"] = R"({"objects": [{"name": "Loading", "components": [{"type": "SplashScreen", "timepassStrings": "Status"}]}, {"name": "Status", "components": [{"type": "Text"}]}]})";
  scenes["Gameplay"] = R"({"objects": [{"name": "Level Root"}]})";
  start("Loading");
  // Time is stopped before the first frame, so the screen itself has to set the scale back to 1.
  Time::setTimeScale(0.f);
  frames(1);
  EXPECT_EQ(Time::timeScale(), 1.f);
  auto* screen = any("Loading")->getComponent<game::SplashScreen>();
  EXPECT_EQ(text("Status"), "ANALYZING AREA");
  seconds(2.0);
  EXPECT_EQ(text("Status"), "SETTING UP EXCAVATOR");
  seconds(2.0);
  EXPECT_EQ(text("Status"), "STARTING ENGINE");
  // 2 + 2 + 1.9 makes 5.9 s, just short of the six seconds, so the background load must not have
  // begun.
  seconds(1.9);
  EXPECT_EQ(screen->loading, nullptr) << "no background load before 6 s";
  // How many frames the background load takes is not fixed, so the world is stepped until the
  // scene changes; the time check below then rules out an early change.
  testing_support::stepUntil(*world, [&] { return active() == "Gameplay"; });
  EXPECT_EQ(active(), "Gameplay");
  EXPECT_GE(Time::unscaledTime(), 6.0);
}

TEST_F(ShellTest, TimedForwarderMovesOnAfterThreeSeconds) {
  scenes["Splash"] = R"({"objects": [{"name": "F", "components": [{"type": "SplashController"}]}]})";
  start("Splash");
  // 2.9 s and then 0.2 s more bracket the three-second wait.
  seconds(2.9);
  EXPECT_EQ(active(), "Splash");
  seconds(0.2);
  EXPECT_EQ(active(), "VXMainMenu");
}
