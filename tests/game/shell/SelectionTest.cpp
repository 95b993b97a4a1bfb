// The vehicle and skin panel: stepping through machines, buying skins, and
// the skin data file that keeps purchases across launches.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "ShellFixture.h"
#include "shell/SelectionManager.h"
#include "shell/SelectionObject.h"

using namespace engine;
using game::SelectionManager;
using game::SelectionObject;
using shell_test::ShellTest;

namespace {

// Three machines; machine 1 has a skin priced exactly at the starting coins.
const char* kPanel = R"({"objects": [
  {"name": "Vehicles", "components": [{"type": "SelectionManager",
     "materialToChange": {"shader": "Lit"},
     "texturesToChange": ["PlayerSkins/0/0", "PlayerSkins/1/0", "PlayerSkins/2/0"],
     "selectionObjects": ["Models/Scoop", "Models/Dumper", "Models/Drill"],
     "lockedCanvas": "UI/Locked", "watchVideoButton": "UI/Watch", "nextButton": "UI/Next",
     "insufficientCoinsPanel": "UI/NoCoins", "skinObjects": "UI/BuyGroup",
     "scrollViewButtons": ["UI/Skins/S0", "UI/Skins/S1", "UI/Skins/S2"],
     "skinPriceText": "UI/Price", "earningText": "UI/Coins"}]},
  {"name": "Models", "children": [
    {"name": "Scoop", "components": [{"type": "SelectionObject", "id": 0, "objectName": "Scoop Tank", "skinData": [
      {"price": 0, "isLocked": false, "skin": "UI/Skins/0_0"}, {"price": 1000, "isLocked": true, "skin": "UI/Skins/0_1"},
      {"price": 2500, "isLocked": true, "skin": "UI/Skins/0_2"}]}]},
    {"name": "Dumper", "components": [{"type": "SelectionObject", "id": 1, "objectName": "Dumper Truck", "skinData": [
      {"price": 0, "isLocked": false, "skin": "UI/Skins/1_0"}, {"price": 50000, "isLocked": true, "skin": "UI/Skins/1_1"},
      {"price": 49999, "isLocked": true, "skin": "UI/Skins/1_2"}]}]},
    {"name": "Drill", "components": [{"type": "SelectionObject", "id": 2, "objectName": "Drill Tank", "skinData": [
      {"price": 0, "isLocked": false, "skin": "UI/Skins/2_0"}]}]}]},
  {"name": "UI", "children": [{"name": "Locked"}, {"name": "Watch"}, {"name": "Next", "active": false},
    {"name": "NoCoins", "active": false}, {"name": "BuyGroup"}, {"name": "Price", "components": [{"type": "Text"}]}, {"name": "Coins", "components": [{"type": "Text"}]},
    {"name": "Skins", "children": [{"name": "S0", "components": [{"type": "Image"}], "children": [{"name": "Face"}, {"name": "Badge"}]},
      {"name": "S1", "components": [{"type": "Image"}], "children": [{"name": "Face"}, {"name": "Badge"}]},
      {"name": "S2", "components": [{"type": "Image"}], "children": [{"name": "Face"}, {"name": "Badge"}]}]}]}]})";

// Opens the panel scene on top of the shell fixture. The data folder and the preferences outlive a
// call to open(), so calling it again within a test stands for a relaunch of the game.
class Selection : public ShellTest {
 protected:
  // Steps one frame after the start, so the manager returned has already loaded the skin data and
  // filled the panel.
  SelectionManager* open() {
    scenes["VXMainMenu"] = kPanel;
    start("VXMainMenu");
    frames(1);
    return any("Vehicles")->getComponent<SelectionManager>();
  }
  // The one file shared by the machines. Tests create, damage or remove it before open() to choose
  // what the game finds.
  std::filesystem::path file() { return data.path / "SkinData.json"; }
};

}  // namespace

