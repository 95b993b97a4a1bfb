// The advertising facade over the local ad provider, the analytics log and
// the product settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "GameTypes.h"
#include "services/AdOverlay.h"
#include "services/AnalyticsManager.h"
#include "services/CindralAdsHelperClass.h"
#include "services/LocalAdProvider.h"
#include "services/MyAdsManager.h"
#include "services/ProductSettings.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using game::CindralAdsHelperClass;
using game::LocalAdProvider;
using game::MediationSettings;
using game::ProductSettings;
using testing_support::stepFrames;
using testing_support::stepSeconds;
using testing_support::TempDir;
using testing_support::testConfig;

namespace {

// Runs the ad facade against the local provider in a world that tests step by hand, then checks
// the analytics log and the settings loader in worlds of their own. SetUp loads a one-object scene
// holding MyAdsManager; a test calls CindralAdsHelperClass and reads the outcome from
// LocalAdProvider. ProductSettings is shared static state, so a test changes it before Initialize
// and TearDown reloads it.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGameTypes();
    world = std::make_unique<World>(testConfig(data.path));
    // Reloaded after the world exists, because the settings file is looked up in the content
    // folder of the world's configuration.
    ProductSettings::reload();
    ASSERT_TRUE(world->loadSceneFromString(R"({"objects": [{"name": "Ads", "components": [{"type": "MyAdsManager"}]}]})", "Menu"));
  }
  void TearDown() override { ProductSettings::reload(); }
  LocalAdProvider& ads() { return LocalAdProvider::instance(); }
  // Declared before world so that it is destroyed after it: the folder outlasts the world that
  // writes there.
  TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

TEST_F(Ads, StartsWithTheConsentFlagAndTheConfiguredUnits) {
  EXPECT_FALSE(CindralAdsHelperClass::IsRewardedAvailable()) << "nothing before the service starts";
  CindralAdsHelperClass::Initialize(false);
  EXPECT_TRUE(ads().initialized());
  EXPECT_FALSE(ads().consent());
  EXPECT_FALSE(MediationSettings::userConsent);
  EXPECT_EQ(MediationSettings::rewardedAdUnitId, ProductSettings::get().ads.rewardedAdUnitId);
  EXPECT_FALSE(MediationSettings::rewardedAdUnitId.empty()) << "the shipped settings configure a rewarded unit";
  EXPECT_TRUE(CindralAdsHelperClass::IsRewardedAvailable());
  // A second Initialize must carry the new answer to both places that hold it, the provider and
  // MediationSettings.
  CindralAdsHelperClass::Initialize(true);  // the player answers again
  EXPECT_TRUE(ads().consent());
  EXPECT_TRUE(MediationSettings::userConsent);
}

TEST_F(Ads, RewardedVideoCountsDownInRealTimeAndPaysOnce) {
  CindralAdsHelperClass::Initialize(true);
  int paid = 0, heard = 0;
  ads().addRewardedCompletedListener([&](const std::string&) { ++heard; });
  Time::setTimeScale(0.f);  // shown from a frozen screen
  CindralAdsHelperClass::ShowRewardedVideo([&] { ++paid; });
  EXPECT_TRUE(ads().fullScreenIsRewarded());
  EXPECT_FALSE(CindralAdsHelperClass::IsRewardedAvailable()) << "the one loaded video is in use";
  // Half a second short of the countdown nothing is paid; the further 1.0 s ends half a second
  // past it. With the time scale at 0, scaled time would not move at all.
  stepSeconds(*world, ProductSettings::get().ads.countdownSeconds - 0.5);
  EXPECT_EQ(paid, 0);
  EXPECT_FALSE(ads().closeFullScreen()) << "no close button during the countdown";
  stepSeconds(*world, 1.0);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(heard, 1);
  // Headless runs close it by themselves; the next video is cached again.
  stepFrames(*world, 2);
  EXPECT_EQ(ads().fullScreenUnit(), "");
  EXPECT_TRUE(CindralAdsHelperClass::IsRewardedAvailable());
  // Shown without an action: the listener hears this video too, so heard becomes 2, while paid
  // stays at 1 because the earlier action was used up.
  CindralAdsHelperClass::ShowRewardedVideo();
  stepSeconds(*world, ProductSettings::get().ads.countdownSeconds + 0.5);
  EXPECT_EQ(paid, 1) << "an action pays for its own video only";
  EXPECT_EQ(heard, 2);
  Time::setTimeScale(1.f);
}

