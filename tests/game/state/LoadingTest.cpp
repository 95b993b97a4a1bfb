/*
 * Runs the whole loading sequence in a headless world over temporary folders and checks what ends
 * up in memory, on disk and in the log. The store finds or creates the live state document,
 * repairs or replaces it where needed, and the game manager builds its factories from the
 * catalogue and shares the store's table with the controller. Many tests place a prepared document
 * at `live()` before calling `load()`, since the state is read only during that call. `load()`
 * returning true means only that the routine ended, so success is checked separately through
 * `loadFailed` and `isReady`. Singleton behaviour across worlds is covered as well.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>

#include <fstream>

#include "engine/Log.h"
#include "engine/SaveWriter.h"
#include "LoadingHelpers.h"
#include "engine/plist/Plist.h"
#include "state/Hashtable.h"

using namespace game;
using namespace state_test;

// The data folder starts empty, so loading has to create the live state from the shipped document
// before anything can read it.
TEST(Loading, FirstStartCopiesTheShippedStateAndBuildsEveryFactory) {
  LoadingWorld w;
  ASSERT_FALSE(fs::exists(w.live()));
  int delegateCalls = 0;
  w.store->myDelegate = [&] { ++delegateCalls; };
  engine::Log::Capture capture;
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(w.store->loadFailed) << w.store->loadError;
  EXPECT_TRUE(w.store->isReady);
  EXPECT_EQ(w.store->loadingBarValue, 1.f);
  EXPECT_EQ(delegateCalls, 1);
  EXPECT_EQ(GlobalDataHandler::fileName, w.live().string());
  // The object was created as "Store"; the handler renames it.
  EXPECT_EQ(w.store->gameObject()->name(), "GlobalDataHandler");
  // A byte-for-byte copy of the shipped document.
  EXPECT_EQ(slurp(w.live()), slurp(shippedFolder() / "GameStateData.plist"));
  EXPECT_TRUE(capture.contains("copied the shipped state"));

  // These counts follow the shipped catalogue, so adding or removing an item there means changing
  // them here.
  EXPECT_EQ(w.gm->carFactory->allCarModelControllers.size(), 6u);
  EXPECT_EQ(w.gm->playerFactory->allPlayerModelControllers.size(), 4u);
  EXPECT_EQ(w.gm->levelFactory->allLevelModelControllers.size(), 18u);
  EXPECT_EQ(w.gm->sectionFactory->allLevelModelControllers.size(), 3u);
  EXPECT_EQ(w.gm->WeaponFactory->allweaponModelControllers.size(), 5u);
  EXPECT_GE(w.gm->gameStateController->xpModel.xpLevel.size(), 20u);
  // Flags from the starting state; the state is the store's table.
  EXPECT_TRUE(w.gm->carFactory->getIfCarIsBought("vehicle_0"));
  EXPECT_TRUE(w.gm->carFactory->getCarModelControllerForKey("vehicle_0")->getIfAvailable());
  EXPECT_TRUE(w.gm->levelFactory->isLevelUnlocked("1_0"));
  // Both hold the same table, not equal copies. That is how a change made through the controller
  // reaches the document the store writes.
  EXPECT_EQ(w.gm->gameStateController->stateModel.gameStateTable, w.store->gameStateTable);
  EXPECT_EQ(w.gm->gameStateController->getEquippedCarKey(), "vehicle_0");
}

// Both worlds use the outer temporary folder, which outlives them. The inner scope ends the first
// world before the second one reads the file.
TEST(Loading, SecondStartReadsTheLiveStateAndDoesNotCopy) {
  testing_support::TempDir data;
  {
    LoadingWorld first(shippedFolder().string(), data.path);
    ASSERT_TRUE(first.load());
    first.gm->gameStateController->addToCoins(7);  // saved at once
    // No frame is stepped after these changes, so the second world sees them only if they are on
    // disk by the time the first one is gone.
    first.gm->carFactory->buyThisCar("vehicle_1");
  }
  LoadingWorld second(shippedFolder().string(), data.path);
  engine::Log::Capture capture;
  ASSERT_TRUE(second.load());
  EXPECT_FALSE(capture.contains("copied the shipped state"));
  // The shipped 1000 gold plus the 7 added before the restart.
  EXPECT_EQ(second.gm->gameStateController->getCurrentCoins(), 1007);
  EXPECT_TRUE(second.gm->carFactory->getIfCarIsBought("vehicle_1"));
}

// Being ready and being finished are different moments: the bar stays at 0.75 through the wait and
// reaches 1 only when the routine ends.
TEST(Loading, TheSequenceWaitsFiveSecondsAfterItIsReady) {
  LoadingWorld w;
  engine::RoutineHandle h = w.gm->startCoroutine(w.gm->loadAllGameData());
  double t = 0;
  while (!w.store->isReady && t < 2) {
    w.world.step(0.05);
    t += 0.05;
  }
  ASSERT_TRUE(w.store->isReady);
  EXPECT_EQ(w.store->loadingBarValue, 0.75f);
  // 4.8 s falls just short of the five-second wait, and 0.4 s more goes just past it. The margins
  // leave room for the 0.05 s frames.
  testing_support::stepSeconds(w.world, 4.8, 0.05);
  EXPECT_TRUE(h.running());
  EXPECT_EQ(w.store->loadingBarValue, 0.75f);
  testing_support::stepSeconds(w.world, 0.4, 0.05);
  EXPECT_FALSE(h.running());
  EXPECT_EQ(w.store->loadingBarValue, 1.f);
}

TEST(Loading, UrlPathsGoThroughAWebRequest) {
  // A plain file read of "file:///..." would find nothing: only the web
  // request path can load these.
  LoadingWorld w("file://" + shippedFolder().string());
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(w.store->loadFailed) << w.store->loadError;
  // The scheme stays in front of the joined path, which is what sends the read through a web
  // request.
  EXPECT_EQ(w.store->cataloguePath(), "file://" + (shippedFolder() / "StaticData.plist").string());
  EXPECT_EQ(slurp(w.live()), slurp(shippedFolder() / "GameStateData.plist"));
  EXPECT_EQ(w.gm->carFactory->allCarModelControllers.size(), 6u);
}

// The routine still ends when a request fails, so `load()` returns true and the failure shows only
// in the store's fields. The error names the state document, the first file asked for.
TEST(Loading, AFailedWebRequestIsAFailureNotAnEmptyDocument) {
  LoadingWorld w("file:///nonexistent-folder/streaming");
  engine::Log::Capture capture;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.store->loadFailed);
  EXPECT_FALSE(w.store->isReady);
  EXPECT_NE(w.store->loadError.find("request for file:///nonexistent-folder/streaming/GameStateData.plist failed"),
            std::string::npos)
      << w.store->loadError;
  EXPECT_FALSE(fs::exists(w.live()));  // nothing was written
}

// The rows go from text that is no property list at all to a well-formed one whose root is an
// array. Each must count as unreadable, because the state has to be a dictionary.
TEST(Loading, AnUnreadableLiveStateIsMovedAsideAndTheShippedOneUsed) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"garbage", "this is not a property list"},
      {"truncated", slurp(shippedFolder() / "GameStateData.plist").substr(0, 500)},
      {"empty", ""},
      {"root array", "<plist version=\"1.0\"><array/></plist>"},
  };
  for (const auto& c : cases) {
    LoadingWorld w;
    fs::create_directories(w.live().parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // loading starts.
    std::ofstream(w.live(), std::ios::binary) << c.text;
    engine::Log::Capture capture;
    ASSERT_TRUE(w.load()) << c.name;
    EXPECT_FALSE(w.store->loadFailed) << c.name << ": " << w.store->loadError;
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "the saved state cannot be read")) << c.name;
    // The unreadable file is kept beside the new live copy.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(w.live().parent_path()))
      if (e.path().filename().string().starts_with("GameStateData.plist.corrupt-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << c.name;
    // The old file is kept byte for byte, so a player's data is moved aside and not lost.
    EXPECT_EQ(slurp(aside[0]), c.text) << c.name;
    EXPECT_EQ(slurp(w.live()), slurp(shippedFolder() / "GameStateData.plist")) << c.name;
    EXPECT_EQ(w.gm->gameStateController->getCurrentCoins(), 1000) << c.name;
  }
}

TEST(Loading, StaleTemporaryFilesOfCutSavesAreCleared) {
  LoadingWorld w;
  fs::create_directories(w.live().parent_path());
  fs::path stale = w.live();
  // `+=` extends the file name itself, where `/=` would make a path below it. The result sits
  // beside the live document as a half-written temporary file.
  stale += ".tmp-123-4";
  std::ofstream(stale) << "half a save";
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(fs::exists(stale));
}

// The state document is copied so that it loads normally; the only thing wrong is a catalogue that
// has "Players" but no "Cars".
TEST(Loading, ACatalogueWithoutVehiclesStopsLoading) {
  testing_support::TempDir streaming;
  fs::copy_file(shippedFolder() / "GameStateData.plist", streaming.path / "GameStateData.plist");
  std::ofstream(streaming.path / "StaticData.plist")
      << "<plist version=\"1.0\"><dict><key>Players</key><dict><key>allplayers</key><array/></dict></dict></plist>";
  LoadingWorld w(streaming.path.string());
  engine::Log::Capture capture;
  ASSERT_TRUE(w.load());
  EXPECT_TRUE(w.store->loadFailed);
  EXPECT_FALSE(w.store->isReady);
  EXPECT_NE(w.store->loadError.find("\"Cars\""), std::string::npos) << w.store->loadError;
  EXPECT_TRUE(capture.contains("Key : Carsnot found when parsing some table"));
}

// Saving has two delays: a change is only marked as pending until the frame ends, and the file is
// then written outside the frame.
TEST(Loading, SavesGoToTheLiveDocumentAtomically) {
  LoadingWorld w;
  ASSERT_TRUE(w.load());
  GameStateController& gs = *w.gm->gameStateController;
  gs.addToCoins(-1500);
  gs.buyThisSkin("vehicle_0", "Skin_2");
  EXPECT_TRUE(gs.savePending()) << "written when the frame ends";
  w.world.step(0.02);
  // Without this wait the read below could run before the write has finished and see the old
  // document.
  engine::SaveWriter::waitIdle();  // written off the frame
  auto r = engine::plist::readFile(w.live());
  ASSERT_TRUE(r.ok()) << r.error;
  // 1000 - 1500 = -500, since gold has no lower bound in play.
  EXPECT_EQ(r.value->asDict()->find("gold")->asString(), "-500");
  EXPECT_TRUE(r.value->asDict()
                  ->find("upgradedCars")->asDict()
                  ->find("vehicle_0")->asDict()
                  ->find("BoughtSkins")->asDict()
                  ->find("Skin_2")->asBool());
  // A leftover temporary name would mean that a write had not been completed by replacing the live
  // document.
  for (const auto& e : fs::directory_iterator(w.live().parent_path()))
    EXPECT_FALSE(e.path().filename().string().find(".tmp-") != std::string::npos) << e.path();

  // A save that cannot be written is reported and leaves memory authoritative.
  // Under a regular file: no folder can be made there, not even by root.
  std::ofstream(w.data.path / "plain-file") << "x";
  // The path is changed after loading, so only later saves are affected. They now need a folder
  // below a regular file, which cannot exist.
  w.store->persistentDataPath = (w.data.path / "plain-file" / "saves").string();
  engine::Log::Capture capture;
  EXPECT_FALSE(gs.saveGameState());
  gs.addToCoins(10);
  // -500 + 10 = -490: the failed write neither undoes the change nor blocks the next one.
  EXPECT_EQ(gs.getCurrentCoins(), -490);
  EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "The data folder is full or cannot be written"));
}

// A second manager asks for its own object to be destroyed and leaves the registered one in place.
TEST(Singletons, TheFirstEnabledInstanceWinsAndSurvives) {
  LoadingWorld w;
  EXPECT_EQ(GlobalGameManager::Instance(), w.gm);
  engine::GameObject* later = engine::GameObject::create("Later");
  later->addComponent<GlobalGameManager>();
  EXPECT_TRUE(later->destroyRequested());
  w.world.step(0.02);
  EXPECT_EQ(GlobalGameManager::Instance(), w.gm);
  // The registered one switched off and on again stays.
  w.gm->gameObject()->setActive(false);
  // Switching the object on again goes through registration a second time, and the manager must
  // not take itself for a duplicate.
  w.gm->gameObject()->setActive(true);
  EXPECT_FALSE(w.gm->gameObject()->destroyRequested());
  EXPECT_EQ(GlobalGameManager::Instance(), w.gm);
  EXPECT_EQ(GlobalDataHandler::Instance(), w.store);
  EXPECT_EQ(GlobalGiftManager::Instance(), nullptr);  // never creates one
}

// After quitting, `Instance()` returns null even though the object still exists, so callers must
// expect null during shutdown. The second world is built while the first is still in scope, and it
// alone clears the quitting flag.
TEST(Singletons, NothingAnswersAfterQuit) {
  LoadingWorld w;
  w.world.quit();
  EXPECT_TRUE(GlobalGameManager::Quitting());
  EXPECT_EQ(GlobalGameManager::Instance(), nullptr);
  // The next world (a restarted game) has its own registry.
  LoadingWorld next;
  EXPECT_FALSE(GlobalGameManager::Quitting());
  EXPECT_EQ(GlobalGameManager::Instance(), next.gm);
}

// Awake creates the controller and the factories, but their lists stay empty until the game data
// is loaded.
TEST(GlobalGameManager, AwakeBuildsTheStateAndEmptyFactories) {
  LoadingWorld w;
  EXPECT_TRUE(w.gm->isBikeContol);
  ASSERT_TRUE(w.gm->gameStateController && w.gm->carFactory && w.gm->levelFactory && w.gm->sectionFactory &&
              w.gm->playerFactory && w.gm->WeaponFactory);
  EXPECT_TRUE(w.gm->carFactory->allCarModelControllers.empty());
  EXPECT_TRUE(w.gm->analyticsScreenFlowReporting.empty());
  // The factory must refer to the manager's own controller; with another one, purchases would go
  // to a different state.
  EXPECT_EQ(w.gm->carFactory->gameState, w.gm->gameStateController.get());
}

// Despite its name the getter changes things: it stores 1 under "Tutorial" and clears
// `isTutorialLevel`, whatever they held before.
TEST(GlobalGameManager, TutorialIsAlwaysReportedDone) {
  LoadingWorld w;
  w.gm->isTutorialLevel = true;
  EXPECT_FALSE(engine::Prefs::hasKey("Tutorial"));
  EXPECT_TRUE(w.gm->getIfTutorialDone());
  EXPECT_EQ(engine::Prefs::getInt("Tutorial"), 1);
  EXPECT_FALSE(w.gm->isTutorialLevel);
}

// A bad value costs the player that value alone. The document is still readable, so it is
// corrected in place and not moved aside like the unreadable ones.
TEST(Loading, UnusableValuesAreCorrectedToTheShippedOnesAndTheRestIsKept) {
  struct Case {
    const char* name;
    const char* key;
    std::optional<std::string> bad;  // nothing: the key is missing
    std::string corrected;  // the shipped value, or what the catalogue offers
  };
  // 4294967296 is 2 to the power of 32 and would wrap to 0 if it were cut to 32 bits, so a range
  // check has to catch it. For the unbought bike the fault is ownership: "vehicle_2" is not in
  // "isBought", so the choice returns to "vehicle_0".
  const Case cases[] = {
      {"negative gold", "gold", "-50", "1000"},
      {"gold past 32 bits", "gold", "4294967296", "1000"},
      {"negative fuel", "fuel", "-1", "500"},
      {"negative lives", "lives", "-3", "5"},
      {"lives as words", "lives", "many", "5"},
      {"xp past 32 bits", "xp", "99999999999", "2"},
      {"unknown vehicle", "equippedCar", "vehicle_999", "vehicle_0"},
      {"unknown rider", "equippedPlayer", "ghost_1", "player_0"},
      {"unknown weapon", "equippedWeapon", "weapon_77", "weapon_0"},
      {"a bike not bought", "equippedCar", "vehicle_2", "vehicle_0"},
      // A level key the catalogue lacks, an arena id, junk or nothing: the
      // campaign's first level, so that a match can start.
      {"unknown level", "selectedLevel", "99_99", "1_0"},
      {"negative level", "selectedLevel", "-1_-1", "1_0"},
      {"an arena id", "selectedLevel", "0_0", "1_0"},
      {"junk level", "selectedLevel", "junk", "1_0"},
      {"no level", "selectedLevel", std::nullopt, "1_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shipped document is read anew for each row, so exactly one key is wrong at a time.
    engine::plist::ReadResult shipped = engine::plist::readFile(shippedFolder() / "GameStateData.plist");
    ASSERT_TRUE(shipped.ok());
    Hashtable doc = shipped.value->asDict();
    if (c.bad)
      doc->set(c.key, engine::plist::Value::string(*c.bad));
    else
      doc->erase(c.key);
    // Progress that must survive the correction.
    state::dict(doc, "isBought")->set("vehicle_1", engine::plist::Value::string("true"));
    LoadingWorld w;
    fs::create_directories(w.live().parent_path());
    // The file has to be in place before loading; otherwise the store would copy the shipped state
    // and the spoiled value would never be seen.
    ASSERT_TRUE(engine::plist::writeFile(w.live(), engine::plist::Value(doc)));
    engine::Log::Capture capture;
    // Keeps the expected errors out of the test output; the capture still receives them, as the
    // checks below rely on it.
    engine::Log::setQuiet(true);
    ASSERT_TRUE(w.load());
    engine::Log::setQuiet(false);
    EXPECT_FALSE(w.store->loadFailed) << w.store->loadError;
    EXPECT_EQ(state::text(w.store->gameStateTable, c.key), c.corrected);
    // The log must name both the key and the refused value, for example `"gold" is "-50"`, or
    // `"selectedLevel" is missing` when there was none.
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, std::string("\"") + c.key + "\" is " +
                                                              (c.bad ? "\"" + *c.bad + "\"" : std::string("missing"))));
    EXPECT_FALSE(capture.contains("the saved state cannot be read")) << "corrected, not thrown away";
    // "vehicle_1" was added to the player's document only, so finding it proves that the rest of
    // that document was kept.
    EXPECT_TRUE(w.gm->carFactory->getIfCarIsBought("vehicle_1"));
    // The corrected document is what is on disk now.
    EXPECT_EQ(engine::plist::readFile(w.live()).value->asDict()->find(c.key)->asString(), c.corrected);
  }
}

// A table, an item entry or a level flag of the wrong type (or missing) is
// replaced alone; the gold, experience and purchases of the player stay, and
// the garage's reads of the skins no longer throw.
TEST(Loading, BadTablesAndEntriesAreReplacedAloneAndTheRestIsKept) {
  using engine::plist::Value;
  struct Case {
    const char* name;
    // Damages the document in memory before it is written to the live path. `check` later gets the
    // document read back from disk, so it judges the saved correction and not just the one in
    // memory.
    std::function<void(const Hashtable&)> spoil;
    std::function<void(const Hashtable&)> check;  // on the corrected document
    const char* logged;
  };
  auto upgraded = [](const Hashtable& d) { return state::dict(d, "upgradedCars"); };
  // Goes through `upgraded` again on each call, so it works on whichever document is passed in,
  // spoiled or corrected.
  auto item = [&](const Hashtable& d, const char* key) { return state::dict(upgraded(d), key); };
  auto levels = [](const Hashtable& d) { return state::dict(d, "unlockedLevels"); };
  const Case cases[] = {
      {"Available as text", [](const Hashtable& d) { d->set("Available", Value::string("yes")); },
       [](const Hashtable& d) { EXPECT_TRUE(state::has(state::dict(d, "Available"), "vehicle_0")); }, "\"Available\""},
      {"isBought as a number", [](const Hashtable& d) { d->set("isBought", Value::integer(3)); },
       [](const Hashtable& d) { EXPECT_TRUE(state::has(state::dict(d, "isBought"), "vehicle_0")); }, "\"isBought\""},
      {"isBought missing", [](const Hashtable& d) { d->erase("isBought"); },
       [](const Hashtable& d) { EXPECT_TRUE(state::has(state::dict(d, "isBought"), "player_0")); }, "\"isBought\" is missing"},
      {"unlockedLevels as a list", [](const Hashtable& d) { d->set("unlockedLevels", Value::newArray()); },
       [](const Hashtable& d) { EXPECT_TRUE(state::dict(d, "unlockedLevels")); }, "\"unlockedLevels\""},
      {"upgradedCars as text", [](const Hashtable& d) { d->set("upgradedCars", Value::string("x")); },
       [&](const Hashtable& d) { EXPECT_EQ(state::text(item(d, "vehicle_0"), "equippedSkin"), "Skin_0"); }, "\"upgradedCars\""},
      {"an item entry as text", [&](const Hashtable& d) { upgraded(d)->set("vehicle_0", Value::string("x")); },
       [&](const Hashtable& d) { EXPECT_EQ(state::text(item(d, "vehicle_0"), "equippedSkin"), "Skin_0"); },
       "\"upgradedCars\" / \"vehicle_0\""},
      {"an entry the shipped state lacks", [&](const Hashtable& d) { upgraded(d)->set("vehicle_1", Value::string("x")); },
       [&](const Hashtable& d) { EXPECT_FALSE(state::has(upgraded(d), "vehicle_1")); }, "dropped"},
      {"BoughtSkins as text", [&](const Hashtable& d) { item(d, "vehicle_0")->set("BoughtSkins", Value::string("Skin_0")); },
       [&](const Hashtable& d) { EXPECT_TRUE(state::has(state::dict(item(d, "vehicle_0"), "BoughtSkins"), "Skin_0")); },
       "\"BoughtSkins\""},
      {"equippedSkin as a number", [&](const Hashtable& d) { item(d, "player_0")->set("equippedSkin", Value::integer(2)); },
       [&](const Hashtable& d) { EXPECT_EQ(state::text(item(d, "player_0"), "equippedSkin"), "Skin_0"); }, "\"equippedSkin\""},
      {"level flags that are not true or false",
       [&](const Hashtable& d) {
         // An integer 1 is refused just like "yes": a flag must be text reading true or false.
         // Both become "false", which leaves the level open but not won.
         levels(d)->set("1_1", Value::string("yes"));
         levels(d)->set("1_2", Value::integer(1));
         levels(d)->set("1_3", Value::string(" TRUE "));  // read as true: kept
       },
       [&](const Hashtable& d) {
         EXPECT_EQ(state::text(levels(d), "1_1"), "false");
         EXPECT_EQ(state::text(levels(d), "1_2"), "false");
         // The accepted flag keeps its capitals and spaces, so reading has to ignore both and
         // correction must not tidy values that are already usable.
         EXPECT_EQ(state::text(levels(d), "1_3"), " TRUE ");
       },
       "\"unlockedLevels\" / \"1_1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::plist::ReadResult shipped = engine::plist::readFile(shippedFolder() / "GameStateData.plist");
    ASSERT_TRUE(shipped.ok());
    Hashtable doc = shipped.value->asDict();
    // Progress that must survive.
    doc->set("gold", Value::string("4321"));
    doc->set("xp", Value::string("777"));
    c.spoil(doc);
    LoadingWorld w;
    fs::create_directories(w.live().parent_path());
    ASSERT_TRUE(engine::plist::writeFile(w.live(), Value(doc)));
    engine::Log::Capture capture;
    engine::Log::setQuiet(true);
    ASSERT_TRUE(w.load());
    engine::Log::setQuiet(false);
    EXPECT_FALSE(w.store->loadFailed) << w.store->loadError;
    EXPECT_FALSE(capture.contains("the saved state cannot be read")) << "corrected, not thrown away";
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, c.logged));
    GameStateController& gs = *w.gm->gameStateController;
    EXPECT_EQ(gs.getCurrentCoins(), 4321);
    EXPECT_EQ(gs.getCurrentXP(), 777);
    // These entries are among the ones spoiled above, and the skin getters throw on malformed
    // data, so the reads show that the repair reached them.
    for (const char* key : {"vehicle_0", "player_0"}) {
      EXPECT_NO_THROW(gs.getEquippedSkinIndex(key));
      EXPECT_NO_THROW(gs.isSkinBought(key, "Skin_1"));
    }
    // The corrected document is on disk at once.
    engine::plist::ReadResult disk = engine::plist::readFile(w.live());
    ASSERT_TRUE(disk.ok());
    // An empty result means the checker has no complaint, so the next start would not need to
    // correct this document again.
    EXPECT_EQ(checkStateDocument(disk.value->asDict()), "");
    EXPECT_EQ(state::text(disk.value->asDict(), "gold"), "4321");
    c.check(disk.value->asDict());
  }
}

// Opening a fifo for reading blocks until something writes to it, so the loader has to look at the
// file type before it opens the path. A folder cannot be read as a document either, and both take
// the same way out as a corrupt file.
TEST(Loading, AFifoOrFolderInPlaceOfTheStateIsMovedAsideWithoutHanging) {
  for (const char* kind : {"fifo", "folder"}) {
    SCOPED_TRACE(kind);
    LoadingWorld w;
    fs::create_directories(w.live().parent_path());
    if (std::string(kind) == "fifo")
      ASSERT_EQ(::mkfifo(w.live().c_str(), 0644), 0);
    else
      fs::create_directories(w.live());
    engine::Log::Capture capture;
    engine::Log::setQuiet(true);
    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.load());
    engine::Log::setQuiet(false);
    // Stays below the 10 s after which `load()` gives up, so a load that merely ran into that
    // limit fails here too.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 9.0);
    EXPECT_FALSE(w.store->loadFailed) << w.store->loadError;
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "the saved state cannot be read"));
    // The odd entry was moved away and a normal file with the shipped state now stands at the same
    // path, hence the 1000 gold.
    EXPECT_TRUE(fs::is_regular_file(w.live()));
    EXPECT_EQ(w.gm->gameStateController->getCurrentCoins(), 1000);
  }
}