TEST_F(Selection, ArrowsWrapAroundTheMachines) {
  // With no skin file yet, opening logs an error for each machine. The log is quiet just for that
  // call.
  Log::setQuiet(true);
  auto* m = open();
  Log::setQuiet(false);
  EXPECT_TRUE(shown("Scoop"));
  EXPECT_FALSE(shown("Dumper"));
  // The scene ships Next switched off and Watch and Locked switched on. All three are reversed on
  // opening, because the first machine's first skin is unlocked.
  EXPECT_TRUE(shown("Next"));
  EXPECT_FALSE(shown("Watch"));
  EXPECT_FALSE(shown("Locked"));
  // The scroll buttons show the current machine's skins by position: S1 takes the sprite of record
  // 1.
  EXPECT_EQ(widget<ui::Image>("S1")->sprite.path, "UI/Skins/0_1");
  m->ButtonPressed("Left");
  EXPECT_EQ(m->currentTextureIndex, 2) << "left on the first shows the last";
  EXPECT_TRUE(shown("Drill"));
  EXPECT_FALSE(shown("Scoop"));
  m->ButtonPressed("Right");
  EXPECT_EQ(m->currentTextureIndex, 0) << "right on the last shows the first";
  m->ButtonPressed("Right");
  EXPECT_EQ(m->currentSelectionObject->objectName, "Dumper Truck");
  // Changing the machine also refills the buttons, so S2 now shows the Dumper's third skin.
  EXPECT_EQ(widget<ui::Image>("S2")->sprite.path, "UI/Skins/1_2");
  // Only "Left" and "Right" change the machine. These other names must leave the index at 1.
  for (const char* nothing : {"Next", "Back", "Sideways"}) m->ButtonPressed(nothing);
  EXPECT_EQ(m->currentTextureIndex, 1);
}

TEST_F(Selection, ChoosingASkinShowsItsPriceAndLock) {
  Log::setQuiet(true);
  auto* m = open();
  Log::setQuiet(false);
  m->SkinButtonClicked(any("S2"));
  // The button's place in the scroll list gives the index of the skin record.
  EXPECT_EQ(m->skinIndex, 2);
  EXPECT_EQ(text("Price"), "2500");
  // Child 1 is the badge, after the face at 0. It is on while the skin is locked, and off for S0
  // below.
  EXPECT_TRUE(any("S2")->transform().child(1)->gameObject()->activeSelf());
  EXPECT_TRUE(shown("Locked"));
  EXPECT_TRUE(shown("BuyGroup"));
  m->SkinButtonClicked(any("S0"));
  EXPECT_EQ(text("Price"), "0");
  EXPECT_FALSE(any("S0")->transform().child(1)->gameObject()->activeSelf());
  EXPECT_FALSE(shown("Locked"));
  EXPECT_FALSE(shown("BuyGroup"));
}

// A purchase needs more coins than the price. With 50000 coins the 50000 skin is refused, while
// the 49999 one is sold and leaves 1.
TEST_F(Selection, ABalanceEqualToThePriceIsNotEnough) {
  Log::setQuiet(true);
  auto* m = open();
  Log::setQuiet(false);
  EXPECT_EQ(text("Coins"), "50000");
  m->ButtonPressed("Right");
  m->SkinButtonClicked(any("S1"));  // 50000
  m->ButtonPressed("BuySkin");
  EXPECT_TRUE(shown("NoCoins"));
  EXPECT_TRUE(m->currentSelectionObject->skinData[1].isLocked);
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 50000);
  // A refused purchase writes no file, and this also shows that opening the panel does not create
  // one.
  EXPECT_FALSE(std::filesystem::exists(file()));
  m->SkinButtonClicked(any("S2"));  // 49999
  m->ButtonPressed("BuySkin");
  EXPECT_FALSE(m->currentSelectionObject->skinData[2].isLocked);
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 1);
}