TEST_F(Ads, RewardedVideosSwitchedOffAreNeverReady) {
  // Switched off before the service starts; an explicit LoadAllAds afterwards does not make a
  // video ready.
  ProductSettings::mutableSettings().ads.rewardedReady = false;
  CindralAdsHelperClass::Initialize(true);
  CindralAdsHelperClass::LoadAllAds();
  EXPECT_FALSE(CindralAdsHelperClass::IsRewardedAvailable());
  int paid = 0;
  Log::Capture cap;
  CindralAdsHelperClass::ShowRewardedVideo([&] { ++paid; });
  stepSeconds(*world, 10);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(ads().fullScreenUnit(), "");
  EXPECT_TRUE(cap.contains("is not ready"));
}

// No fixture here, because the option has to be in the configuration before the world is built.
TEST(AdsOption, NoRewardedOnTheCommandLineKeepsVideosNotReady) {
  game::registerGameTypes();
  TempDir data;
  auto cfg = testConfig(data.path);
  cfg.options["no-rewarded"] = {""};
  World w(cfg);
  ProductSettings::reload();
  CindralAdsHelperClass::Initialize(true);
  EXPECT_FALSE(CindralAdsHelperClass::IsRewardedAvailable());
  // A ready interstitial shows that the service did start, so the check above does not pass for
  // want of one.
  EXPECT_TRUE(LocalAdProvider::instance().isInterstitialReady(MediationSettings::videoInterstial)) << "only rewarded videos";
}

TEST_F(Ads, AtMostOneBannerIsUp) {
  CindralAdsHelperClass::Initialize(true);
  CindralAdsHelperClass::LoadSimpleBanner();
  CindralAdsHelperClass::ShowSimpleBanner();
  EXPECT_THAT(ads().shownBanners(), ::testing::ElementsAre(MediationSettings::simpleBannerAdUnitId));
  // Another unit, configured here for the test.
  MediationSettings::smartBannerAdUnitId = "local/banner/smart";
  CindralAdsHelperClass::LoadSmartBanner();
  // Showing the second unit takes the first one down: the list holds exactly one name, not two.
  CindralAdsHelperClass::ShowSmartBanner();
  EXPECT_THAT(ads().shownBanners(), ::testing::ElementsAre("local/banner/smart"));
  CindralAdsHelperClass::LoadRectBanner();
  CindralAdsHelperClass::ShowRectBanner();
  EXPECT_TRUE(ads().isRectBannerShown());
  CindralAdsHelperClass::HideAllBannerAds();
  EXPECT_TRUE(ads().shownBanners().empty());
  EXPECT_FALSE(ads().isRectBannerShown());
  // Hiding empties the list at once, but the overlay objects are counted after a frame, when
  // destroyed objects are gone.
  stepFrames(*world, 1);
  EXPECT_EQ(GameObject::findObjectsOfType<game::AdOverlay>().size(), 0u) << "overlays are gone";
  // An unconfigured unit shows nothing.
  CindralAdsHelperClass::LoadAdpativeBanner();
  CindralAdsHelperClass::ShowAdaptiveBanner();
  EXPECT_TRUE(ads().shownBanners().empty());
}

// Consent was refused here, and the placement still shows its interstitial. 0.9 s is before the
// one-second delay, 0.9 + 0.2 = 1.1 s after it.
TEST_F(Ads, LevelCompletePlacementShowsTheInterstitialASecondLater) {
  CindralAdsHelperClass::Initialize(false);
  game::MyAdsManager::instance->LevelCompleteAd();
  stepSeconds(*world, 0.9);
  EXPECT_EQ(ads().fullScreenUnit(), "");
  stepSeconds(*world, 0.2);
  EXPECT_EQ(ads().fullScreenUnit(), MediationSettings::videoInterstial);
  EXPECT_FALSE(ads().fullScreenIsRewarded());
  // The overlay survives a scene change, as an SDK's view would.
  SceneManager::loadScene(std::string("Splash"));
  stepFrames(*world, 2);
  EXPECT_EQ(ads().fullScreenUnit(), MediationSettings::videoInterstial);
}

