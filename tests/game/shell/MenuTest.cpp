// The main menu, its settings and the level list on a small menu scene.
#include <gmock/gmock.h>

#include <fstream>

#include "ShellFixture.h"
#include "shell/LevelMenuController.h"
#include "shell/MainMenuController.h"
#include "shell/SceneController.h"

using namespace engine;
using game::SceneController;
using shell_test::ShellTest;

namespace {

// The controller's fields refer to objects by path, such as "Settings/SoundOff", so renaming an
// object here means changing its field too. Highlights and Choices are parallel lists: H1 and C1
// both belong to steering mode 1.
const char* kMenu = R"({"objects": [
  {"name": "SceneController", "components": [{"type": "SceneController"}]},
  {"name": "Menu", "components": [{"type": "MainMenuController", "SettingScreen": "Settings", "ExitScreen": "ExitDialog",
    "_AudioSource": "Sfx", "_MusicAudioSource": "Music",
    "SoundsOffButton": "Settings/SoundOff", "SoundsOnButton": "Settings/SoundOn",
    "MusicOffButton": "Settings/MusicOff", "MusicOnButton": "Settings/MusicOn",
    "SteeringOptionsParent": "Settings/Highlights", "SteeringOptionsButtons": "Settings/Choices"}]},
  {"name": "Sfx", "components": [{"type": "AudioSource", "playOnAwake": false}]}, {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}]},
  {"name": "Settings", "children": [{"name": "SoundOff"}, {"name": "SoundOn"}, {"name": "MusicOff"}, {"name": "MusicOn"},
    {"name": "Highlights", "children": [{"name": "H0"}, {"name": "H1"}, {"name": "H2"}]},
    {"name": "Choices", "children": [{"name": "C0"}, {"name": "C1"}, {"name": "C2"}]}]},
  {"name": "ExitDialog"}]})";

// Builds a level scene with the given number of items, named from Level1 up. The tests reach an
// item's parts by position, so Face, Highlight and Lock must stay children 0, 1 and 2.
std::string levelPanel(int items) {
  std::string children;
  for (int i = 1; i <= items; ++i) {
    if (i > 1) children += ",";
    children += R"({"name": "Level)" + std::to_string(i) + R"(", "components": [{"type": "Image"}, {"type": "Button"}], "children": [{"name": "Face"}, {"name": "Highlight", "active": false}, {"name": "Lock"}]})";
  }
  return std::string(R"({"objects": [
    {"name": "SceneController", "components": [{"type": "SceneController"}]},
    {"name": "LevelPanel", "components": [{"type": "LevelMenuController", "Content": "LevelPanel/Content", "SelectLevelButton": "LevelPanel/Play",
       "_AudioSources": ["Sfx"], "_MusicAudioSources": ["Music"]}],
     "children": [{"name": "Content", "children": [)") + children + R"(]}, {"name": "Play"}]},
    {"name": "Sfx", "components": [{"type": "AudioSource", "playOnAwake": false}]}, {"name": "Music", "components": [{"type": "AudioSource", "playOnAwake": false}]}]})";
}

// Reads one JSON object per line and keeps the order of the file, so callers can check the
// sequence of events. A missing file gives an empty list.
std::vector<std::string> analyticsNames(const std::filesystem::path& dataDir) {
  std::vector<std::string> out;
  std::ifstream in(dataDir / "analytics.jsonl");
  for (std::string l; std::getline(in, l);) out.push_back(Json::parse(l)["name"]);
  return out;
}

}  // namespace

TEST_F(ShellTest, EveryVisitToTheMenuResetsSteeringToWheel) {
  scenes["VXMainMenu"] = kMenu;
  start("VXMainMenu");
  frames(1);
  EXPECT_FALSE(shown("Settings"));
  EXPECT_FALSE(shown("ExitDialog"));
  auto* menu = any("Menu")->getComponent<game::MainMenuController>();
  menu->Settings(false);
  EXPECT_TRUE(shown("Settings"));
  // The chosen mode shows its highlight and hides its button, and the other modes do the reverse:
  // mode 1 gives H1 without C1, and C0 without H0.
  menu->SetSteeringMode(1);  // Buttons
  EXPECT_EQ(SceneController::instance->CurrentSteeringMode, 1);
  EXPECT_TRUE(shown("H1"));
  EXPECT_FALSE(shown("C1"));
  EXPECT_FALSE(shown("H0"));
  EXPECT_TRUE(shown("C0"));
  // Play, then come back from the mission.
  menu->Play();
  frames(1);
  EXPECT_EQ(active(), "Loading");
  EXPECT_EQ(SceneController::instance->CurrentSteeringMode, 1) << "the mission reads the choice";
  SceneController::GotoMainMenu();
  // One frame is enough for the active scene to change, as after Play() above. The second gives
  // the new menu a frame in which to reset the steering mode and its highlights.
  frames(2);
  EXPECT_EQ(SceneController::instance->CurrentSteeringMode, 0);
  EXPECT_TRUE(shown("H0"));
  EXPECT_FALSE(shown("C0"));
  EXPECT_FALSE(shown("H1"));
  EXPECT_TRUE(shown("C1"));
}