TEST_F(Selection, APurchaseIsKeptAcrossARestartAndEachMachineReadsItsOwn) {
  {
    Log::setQuiet(true);
    auto* m = open();
    Log::setQuiet(false);
    m->SkinButtonClicked(any("S1"));  // the scoop's 1000 skin
    m->BuySkinPressed();
    // This has to be fatal: further down, the result of reading the file is dereferenced without a
    // check.
    ASSERT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(Prefs::getInt("TotalEarning"), 49000);
  }
  // The file is one document with every machine under its id.
  Json doc = Json::parse(*Files::readText(file()));
  ASSERT_EQ(doc["machines"].size(), 3u);
  // Comparing the whole record shows that a purchase changes the lock alone, and that no further
  // keys are written.
  EXPECT_EQ(doc["machines"][0]["skinData"][1], Json({{"price", 1000}, {"isLocked", false}, {"skin", "UI/Skins/0_1"}}));
  // A restart: the scene still ships the skin locked; the file wins.
  Log::Capture cap;
  // The lookups are repeated after this call, so the checks see the objects of the new run and not
  // those of the first.
  auto* m = open();
  auto scoop = any("Scoop")->getComponent<SelectionObject>();
  auto dumper = any("Dumper")->getComponent<SelectionObject>();
  EXPECT_FALSE(scoop->skinData[1].isLocked);
  EXPECT_TRUE(scoop->skinData[2].isLocked);
  // Three, three and one records, as in the scene: the machines share a file, but each takes the
  // entry with its own id. A mix-up would give the Dumper the Scoop's prices, or the Drill more
  // than one skin.
  EXPECT_EQ(dumper->skinData.size(), 3u);
  EXPECT_EQ(dumper->skinData[1].price, 50000) << "the dumper kept its own records";
  EXPECT_EQ(any("Drill")->getComponent<SelectionObject>()->skinData.size(), 1u);
  EXPECT_TRUE(cap.contains("ReadFromFile(" + file().string() + ")\ncontents:\n"));
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 49000) << "the coins left are kept, not reset to the first run's 50000";
  // A second purchase, with coins earned since, rewrites the file whole; nothing is appended.
  Prefs::setInt("TotalEarning", 60000);
  // The first purchase was the Scoop's and this one is the Dumper's. The file must then hold both
  // unlocks, which shows that a save writes out the other machines' state too.
  m->ButtonPressed("Right");
  m->SkinButtonClicked(any("S2"));
  m->BuySkinPressed();
  doc = Json::parse(*Files::readText(file()));
  EXPECT_EQ(doc["machines"].size(), 3u);
  EXPECT_FALSE(doc["machines"][0]["skinData"][1]["isLocked"]);
  EXPECT_FALSE(doc["machines"][1]["skinData"][2]["isLocked"]);
  EXPECT_TRUE(cap.contains("WriteToFile(" + file().string() + ") -- data:\n"));
}

TEST_F(Selection, MissingEmptyOrBrokenFilesLeaveTheScenesSkins) {
  {
    Log::Capture cap;
    Log::setQuiet(true);
    open();
    Log::setQuiet(false);
    size_t notFound = 0;
    // The capture still receives entries while the log is quiet, so the errors can be counted.
    for (auto& e : cap.entries())
      if (e.level == LogLevel::Error && e.message.find("-- file not found, returning new object") != std::string::npos) ++notFound;
    EXPECT_EQ(notFound, 3u) << "once per machine";
  }
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before open() reads it.
  std::ofstream(file()) << "";
  {
    Log::Capture cap;
    Log::setQuiet(true);
    open();
    Log::setQuiet(false);
    EXPECT_TRUE(cap.contains(LogLevel::Error, "' is empty. Returning default SaveData"));
  }
  // Half a file (the old appending writer's leftovers): moved aside, never overwritten.
  std::ofstream(file()) << R"({"price": 0, "isLocked": false, "skin": ""}{"price": 1000, "isL)";
  Log::Capture cap;
  Log::setQuiet(true);
  auto* m = open();
  Log::setQuiet(false);
  EXPECT_TRUE(cap.contains(LogLevel::Error, "cannot be parsed"));
  EXPECT_TRUE(any("Scoop")->getComponent<SelectionObject>()->skinData[1].isLocked);
  EXPECT_FALSE(std::filesystem::exists(file()));
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(data.path))
    if (e.path().filename().string().starts_with("SkinData.json.corrupt-")) ++aside;
  // Three machines read the file, yet one copy is set aside: the first failure moves it and leaves
  // nothing for the others to move.
  EXPECT_EQ(aside, 1);
  m->SkinButtonClicked(any("S1"));
  // After the broken file is moved away, a purchase writes a fresh document with all three
  // machines.
  m->BuySkinPressed();
  EXPECT_EQ(Json::parse(*Files::readText(file()))["machines"].size(), 3u);
}

