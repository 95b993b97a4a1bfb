// The real start-up scenes played headless with a player's input scripts:
// the consent question, the splash, the main menu and its panels, the
// loading screen and the way into a mission.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "GameTypes.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/Text.h"
#include "services/ProductSettings.h"
#include "shell/SceneController.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "missions/PlayerManager.h"
#include "state/MatHandler.h"
#include "shell/SelectionManager.h"
#include "shell/SelectionObject.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "support/TestWorld.h"
#include "engine/Scene.h"
#include "support/ScenePaths.h"
#include "engine/audio/AudioSource.h"

namespace fs = std::filesystem;
using namespace engine;
using game::SceneController;
using testing_support::TempDir;

namespace {

// Starts the real game World headless and plays JSON input scripts against it frame by frame, then
// checks the outcome in live objects, in process-wide state such as Prefs and
// SceneController::instance, and in the files left in a temporary data folder. A test writes
// prefs.json first, since launch() builds its World on that folder and loads scene 0 from it. The
// play helpers then feed a script to the World's ScriptPlayer and step until it is done. Calling
// launch() a second time keeps the folder but replaces the World, which is how a restart is
// played.
class ShellScenario : public ::testing::Test {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override {
    // The World goes before the settings are read again, so no scene is still alive when they
    // change. ProductSettings is shared by the whole process and would otherwise carry over into
    // the next test.
    world.reset();
    game::ProductSettings::reload();
  }
  void launch() {
    // The old World must be gone before the new one is built. With the assignment alone,
    // make_unique would construct the second World while the first still existed.
    world.reset();
    world = std::make_unique<World>(testing_support::testConfig(data.path));
    // Reloaded between building the World and loading scene 0, so the first scene already starts
    // with the settings of this launch.
    game::ProductSettings::reload();
    // A failed ASSERT in a helper returns from the helper, not from the test, so the test body
    // still runs on and may report follow-up failures.
    ASSERT_TRUE(world->loadSceneNow(0));
  }
  // Plays a script from tests/scenarios/scripts until it is done, then `extra` frames.
  void play(const std::string& name, int maxFrames = 6000) {
    auto text = Files::readText(fs::path(EXCAVATOR_SOURCE_DIR) / "tests/scenarios/scripts" / name);
    ASSERT_TRUE(text) << name;
    playText(*text, name, maxFrames);
  }
  // The default budget of 6000 frames is 100 s of game time at 60 frames a second. A script that
  // runs out of budget and one whose own steps failed are reported separately, and neither stops
  // the test.
  void playText(const std::string& text, const std::string& name, int maxFrames = 6000) {
    auto* player = world->system<ui::ScriptPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->load(text, name));
    for (int i = 0; i < maxFrames && !player->finished(); ++i) step();
    EXPECT_TRUE(player->finished()) << name << " did not finish";
    EXPECT_EQ(player->failures(), 0) << name;
  }
  // Game time moves a fixed 1/60 s per call, however long the call takes. Headless frames can run
  // far faster than real time, so the short sleep in the Loading scene gives the worker real time
  // to finish.
  void step() {
    world->step(1.0 / 60.0);
    // Background scene loads finish on a worker thread.
    if (world->activeScene().name() == "Loading") std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Goes through the shared stepUntil helper and not step(), so the pause for the Loading scene is
  // not applied here. Callers check the scene name afterwards.
  void stepUntilScene(const std::string& scene) {
    testing_support::stepUntil(*world, [&] { return world->activeScene().name() == scene; });
  }
  // The log holds one JSON object a line, and the names come back in file order, so ElementsAre
  // also checks order and catches extra events. A missing file gives an empty list.
  std::vector<std::string> analytics() {
    std::vector<std::string> out;
    std::ifstream in(data.path / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(Json::parse(l)["name"]);
    return out;
  }
  // Reads the file and not Prefs, which proves that a value was really written out. The file must
  // exist, as the result of readText is used unchecked.
  Json prefsOnDisk() { return Json::parse(*Files::readText(data.path / "prefs.json")); }

  // Declared before world, so it is destroyed after it: the folder outlives the World that uses
  // it.
  TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(ShellScenario, FirstLaunchAnswersYesAndStartsMissionTwo) {
  // Progress from before this version asked the question: two missions open.
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"LevelsUnlocked": 2}})");
  launch();
  EXPECT_EQ(world->activeScene().name(), "UserConsent");
  // Made before the script plays, so that it catches what the taps log.
  Log::Capture cap;
  play("first_launch_to_level2.json");
  EXPECT_TRUE(cap.contains("open URL: https://gravelworks.example/privacy")) << "the terms text's named link";
  EXPECT_EQ(world->activeScene().name(), "Loading");
  ASSERT_TRUE(SceneController::instance);
  EXPECT_EQ(SceneController::instance->currentLevel, 2);
  EXPECT_EQ(SceneController::instance->CurrentSteeringMode, 0);
  // The loading screen stands for its 6 s, then the mission scene replaces it.
  double reached = Time::unscaledTime();
  stepUntilScene("Gameplay");
  EXPECT_EQ(world->activeScene().name(), "Gameplay");
  // The clock was read once the script had ended, when Loading may already have been up for a few
  // frames. The 0.05 s allowance covers three frames of 1/60 s.
  EXPECT_GE(Time::unscaledTime() - reached, 6.0 - 0.05);
  EXPECT_EQ(SceneController::instance->currentLevel, 2) << "the chosen mission travels into the gameplay scene";