TEST_F(ShellTest, TheSoundTogglesShowTheStoredSetting) {
  scenes["VXMainMenu"] = kMenu;
  start("VXMainMenu");
  Prefs::setInt("isMusicOff", 1);
  // The setting was written after start(), so the menu scene, number 2, is loaded again to make a
  // fresh menu read it.
  SceneManager::loadScene(2);
  frames(2);
  EXPECT_TRUE(muted("Music")) << "the menu music starts muted";
  EXPECT_TRUE(shown("MusicOff"));
  EXPECT_FALSE(shown("MusicOn"));
  EXPECT_FALSE(muted("Sfx"));
  EXPECT_TRUE(shown("SoundOn"));
  EXPECT_FALSE(shown("SoundOff"));
  auto* menu = any("Menu")->getComponent<game::MainMenuController>();
  // Each toggle has to change three things together: the stored value, the mute state of the
  // source and which of the two buttons is visible.
  menu->TurnOffSounds();
  EXPECT_EQ(Prefs::getInt("isSoundOff"), 1);
  EXPECT_TRUE(muted("Sfx"));
  EXPECT_TRUE(shown("SoundOff"));
  EXPECT_FALSE(shown("SoundOn"));
  menu->TurnOnMusic();
  EXPECT_EQ(Prefs::getInt("isMusicOff"), 0);
  EXPECT_FALSE(muted("Music"));
  EXPECT_TRUE(shown("MusicOn"));
  EXPECT_FALSE(shown("MusicOff"));
  // A value that was never written leaves everything as it is.
  Prefs::setInt("isSoundOff", 5);
  // 5 is neither the 0 nor the 1 that the toggles store. Sfx is still muted from TurnOffSounds()
  // above, so treating other values as "on" would unmute it and fail here.
  menu->setAudio();
  EXPECT_TRUE(muted("Sfx"));
  EXPECT_TRUE(shown("SoundOff"));
}

TEST_F(ShellTest, AMenuWithoutMusicStillTogglesAndStoresIt) {
  std::string menu = kMenu;
  // The search text includes the trailing comma, so the JSON stays valid once the field is cut
  // out. If kMenu changes and the text is no longer found, replace() throws at once.
  menu.replace(menu.find(R"("_MusicAudioSource": "Music",)"), std::string(R"("_MusicAudioSource": "Music",)").size(), "");
  scenes["VXMainMenu"] = menu;
  start("VXMainMenu");
  frames(1);
  auto* m = any("Menu")->getComponent<game::MainMenuController>();
  m->TurnOffMusic();
  EXPECT_EQ(Prefs::getInt("isMusicOff"), 1);
  EXPECT_TRUE(shown("MusicOff"));
  EXPECT_FALSE(shown("MusicOn"));
  // The Music object is still in the scene but no field points to it any more, so the toggle must
  // not find it by itself.
  EXPECT_FALSE(muted("Music")) << "not the menu's music";
}

TEST_F(ShellTest, StorePagesPanelReportsAndTheWayToTheArena) {
  scenes["VXMainMenu"] = kMenu;
  start("VXMainMenu");
  frames(1);
  auto* m = any("Menu")->getComponent<game::MainMenuController>();
  const auto& s = game::ProductSettings::get();
  // Opened links are observed through the log, so the capture has to exist before the first button
  // is pressed.
  Log::Capture cap;
  m->RateUs();
  EXPECT_TRUE(cap.contains("open URL: " + s.rateUs));
  EXPECT_EQ(Prefs::getInt("RateUs"), 1);
  m->MoreAppsYes();
  EXPECT_TRUE(cap.contains("open URL: " + s.moreApps));
  m->Game1();
  m->Game2();
  m->Game3();
  for (auto& g : s.promotedGames) EXPECT_TRUE(cap.contains("open URL: " + g)) << g;
  m->ShowBikeSelectionAd();
  m->ShowRobotSelectionAd();
  m->ShowLevelSelectionAd();
  m->ShowGamePlayStartAd();
  // ElementsAre checks order and count as well as names, so the store links pressed before these
  // calls must not have written events of their own.
  EXPECT_THAT(analyticsNames(data.path), ::testing::ElementsAre("UserEntered_VehicleSelection", "UserEntered_VehicleSkinSelection",
                                                               "UserEntered_LevelSelection", "UserEntered_GamePlay"));
  EXPECT_TRUE(game::LocalAdProvider::instance().fullScreenUnit().empty()) << "despite their names they show no ad";
  m->Exit();
  EXPECT_TRUE(shown("ExitDialog"));
  m->DontExit();
  EXPECT_FALSE(shown("ExitDialog"));
  m->OpenArenaMenu();
  frames(1);
  EXPECT_EQ(active(), "MainMenu");
  // The menu this pointer came from belonged to the scene just left, so it is cleared and the
  // controller is looked up again after the restart.
  m = nullptr;
  scenes["VXMainMenu"] = kMenu;
  start("VXMainMenu");
  frames(1);
  any("Menu")->getComponent<game::MainMenuController>()->DoExit();
  EXPECT_TRUE(world->quitRequested());
}