TEST_F(Selection, HostileSkinFilesAreRefusedAndNeverTakeTheGameDown) {
  std::string deep;
  // The brackets are balanced, so the text is valid JSON and depth is the one reason to refuse it.
  // A recursive parser without a limit could run out of stack on it.
  for (int i = 0; i < 20000; ++i) deep += "[";
  for (int i = 0; i < 20000; ++i) deep += "]";
  // `make` puts the bad file in place, `why` is a piece of the error expected, and `movedAside`
  // says whether the file is renamed. Bad contents are moved aside; a folder or a FIFO stays where
  // it is.
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
    bool movedAside;
  };
  // The lambdas run later, inside the loop, and capture `deep` and the fixture by reference, so
  // both must outlive this array. The FIFO case matters because opening one for reading normally
  // blocks until a writer appears.
  const Case cases[] = {
      {"nested 20000 deep", [&] { std::ofstream(file()) << R"({"machines": )" << deep << "}"; }, "nesting deeper than 256 levels", true},
      {"no machines list", [&] { std::ofstream(file()) << R"({"machines": {"id": 0}})"; }, "is not a skin data file", true},
      {"a machine without an id", [&] { std::ofstream(file()) << R"({"machines": [{"skinData": []}]})"; }, "has no integer \"id\"", true},
      {"a record of the wrong type",
       [&] { std::ofstream(file()) << R"({"machines": [{"id": 0, "skinData": [{"price": "free"}]}]})"; }, "unexpected key or type 'price'", true},
      {"a folder", [&] { std::filesystem::create_directories(file()); }, "is a folder, not a file", false},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0); }, "is not a regular file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's file and its ".corrupt-" copies, so the count below belongs to
    // one case. remove_all is needed because one case leaves a folder.
    for (auto& e : std::filesystem::directory_iterator(data.path))
      if (e.path().filename().string().starts_with("SkinData.json")) std::filesystem::remove_all(e.path());
    c.make();
    Log::Capture cap;
    Log::setQuiet(true);
    auto begin = std::chrono::steady_clock::now();
    open();
    Log::setQuiet(false);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 10.0);
    EXPECT_TRUE(cap.contains(LogLevel::Error, c.why));
    EXPECT_TRUE(cap.contains(LogLevel::Error, file().string())) << "the message names the file";
    EXPECT_FALSE(cap.contains("is empty")) << "whatever it is, it is not called empty";
    EXPECT_TRUE(any("Scoop")->getComponent<SelectionObject>()->skinData[1].isLocked) << "the scene's skins are used";
    // The nested file is over 40000 characters, so a message that quoted it would break this
    // limit.
    for (auto& e : cap.entries()) EXPECT_LT(e.message.size(), 2000u) << "no file is copied into the log";
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(data.path))
      if (e.path().filename().string().starts_with("SkinData.json.corrupt-")) ++aside;
    EXPECT_EQ(aside, c.movedAside ? 1 : 0);
  }
}

TEST_F(Selection, APurchaseThatCannotBeSavedCostsNothing) {
  // A folder where the skin file belongs: nothing can be written there.
  std::filesystem::create_directories(file());
  Log::Capture cap;
  // The log stays quiet through the purchase as well, since the failed save logs an error of its
  // own.
  Log::setQuiet(true);
  auto* m = open();
  m->SkinButtonClicked(any("S1"));  // the scoop's 1000 skin
  m->BuySkinPressed();
  Log::setQuiet(false);
  // Coins, lock and file must change together or not at all: a failed save leaves the balance at
  // 50000 and the skin locked.
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 50000) << "no coins were taken";
  EXPECT_TRUE(any("Scoop")->getComponent<SelectionObject>()->skinData[1].isLocked) << "and the skin stays locked";
  EXPECT_EQ(text("Price"), SelectionManager::kPurchaseNotSaved) << "the player is told";
  EXPECT_TRUE(cap.contains(LogLevel::Error, "could not be saved; no coins were taken"));
  // The folder is neither replaced nor moved aside by the attempt.
  EXPECT_TRUE(std::filesystem::is_directory(file()));

  // Once the folder is gone the same purchase goes through.
  std::filesystem::remove_all(file());
  // No skin is chosen again: the failed attempt keeps the selection, so a second press repeats the
  // same purchase and 50000 - 1000 = 49000.
  m->BuySkinPressed();
  EXPECT_EQ(Prefs::getInt("TotalEarning"), 49000);
  EXPECT_FALSE(any("Scoop")->getComponent<SelectionObject>()->skinData[1].isLocked);
  EXPECT_FALSE(Json::parse(*Files::readText(file()))["machines"][0]["skinData"][1]["isLocked"]);
}