  Json prefs = prefsOnDisk();
  EXPECT_EQ(prefs["int"]["TermsShown"], 1);
  EXPECT_EQ(prefs["int"]["userConsent"], 1);
  EXPECT_EQ(prefs["int"]["LevelsUnlocked"], 2);
  EXPECT_THAT(analytics(), ::testing::ElementsAre("UserEntered_LevelSelection", "UserEntered_GamePlay"));
}

TEST_F(ShellScenario, SecondLaunchSkipsTheQuestionAndEveryMenuPanelWorks) {
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 0}})");
  launch();
  // The question shows for two seconds and answers itself.
  for (int i = 0; i < 60; ++i) step();
  // Sixty frames are one second, half of the question's two, so it must still be on screen here.
  EXPECT_EQ(world->activeScene().name(), "UserConsent");
  stepUntilScene("Splash");
  EXPECT_EQ(world->activeScene().name(), "Splash");
  Log::Capture cap;
  play("second_launch_garage.json");
  // Bought: the dumper's 4000 paint; refused: 50000 with 50000 coins.
  Json skins = Json::parse(*Files::readText(data.path / "SkinData.json"));
  // An ASSERT, because the checks below index into the machines and would be meaningless on a
  // shorter list.
  ASSERT_EQ(skins["machines"].size(), 3u);
  // Machine 1 has paint 1 unlocked and paint 3 still locked. Paint 1 of machine 0 stays locked
  // too, so a purchase opens the paint for one machine and not for its neighbour.
  EXPECT_FALSE(skins["machines"][1]["skinData"][1]["isLocked"]);
  EXPECT_TRUE(skins["machines"][1]["skinData"][3]["isLocked"]);
  EXPECT_TRUE(skins["machines"][0]["skinData"][1]["isLocked"]);
  // 50000 coins at the start less 4000 for the one paint bought. A charge for the refused paint
  // would show here.
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 46000);
  EXPECT_EQ(Prefs::getInt("isMusicOff"), 1);
  EXPECT_THAT(analytics(), ::testing::ElementsAre("UserEntered_VehicleSelection", "UserEntered_VehicleSkinSelection"));
  // The shell's own menu scene is named VXMainMenu, so MainMenu here is a different scene.
  EXPECT_EQ(world->activeScene().name(), "MainMenu") << "the arena button leads to the arena menu";

  // Every key the shell left on disk is one of its own.
  std::set<std::string> known = {"LevelsUnlocked", "RateUs", "isSoundOff", "isMusicOff", "ShouldShowAd", "TotalEarning",
                                 "TermsShown", "userConsent", "DailyCounter", "weeklyUpdate", "adImageLoadSequence"};
  // The whole key has to match: StarLevel12 passes and StarLevel0 does not, because mission
  // numbers start at 1, while ChosenSkin0 is fine.
  std::regex numbered("(BestTimeValue|StarLevel)[1-9][0-9]*|ChosenSkin[0-9]+");
  // The float and string groups are visited as well, so that a key stored under either of them
  // fails the type check below.
  for (auto& kind : {"int", "float", "string"}) {
    Json prefs = prefsOnDisk();
    if (!prefs.contains(kind)) continue;
    for (auto& [key, v] : prefs[kind].items()) {
      EXPECT_EQ(std::string(kind), "int") << key;
      EXPECT_TRUE(known.count(key) || std::regex_match(key, numbered)) << "unexpected preference key " << key;
    }
  }
}

