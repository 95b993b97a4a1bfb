#include <gtest/gtest.h>

#include "engine/Log.h"
#include "LoadingHelpers.h"

using namespace game;
using namespace state_test;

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
  EXPECT_EQ(w.store->gameObject()->name(), "GlobalDataHandler");
  // A byte-for-byte copy of the shipped document.
  EXPECT_EQ(slurp(w.live()), slurp(shippedFolder() / "GameStateData.plist"));
  EXPECT_TRUE(capture.contains("copied the shipped state"));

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
  EXPECT_EQ(w.gm->gameStateController->stateModel.gameStateTable, w.store->gameStateTable);
  EXPECT_EQ(w.gm->gameStateController->getEquippedCarKey(), "vehicle_0");
}

TEST(Loading, SecondStartReadsTheLiveStateAndDoesNotCopy) {
  testing_support::TempDir data;
  {
    LoadingWorld first(shippedFolder().string(), data.path);
    ASSERT_TRUE(first.load());
    first.gm->gameStateController->addToCoins(7);  // saved at once
    first.gm->carFactory->buyThisCar("vehicle_1");
  }
  LoadingWorld second(shippedFolder().string(), data.path);
  engine::Log::Capture capture;
  ASSERT_TRUE(second.load());
  EXPECT_FALSE(capture.contains("copied the shipped state"));
  EXPECT_EQ(second.gm->gameStateController->getCurrentCoins(), 1007);
  EXPECT_TRUE(second.gm->carFactory->getIfCarIsBought("vehicle_1"));
}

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
  EXPECT_EQ(w.store->cataloguePath(), "file://" + (shippedFolder() / "StaticData.plist").string());
  EXPECT_EQ(slurp(w.live()), slurp(shippedFolder() / "GameStateData.plist"));
  EXPECT_EQ(w.gm->carFactory->allCarModelControllers.size(), 6u);
}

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

TEST(Loading, AnUnreadableLiveStateIsMovedAsideAndTheShippedOneUsed) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"garbage", "this is not a property list"},
      {"truncated", slurp(shippedFolder() / "GameStateData.plist").substr(0, 500)},
      {"empty", ""},
      {"no isBought", "<plist version=\"1.0\"><dict><key>gold</key><string>5</string><key>fuel</key><string>5</string>"
                      "<key>lives</key><string>5</string><key>Available</key><dict/><key>upgradedCars</key><dict/>"
                      "<key>unlockedLevels</key><dict/></dict></plist>"},
      {"gold not a number", "<plist version=\"1.0\"><dict><key>gold</key><string>lots</string></dict></plist>"},
      {"root array", "<plist version=\"1.0\"><array/></plist>"},
  };
  for (const auto& c : cases) {
    LoadingWorld w;
    fs::create_directories(w.live().parent_path());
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
    EXPECT_EQ(slurp(aside[0]), c.text) << c.name;
    EXPECT_EQ(slurp(w.live()), slurp(shippedFolder() / "GameStateData.plist")) << c.name;
    EXPECT_EQ(w.gm->gameStateController->getCurrentCoins(), 1000) << c.name;
  }
}

TEST(Loading, StaleTemporaryFilesOfCutSavesAreCleared) {
  LoadingWorld w;
  fs::create_directories(w.live().parent_path());
  fs::path stale = w.live();
  stale += ".tmp-123-4";
  std::ofstream(stale) << "half a save";
  ASSERT_TRUE(w.load());
  EXPECT_FALSE(fs::exists(stale));
}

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

TEST(Loading, SavesGoToTheLiveDocumentAtomically) {
  LoadingWorld w;
  ASSERT_TRUE(w.load());
  GameStateController& gs = *w.gm->gameStateController;
  gs.addToCoins(-1500);
  gs.buyThisSkin("vehicle_0", "Skin_2");
  auto r = engine::plist::readFile(w.live());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.value->asDict()->find("gold")->asString(), "-500");
  EXPECT_TRUE(r.value->asDict()
                  ->find("upgradedCars")->asDict()
                  ->find("vehicle_0")->asDict()
                  ->find("BoughtSkins")->asDict()
                  ->find("Skin_2")->asBool());
  for (const auto& e : fs::directory_iterator(w.live().parent_path()))
    EXPECT_FALSE(e.path().filename().string().find(".tmp-") != std::string::npos) << e.path();

  // A save that cannot be written is reported and leaves memory authoritative.
  // (A plain file where the folder should be: not even root can write there.)
  std::ofstream(w.data.path / "not-a-folder") << "x";
  w.store->persistentDataPath = (w.data.path / "not-a-folder").string();
  engine::Log::Capture capture;
  EXPECT_FALSE(gs.saveGameState());
  gs.addToCoins(10);
  EXPECT_EQ(gs.getCurrentCoins(), -490);
  EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "could not save the player state"));
}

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
  w.gm->gameObject()->setActive(true);
  EXPECT_FALSE(w.gm->gameObject()->destroyRequested());
  EXPECT_EQ(GlobalGameManager::Instance(), w.gm);
  EXPECT_EQ(GlobalDataHandler::Instance(), w.store);
  EXPECT_EQ(GlobalGiftManager::Instance(), nullptr);  // never creates one
}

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

TEST(GlobalGameManager, AwakeBuildsTheStateAndEmptyFactories) {
  LoadingWorld w;
  EXPECT_TRUE(w.gm->isBikeContol);
  ASSERT_TRUE(w.gm->gameStateController && w.gm->carFactory && w.gm->levelFactory && w.gm->sectionFactory &&
              w.gm->playerFactory && w.gm->WeaponFactory);
  EXPECT_TRUE(w.gm->carFactory->allCarModelControllers.empty());
  EXPECT_TRUE(w.gm->analyticsScreenFlowReporting.empty());
  EXPECT_EQ(w.gm->carFactory->gameState, w.gm->gameStateController.get());
}

TEST(GlobalGameManager, TutorialIsAlwaysReportedDone) {
  LoadingWorld w;
  w.gm->isTutorialLevel = true;
  EXPECT_FALSE(engine::Prefs::hasKey("Tutorial"));
  EXPECT_TRUE(w.gm->getIfTutorialDone());
  EXPECT_EQ(engine::Prefs::getInt("Tutorial"), 1);
  EXPECT_FALSE(w.gm->isTutorialLevel);
}