TEST_F(ShellTest, LevelListLocksPreselectsAndCarriesTheChoice) {
  struct Case {
    int stored;  // -1: absent
    int unlocked;
  };
  // The three rows cover a missing key, a middle value and the last level, where no lock remains.
  for (Case c : {Case{-1, 1}, Case{4, 4}, Case{10, 10}}) {
    scenes["VXMainMenu"] = levelPanel(10);
    start("VXMainMenu");
    // The previous round or the start() above may have left a value behind; without this the row
    // for a missing key would not test a missing key.
    Prefs::deleteKey("LevelsUnlocked");
    if (c.stored >= 0) Prefs::setInt("LevelsUnlocked", c.stored);
    SceneManager::loadScene(2);
    frames(2);
    EXPECT_EQ(Prefs::getInt("LevelsUnlocked"), c.unlocked) << "created with 1 on first launch";
    for (int i = 1; i <= 10; ++i) {
      GameObject* item = any("Level" + std::to_string(i));
      // With 4 unlocked, levels 1 to 4 can be pressed and have no lock, 5 to 10 are locked, and
      // only level 4 is highlighted.
      EXPECT_EQ(item->getComponent<ui::Button>()->interactable, i <= c.unlocked) << "level " << i;
      EXPECT_EQ(item->transform().child(2)->gameObject()->activeSelf(), i > c.unlocked) << "lock of level " << i;
      EXPECT_TRUE(item->transform().child(0)->gameObject()->activeSelf());
      EXPECT_EQ(item->transform().child(1)->gameObject()->activeSelf(), i == c.unlocked) << "highlight of level " << i;
    }
    EXPECT_EQ(SceneController::instance->currentLevel, c.unlocked) << "the highest unlocked level is preselected";
    EXPECT_TRUE(shown("Play"));
  }
  // Four unlocked: choose level 2, then play it.
  scenes["VXMainMenu"] = levelPanel(10);
  start("VXMainMenu");
  // Same order as in the loop: store the progress first, then load the menu again so that the
  // panel builds its list from it.
  Prefs::setInt("LevelsUnlocked", 4);
  SceneManager::loadScene(2);
  frames(2);
  auto* panel = game::LevelMenuController::instance.get();
  panel->SelectLevel(2);
  EXPECT_EQ(SceneController::instance->currentLevel, 2);
  EXPECT_TRUE(any("Level2")->transform().child(1)->gameObject()->activeSelf());
  // Choosing level 2 must also take the highlight away from level 4, which was preselected as the
  // highest unlocked one.
  EXPECT_FALSE(any("Level4")->transform().child(1)->gameObject()->activeSelf());
  EXPECT_TRUE(shown("Play"));
  // With four levels unlocked, 7 hides the Play button. Level 2 is then chosen again, so that
  // NextScene() starts from a valid choice.
  panel->SelectLevel(7);  // a locked level (only reachable from code)
  EXPECT_FALSE(shown("Play"));
  panel->SelectLevel(2);
  panel->NextScene();
  frames(1);
  EXPECT_EQ(active(), "Loading");
  EXPECT_EQ(SceneController::instance->currentLevel, 2);
}

TEST_F(ShellTest, LevelListAppliesTheSoundSettingsAndStopsOutsideTheMenu) {
  scenes["VXMainMenu"] = levelPanel(10);
  // The same panel also goes into the gameplay scene, so that the controller's behaviour outside
  // the menu can be seen there; loadScene(4) below opens it.
  scenes["Gameplay"] = levelPanel(10);
  start("VXMainMenu");
  Prefs::setInt("isSoundOff", 1);
  Prefs::setInt("LevelsUnlocked", 3);
  SceneManager::loadScene(2);
  frames(2);
  EXPECT_TRUE(muted("Sfx"));
  EXPECT_FALSE(muted("Music"));
  // Outside the menu scene it only reads the progress.
  SceneManager::loadScene(4);
  frames(2);
  auto* panel = game::LevelMenuController::instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->levelsUnlocked, 3);
  // An empty list shows that no level items were collected, although this scene contains the same
  // ten as the menu.
  EXPECT_TRUE(panel->Levels.empty());
}

TEST_F(ShellTest, TooFewLevelItemsAreLoggedNotACrash) {
  scenes["VXMainMenu"] = levelPanel(3);
  start("VXMainMenu");
  // The stored progress of 10 points beyond the three items in the scene, so preselecting the
  // highest unlocked level has no item to highlight.
  Prefs::setInt("LevelsUnlocked", 10);
  Log::Capture cap;
  // Quiet mode does not keep messages from the capture, which the last check relies on. It is
  // switched off again so that later output is not affected.
  Log::setQuiet(true);
  SceneManager::loadScene(2);
  frames(2);
  Log::setQuiet(false);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "3 level items cannot show unlocked level 10"));
}