// Builds the World by hand, since launch() has no way to pass options. The saved preferences hold
// no LevelsUnlocked, so mission 7 can come only from the option. No frame is stepped before the
// check: the choice must stand as soon as scene 0 is loaded.
TEST_F(ShellScenario, LevelOptionStartsAtTheChosenMission) {
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
  world.reset();
  auto cfg = testing_support::testConfig(data.path);
  cfg.options["level"] = {"7"};
  world = std::make_unique<World>(cfg);
  ASSERT_TRUE(world->loadSceneNow(0));
  ASSERT_TRUE(SceneController::instance);
  EXPECT_EQ(SceneController::instance->currentLevel, 7);
}

// Back closes what was opened last, one layer a press, as each panel's own
// back or close button does; on the bare menu it asks whether to quit.
TEST_F(ShellScenario, BackClosesTheNewestPanelFirst) {
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
  launch();
  stepUntilScene("VXMainMenu");
  ASSERT_EQ(world->activeScene().name(), "VXMainMenu");
  // Lists the panels now on screen in the order of the fixed list, not in the order they were
  // opened. The paint panel lies under VehiclePanel, so both are listed while it is open.
  // substr(7) cuts the leading "Canvas/", turning "Canvas/Exit" into "Exit".
  auto open = [&] {
    std::vector<std::string> out;
    for (const char* p : {"Canvas/MainPanel", "Canvas/VehiclePanel", "Canvas/VehiclePanel/SkinPanel", "Canvas/Exit", "Canvas/Settings"}) {
      GameObject* g = nullptr;
      for (GameObject* o : GameObject::allObjects())
        if (o->transform().path() == p) g = o;
      if (g && g->activeInHierarchy()) out.push_back(std::string(p).substr(7));
    }
    return out;
  };
  playText(R"([{"waitFor": "Canvas/MainPanel/Garage", "timeout": 30}, {"wait": 5}, {"tap": "Canvas/MainPanel/Garage"},
               {"waitFor": "Canvas/VehiclePanel/Paint", "timeout": 5}, {"wait": 5}, {"tap": "Canvas/VehiclePanel/Paint"}, {"wait": 5}])",
           "garage");
  using ::testing::ElementsAre;
  // The presses below are counted from this state, so the test stops here if the two layers are
  // not open.
  ASSERT_THAT(open(), ElementsAre("VehiclePanel", "VehiclePanel/SkinPanel"));
  const char* back = R"([{"back": true}, {"wait": 5}])";
  playText(back, "back 1");
  EXPECT_THAT(open(), ElementsAre("VehiclePanel")) << "the paint jobs close first";
  playText(back, "back 2");
  EXPECT_THAT(open(), ElementsAre("MainPanel"));
  playText(back, "back 3");
  EXPECT_THAT(open(), ElementsAre("MainPanel", "Exit")) << "the quit question";
  playText(back, "back 4");
  EXPECT_THAT(open(), ElementsAre("MainPanel")) << "back answers no";
  // Four presses, including one on the bare menu, must not have left the scene.
  EXPECT_EQ(world->activeScene().name(), "VXMainMenu");
}

// A locked mission takes no tap, but says which mission opens it.
TEST_F(ShellScenario, ALockedMissionSaysWhichMissionOpensIt) {
  // With two missions unlocked, Level3 is the first locked tile and mission 2 the highest open
  // one.
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1, "LevelsUnlocked": 2}})");
  launch();
  playText(R"([{"waitFor": "Canvas/MainPanel/Play", "timeout": 600}, {"wait": 10}, {"tap": "Canvas/MainPanel/Play"},
               {"waitFor": "Canvas/LevelPanel/Start", "timeout": 5}, {"wait": 5},
               {"tap": "Canvas/LevelPanel/Board/Content/Level3"}, {"wait": 3}])",
           "locked tap");
  // The pointer is kept through the later scripts, so the note has to be hidden and not destroyed
  // when it goes.
  GameObject* note = nullptr;
  for (GameObject* o : GameObject::allObjects())
    if (o->transform().path() == "Canvas/LevelPanel/Locked Note") note = o;
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->activeInHierarchy());
  EXPECT_EQ(note->getComponent<ui::Text>()->getText(), "Finish mission 2 to unlock mission 3");
  EXPECT_EQ(SceneController::instance->currentLevel, 2) << "the choice stays on the highest open mission";
  playText(R"([{"waitSeconds": 3}])", "later");
  EXPECT_FALSE(note->activeInHierarchy()) << "the note goes after a while";
  // The note has already gone by itself, so this tap shows that choosing an open mission does not
  // bring it back.
  playText(R"([{"tap": "Canvas/LevelPanel/Board/Content/Level1"}, {"wait": 3}])", "open tap");
  EXPECT_FALSE(note->activeInHierarchy());
  EXPECT_EQ(SceneController::instance->currentLevel, 1);
  // An open mission chosen while the note still shows takes the note away:
  // it spoke of the other tile.
  playText(R"([{"tap": "Canvas/LevelPanel/Board/Content/Level3"}, {"wait": 3},
               {"tap": "Canvas/LevelPanel/Board/Content/Level2"}, {"wait": 3}])", "open tap under the note");
  // The tap on Level3 raises the note again, and Level2 follows after a short wait, not the three
  // seconds allowed for it to go by itself. The tap must therefore be what hides it.
  EXPECT_FALSE(note->activeInHierarchy());
  EXPECT_EQ(SceneController::instance->currentLevel, 2);
}

