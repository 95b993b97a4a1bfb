/*
 * Forwards ad requests to the single LocalAdProvider, filling in unit ids from MediationSettings
 * so that most callers need not know them. It keeps no state of its own. Simple, smart and
 * adaptive banners go through LoadBanner and ShowBanner, which take all banners down first; the
 * rectangle has its own path to the provider.
 */
#include "services/CindralAdsHelperClass.h"

#include "services/LocalAdProvider.h"

namespace game {

namespace {
LocalAdProvider& ads() { return LocalAdProvider::instance(); }
}  // namespace

void CindralAdsHelperClass::Initialize(bool userConsent) { ads().initialize(userConsent); }

// Requests two interstitials and the rewarded video; banners are not included and are loaded by
// their own calls.
void CindralAdsHelperClass::LoadAllAds() {
  ads().loadInterstitial(MediationSettings::cpInterstial);
  ads().loadInterstitial(MediationSettings::videoInterstial);
  LoadRewardedVideo();
}

void CindralAdsHelperClass::LoadRewardedVideo() { ads().loadRewarded(MediationSettings::rewardedAdUnitId); }
bool CindralAdsHelperClass::IsRewardedAvailable() { return ads().isRewardedReady(MediationSettings::rewardedAdUnitId); }

void CindralAdsHelperClass::ShowRewardedVideo(std::function<void()> action) {
  ads().showRewarded(MediationSettings::rewardedAdUnitId, std::move(action));
}

void CindralAdsHelperClass::ShowVideoAd() { ads().showInterstitial(MediationSettings::videoInterstial); }
void CindralAdsHelperClass::ShowCpAd() { ads().showInterstitial(MediationSettings::cpInterstial); }

void CindralAdsHelperClass::LoadBanner(const std::string& unit, AdSize size, AdPosition position) {
  HideAllBannerAds();
  ads().loadBanner(unit, size, position);
}

// The hide covers this unit as well, so it must come before the show; in the reverse order the
// banner would be hidden again at once.
void CindralAdsHelperClass::ShowBanner(const std::string& unit) {
  HideAllBannerAds();
  ads().showBanner(unit);
}

void CindralAdsHelperClass::HideBanner(const std::string& unit) { ads().hideBanner(unit); }

void CindralAdsHelperClass::LoadSimpleBanner() { LoadBanner(MediationSettings::simpleBannerAdUnitId, AdSize::Banner, AdPosition::Top); }
void CindralAdsHelperClass::ShowSimpleBanner() { ShowBanner(MediationSettings::simpleBannerAdUnitId); }
void CindralAdsHelperClass::HideSimpleBanner() { HideBanner(MediationSettings::simpleBannerAdUnitId); }
void CindralAdsHelperClass::LoadSmartBanner() { LoadBanner(MediationSettings::smartBannerAdUnitId, AdSize::SmartBanner, AdPosition::Top); }
void CindralAdsHelperClass::ShowSmartBanner() { ShowBanner(MediationSettings::smartBannerAdUnitId); }
void CindralAdsHelperClass::HideSmartBanner() { HideBanner(MediationSettings::smartBannerAdUnitId); }
// Unlike the simple and smart banners, which are fixed to the top, this one takes its position
// from the settings.
void CindralAdsHelperClass::LoadAdpativeBanner() {
  LoadBanner(MediationSettings::adaptiveBannerAdUnit, AdSize::Adaptive, MediationSettings::adaptiveBannerAdPosition);
}
void CindralAdsHelperClass::ShowAdaptiveBanner() { ShowBanner(MediationSettings::adaptiveBannerAdUnit); }
void CindralAdsHelperClass::HideAdaptiveBanner() { HideBanner(MediationSettings::adaptiveBannerAdUnit); }

// The rectangle is addressed without a unit id, and this class hides no other banner before
// loading or showing it.
void CindralAdsHelperClass::LoadRectBanner() { ads().loadRectBanner(AdPosition::BottomRight); }
void CindralAdsHelperClass::ShowRectBanner() { ads().showRectBanner(); }
void CindralAdsHelperClass::HideRectangleAd() { ads().hideRectBanner(); }

// A new banner kind needs its hide call here, or LoadBanner and ShowBanner would not take it down
// for another one.
void CindralAdsHelperClass::HideAllBannerAds() {
  HideRectangleAd();
  HideAdaptiveBanner();
  HideSimpleBanner();
  HideSmartBanner();
}

}  // namespace game