TEST(Analytics, EventsAreAppendedAsJsonLinesInTheDataFolder) {
  game::registerGameTypes();
  TempDir data;
  World w(testConfig(data.path));
  ProductSettings::reload();
  ASSERT_TRUE(w.loadSceneFromString(R"({"objects": [{"name": "Analytics", "components": [{"type": "AnalyticsManager"}]}]})", "A"));
  stepFrames(w, 1);
  EXPECT_TRUE(game::AnalyticsManager::initialized());
  game::AnalyticsManager::ReportEvent("UserEntered_LevelSelection");
  game::AnalyticsManager::ReportEvent("UserStarted_Level3");
  // The writer must escape both characters: a raw newline would split this event over two lines
  // and upset the parse and the count of three.
  game::AnalyticsManager::ReportEvent("quote \" and \n newline");
  // Read while the world is still alive, so ReportEvent may not hold lines back until shutdown.
  std::ifstream in(data.path / "analytics.jsonl");
  std::vector<Json> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "UserEntered_LevelSelection");
  EXPECT_EQ(lines[1]["name"], "UserStarted_Level3");
  EXPECT_EQ(lines[2]["name"], "quote \" and \n newline");
  EXPECT_TRUE(lines[0]["time"].is_string());
  EXPECT_EQ(lines[0]["time"].get<std::string>().size(), 24u);  // 2026-12-23T16:00:00.000Z
  // The manager's object outlives scene loads.
  w.loadSceneNow(std::string("Splash"));
  EXPECT_NE(GameObject::find("Analytics"), nullptr);
}

TEST(ProductSettingsFile, TheShippedFileHoldsEveryLink) {
  TempDir data;
  World w(testConfig(data.path));
  ProductSettings::reload();
  const auto& s = ProductSettings::get();
  EXPECT_TRUE(s.rateUs.starts_with("https://"));
  EXPECT_TRUE(s.moreApps.starts_with("https://"));
  EXPECT_FALSE(s.appDetailsPrefix.empty());
  EXPECT_EQ(s.promotedGames.size(), 3u);
  EXPECT_FALSE(s.ads.applicationId.empty());
  EXPECT_FALSE(s.crossPromotion.server.empty());
  EXPECT_TRUE(s.ads.rewardedReady);
}

TEST(ProductSettingsFile, AMissingOrBrokenFileTurnsTheFeaturesOff) {
  TempDir content, data;
  fs::create_directories(content.path / "streaming");
  // The smallest content folder for this test: a scene list and a streaming folder that has no
  // settings.json yet.
  std::ofstream(content.path / "build.json") << R"({"scenes": []})";
  World w(testConfig(data.path, content.path));
  Log::Capture cap;
  Log::setQuiet(true);
  ProductSettings::reload();
  EXPECT_TRUE(ProductSettings::get().rateUs.empty());
  EXPECT_TRUE(cap.contains(LogLevel::Error, "no product settings"));
  // The outer brace is left open, so the whole text is rejected. The temporary stream closes at
  // the end of the statement, which writes the file out before reload reads it.
  std::ofstream(content.path / "streaming" / "settings.json") << R"({"store": {"rateUs": 5}, "ads": {"rewardedReady": false})";
  ProductSettings::reload();
  EXPECT_TRUE(cap.contains(LogLevel::Error, "cannot be parsed"));
  // Valid JSON with one bad field: rateUs is a number and is reported as an error, while moreApps
  // beside it is still taken over.
  std::ofstream(content.path / "streaming" / "settings.json") << R"({"store": {"rateUs": 5, "moreApps": "https://m"}})";
  ProductSettings::reload();
  EXPECT_TRUE(cap.contains(LogLevel::Error, "'rateUs' has the wrong type"));
  EXPECT_EQ(ProductSettings::get().moreApps, "https://m");
  Log::setQuiet(false);
}