namespace {
// Whether a button click is sounding in the running scene.
bool clickSounding(World& w) {
  // Objects kept across scene changes live in a scene of their own. Their roots are added, or a
  // click played from one of them would be missed.
  std::vector<GameObject*> roots = w.activeScene().rootObjects();
  for (GameObject* kept : w.dontDestroyScene().rootObjects()) roots.push_back(kept);
  for (GameObject* root : roots)
    for (AudioSource* s : root->getComponentsInChildren<AudioSource>(true)) {
      // A source can sound in two ways, through its own clip or through one-shots laid over it,
      // and a click may use either. A source may also have no clip, hence the null checks.
      if (s->audioState().playing && s->getClip() && s->getClip()->path == "Sounds/UI/Click") return true;
      for (auto& o : s->audioState().oneShots)
        if (o.clip && o.clip->path == "Sounds/UI/Click") return true;
    }
  return false;
}
}  // namespace

// Every button a player presses answers with a click: the consent question's
// two answers and the mission's START, drive and crane switch, pause, resume
// and the way back to the menu.
TEST_F(ShellScenario, EveryConsentAndMissionButtonClicks) {
  // Both rounds share one data folder, and launch() gives each a fresh World, so the question is
  // on screen again after the first answer.
  for (const char* answer : {"Canvas/Terms/Panel/Yes", "Canvas/Terms/Panel/No"}) {
    launch();
    testing_support::playScript(*world, R"([{"waitFor": "Canvas/Terms/Panel/Yes", "timeout": 5}, {"wait": 5}])");
    // Silence before the tap means that a click heard after it comes from that tap.
    EXPECT_FALSE(clickSounding(*world));
    // For the first answer this builds [{"tap": "Canvas/Terms/Panel/Yes"}, {"wait": 1}]. The wait
    // is kept short so that the click is still sounding when it is checked.
    testing_support::playScript(*world, std::string(R"([{"tap": ")") + answer + R"("}, {"wait": 1}])");
    EXPECT_TRUE(clickSounding(*world)) << answer;
  }

  world.reset();
  auto cfg = testing_support::testConfig(data.path);
  cfg.options["level"] = {"1"};
  world = std::make_unique<World>(cfg);
  // Goes straight into the mission scene without the menu, so the level option has to supply the
  // mission number.
  ASSERT_TRUE(world->loadSceneNow("Gameplay"));
  testing_support::playScript(*world, R"([{"waitFor": "Canvas/Objective/Level 1/OK", "timeout": 5}, {"wait": 5}])");
  // The order is that of a player's path: OK answers the objective first, and Resume and Menu lie
  // on the pause screen. Pause is therefore pressed twice, as Resume has closed that screen before
  // Menu is needed.
  for (const char* button : {"Canvas/Objective/Level 1/OK", "Canvas/HUD/Switch Bar/Crane Off", "Canvas/HUD/Switch Bar/Tank Off",
                             "Canvas/HUD/Pause", "Canvas/Screens/Pause/Panel/Resume", "Canvas/HUD/Pause",
                             "Canvas/Screens/Pause/Panel/Menu"}) {
    // Lets the click of the previous button fade. Without it, the silence check would fail, or an
    // old click could pass for a new one.
    testing_support::playScript(*world, R"([{"wait": 10}])");
    ASSERT_FALSE(clickSounding(*world)) << "before " << button;
    testing_support::playScript(*world, std::string(R"([{"tap": ")") + button + R"("}, {"wait": 1}])");
    EXPECT_TRUE(clickSounding(*world)) << button;
  }
}

namespace {
// Returns the first object with exactly this path, or nullptr when there is none.
GameObject* objectAt(const std::string& path) {
  for (GameObject* o : GameObject::allObjects())
    if (o->transform().path() == path) return o;
  return nullptr;
}
// A missing object counts as not shown, so a misspelt path would also pass an EXPECT_FALSE. The
// purchase test guards against this by first expecting the same paths to be shown.
bool shown(const std::string& path) {
  GameObject* o = objectAt(path);
  return o && o->activeInHierarchy();
}
// A missing object or text gives a message with the path instead of an empty string, so a failed
// comparison says what was not found.
std::string textAt(const std::string& path) {
  GameObject* o = objectAt(path);
  auto* t = o ? o->getComponent<ui::Text>() : nullptr;
  return t ? t->getText() : "<no text at " + path + ">";
}
// Played both before and after the restart, from scene 0. The long first timeout leaves room for
// the consent question and the splash.
constexpr const char* kToPaintJobs =
    R"([{"waitFor": "Canvas/MainPanel/Garage", "timeout": 600}, {"wait": 5}, {"tap": "Canvas/MainPanel/Garage"},
        {"waitFor": "Canvas/VehiclePanel/Paint", "timeout": 5}, {"wait": 5}, {"tap": "Canvas/VehiclePanel/Paint"},
        {"waitFor": "Canvas/VehiclePanel/SkinPanel/Skins/S1", "timeout": 5}, {"wait": 3}])";
}  // namespace

