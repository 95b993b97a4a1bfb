// Component types of the ads, analytics and cross-promotion services.
#include "engine/Application.h"
#include "engine/Registry.h"
#include "services/AdOverlay.h"
#include "services/AnalyticsManager.h"
#include "services/CPPlugin.h"
#include "services/CPPluginInitializer.h"
#include "services/CrossPromotionEnableDisable.h"
#include "services/DemoAdsCaller.h"
#include "services/EnableDisableNativeAd.h"
#include "services/LocalAdProvider.h"
#include "services/MyAdsManager.h"
#include "services/SetRandomGameIcons.h"
#include "services/UpdateManager.h"

namespace game::modules {

// Ties string names to component types, fields and methods. The strings are separate from the C++
// identifiers, so renaming a member does not rename its string, and anything that looks it up by
// the old string must be changed together with it.
void register_services() {
  using engine::registerType;
  // ProductSettings::reload() asks for this option by the same string and then turns rewardedReady
  // off; the two spellings must match.
  engine::Application::addOption({"no-rewarded", "", "rewarded videos are never ready (plays the paths without a video)"});

  // LocalAdProvider::makeOverlay() sets kind, unit, countdownSeconds and closeByItself after
  // creating the object, so values stored in the ad prefabs for these four are overwritten. It
  // only writes text through titleText, and skips that when the field is null.
  registerType<AdOverlay>("AdOverlay")
      .field("kind", &AdOverlay::kind)
      .field("unit", &AdOverlay::unit)
      .field("countdownSeconds", &AdOverlay::countdownSeconds)
      .field("closeByItself", &AdOverlay::closeByItself)
      .field("countdownText", &AdOverlay::countdownText)
      .field("closeButton", &AdOverlay::closeButton)
      .field("titleText", &AdOverlay::titleText)
      .method("Close", &AdOverlay::Close);

  // "Delay" is also the string LevelCompleteAd() passes to invoke(), so keep both the same.
  registerType<MyAdsManager>("MyAdsManager")
      .method("LevelCompleteAd", &MyAdsManager::LevelCompleteAd)
      .method("Delay", &MyAdsManager::Delay)
      .method("showInterstial", &MyAdsManager::showInterstial)
      .method("showSmartBanner", &MyAdsManager::showSmartBanner)
      .method("hideSmartBanner", &MyAdsManager::hideSmartBanner)
      .method("showRectBAnner", &MyAdsManager::showRectBAnner)
      .method("hideRectBAnner", &MyAdsManager::hideRectBAnner);

  // The field differs from the type name only in its first letter; the strings are case-sensitive
  // C++ text, so keep them apart.
  registerType<EnableDisableNativeAd>("EnableDisableNativeAd")
      .field("enableDisableNativeAd", &EnableDisableNativeAd::enableDisableNativeAd)
      .field("isAuto", &EnableDisableNativeAd::isAuto);

  registerType<DemoAdsCaller>("DemoAdsCaller")
      .field("status", &DemoAdsCaller::status)
      .method("ShowAdaptiveBanner", &DemoAdsCaller::ShowAdaptiveBanner)
      .method("HideAllBanners", &DemoAdsCaller::HideAllBanners)
      .method("SetStatus", &DemoAdsCaller::SetStatus);

  // Registered by name alone, with no fields or methods listed.
  registerType<AnalyticsManager>("AnalyticsManager");

  registerType<UpdateManager>("UpdateManager")
      .field("redownload", &UpdateManager::redownload)
      .method("CheckForDayUpdate", &UpdateManager::CheckForDayUpdate);

  // The capital L in "InitiaLizeDirectories" matches the C++ method; correcting the string alone
  // would break lookups by the present name.
  registerType<CPPluginInitializer>("CPPluginInitializer")
      .field("bundleID", &CPPluginInitializer::bundleID)
      .field("loadInSequence", &CPPluginInitializer::loadInSequence)
      .field("everyHideNewImage", &CPPluginInitializer::everyHideNewImage)
      .field("timeToRecheckInSecondsIfDownloadFails", &CPPluginInitializer::timeToRecheckInSecondsIfDownloadFails)
      .method("InitiaLizeDirectories", &CPPluginInitializer::InitiaLizeDirectories)
      .method("DeleteAndRedownload", &CPPluginInitializer::DeleteAndRedownload);

  registerType<CPPlugin>("CPPlugin")
      .field("adButton", &CPPlugin::adButton)
      .field("adImage", &CPPlugin::adImage)
      .method("InitializeImages", &CPPlugin::InitializeImages)
      .method("OpenURL", &CPPlugin::OpenURL)
      .method("ShowAdButton", &CPPlugin::ShowAdButton)
      .method("HideAdButton", &CPPlugin::HideAdButton);

  // This method is "openURL" with a small o, while the one on CPPlugin is "OpenURL"; the names are
  // not interchangeable.
  registerType<SetRandomGameIcons>("SetRandomGameIcons")
      .field("delay", &SetRandomGameIcons::delay)
      .field("waitTime", &SetRandomGameIcons::waitTime)
      .method("openURL", &SetRandomGameIcons::openURL);

  // Lists its two events as fields and has no methods to call by name.
  registerType<CrossPromotionEnableDisable>("CrossPromotionEnableDisable")
      .field("onEnableEvent", &CrossPromotionEnableDisable::onEnableEvent)
      .field("onDisableEvent", &CrossPromotionEnableDisable::onDisableEvent);
}

}  // namespace game::modules