// A purchase shows at once: the header's coins drop, the tile turns owned
// (no lock, no BUY), and nothing is charged twice. Coins, unlocks and the
// chosen paint then come back as they were after a restart.
TEST_F(ShellScenario, GaragePurchaseShowsAtOnceAndSurvivesARestart) {
  // No coins are saved here, so the amount seen in the garage is the one a new player starts with.
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
  launch();
  playText(kToPaintJobs, "to paint jobs");
  EXPECT_EQ(textAt("Canvas/VehiclePanel/TopBar/Coins/Amount"), "50000") << "a first run's coins";
  const std::string skins = "Canvas/VehiclePanel/SkinPanel/Skins/";
  EXPECT_TRUE(shown(skins + "S1/Badge"));
  playText(R"([{"tap": "Canvas/VehiclePanel/SkinPanel/Skins/S1"}, {"wait": 3}])", "choose blue");
  EXPECT_TRUE(shown("Canvas/VehiclePanel/Locked"));
  // An ASSERT, since the next script taps this button.
  ASSERT_TRUE(shown("Canvas/VehiclePanel/SkinPanel/BuyGroup/Buy"));
  playText(R"([{"tap": "Canvas/VehiclePanel/SkinPanel/BuyGroup/Buy"}, {"wait": 3}])", "buy blue");
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 46000);
  EXPECT_EQ(textAt("Canvas/VehiclePanel/TopBar/Coins/Amount"), "46000") << "the header shows the coins left";
  EXPECT_FALSE(shown("Canvas/VehiclePanel/Locked")) << "the bought paint is no longer locked";
  EXPECT_FALSE(shown(skins + "S1/Badge"));
  EXPECT_FALSE(shown("Canvas/VehiclePanel/SkinPanel/BuyGroup/Buy")) << "nothing left to buy";
  // Whatever presses BUY again (a queued tap, the back of a stale frame),
  // an owned paint costs nothing.
  auto* manager = objectAt("Canvas/VehiclePanel")->getComponent<game::SelectionManager>();
  ASSERT_NE(manager, nullptr);
  // BUY is hidden by now, so the press is sent straight to the manager, past the interface.
  manager->ButtonPressed("BuySkin");
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 46000) << "an owned paint is not charged again";
  playText(R"([{"tap": "Canvas/VehiclePanel/SkinPanel/Skins/S1"}, {"wait": 3}])", "choose blue again");
  EXPECT_FALSE(shown("Canvas/VehiclePanel/SkinPanel/BuyGroup/Buy"));
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 46000);

  // The next launch on the same data folder.
  launch();
  playText(kToPaintJobs, "to paint jobs after restart");
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 46000) << "coins survive a restart";
  // Checked on disk as well as through Prefs, so a value held only in memory would not pass.
  EXPECT_EQ(prefsOnDisk()["int"]["TotalEarning"], 46000);
  EXPECT_EQ(textAt("Canvas/VehiclePanel/TopBar/Coins/Amount"), "46000");
  EXPECT_FALSE(shown(skins + "S1/Badge")) << "the bought paint shows owned";
  // S2 was not bought and must still carry its badge, which shows that the restart did not simply
  // open every paint.
  EXPECT_TRUE(shown(skins + "S2/Badge"));
  EXPECT_FALSE(shown("Canvas/VehiclePanel/Locked"));
  // The manager is looked up again because the earlier pointer belonged to the World that launch()
  // destroyed. The paint is checked before any tile is tapped, so it must come from the saved
  // choice.
  auto material = objectAt("Canvas/VehiclePanel")->getComponent<game::SelectionManager>()->materialToChange.get();
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->mainTexture(), nullptr);
  EXPECT_EQ(material->mainTexture()->path, "PlayerSkins/0/1") << "the machine wears the paint chosen last";
  playText(R"([{"tap": "Canvas/VehiclePanel/SkinPanel/Skins/S1"}, {"wait": 3}])", "choose blue after restart");
  EXPECT_FALSE(shown("Canvas/VehiclePanel/Locked"));
  EXPECT_FALSE(shown("Canvas/VehiclePanel/SkinPanel/BuyGroup/Buy"));
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 46000);
}

namespace {
// The material a renderer draws its first part with: its own, or the model's.
std::shared_ptr<Material> firstDrawnMaterial(MeshRenderer* r) {
  if (!r) return nullptr;
  // The renderer's own first material wins. An empty list or an empty first slot falls through to
  // the material of the model's first submesh.
  if (!r->materials.empty() && r->materials[0].get()) return r->materials[0].get();
  auto* f = r->filter();
  auto model = f ? f->model() : nullptr;
  // Gives nullptr when there is no model or it has no submeshes. The test asserts on the result
  // before using it.
  return model && !model->submeshes().empty() ? model->submeshes()[0].material : nullptr;
}
}  // namespace

// Mission 1 reached through the menu: the excavator's body keeps its own
// yellow paint (its material takes no emission-lit skin), and its tracks keep
// their own colour under the trim texture instead of a blank white material.
TEST_F(ShellScenario, TheMissionMachineFromTheMenuKeepsItsPaint) {
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
  launch();
  playText(R"([{"waitFor": "Canvas/MainPanel/Play", "timeout": 600}, {"wait": 10}, {"tap": "Canvas/MainPanel/Play"},
               {"waitFor": "Canvas/LevelPanel/Start", "timeout": 5}, {"wait": 5}, {"tap": "Canvas/LevelPanel/Start"},
               {"waitFor": "Loading", "timeout": 5}])",
           "menu to mission 1");
  // The script ends at the loading screen, so the wait for the mission scene is done here.
  stepUntilScene("Gameplay");
  ASSERT_EQ(world->activeScene().name(), "Gameplay");
  for (int i = 0; i < 5; ++i) step();
  game::PlayerManager* pm = nullptr;
  for (GameObject* o : GameObject::allObjects())
    if (auto* c = o->getComponent<game::PlayerManager>()) pm = c;
  ASSERT_NE(pm, nullptr);
  ASSERT_TRUE(pm->m_player);
  auto* handler = pm->m_player->getComponent<game::MatHandler>();
  ASSERT_NE(handler, nullptr);
  auto body = firstDrawnMaterial(handler->MyMaterials.get());
  ASSERT_NE(body, nullptr);
  Color c = body->color();
  // Yellow is high red with low blue. A blank white material has blue at 1 and would pass the red
  // check but fail the blue one.
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.b, 0.3f) << "the body stays yellow, not a blank white material";
  auto trim = firstDrawnMaterial(handler->tireMaterial.get());
  ASSERT_NE(trim, nullptr);
  // White has red at 1, so a limit of 0.5 tells the dark tint from a blank material.
  EXPECT_LT(trim->color().r, 0.5f) << "the undercarriage keeps its dark tint";
  ASSERT_NE(trim->mainTexture(), nullptr);
  EXPECT_TRUE(trim->mainTexture()->path.starts_with("BodyTex/Textures/")) << trim->mainTexture()->path;
}
