#pragma once
// The one door to the advertising service: every operation names an ad kind
// and goes to the service's single instance (the local ad provider here).
// Every load and show of a banner first hides all banners, so at most one
// banner is up at a time.
#include <functional>
#include <string>

#include "services/MediationSettings.h"

namespace game {

class CindralAdsHelperClass {
 public:
  // Starts (or restarts) the service with the player's consent to personalised ads.
  static void Initialize(bool userConsent);

  static void LoadAllAds();
  static void LoadRewardedVideo();
  static bool IsRewardedAvailable();
  // `action` runs once, when this video has been watched to the end.
  static void ShowRewardedVideo(std::function<void()> action = {});
  static void ShowVideoAd();
  static void ShowCpAd();

  static void LoadBanner(const std::string& bannerAdUnit, AdSize adSize, AdPosition position);
  static void ShowBanner(const std::string& bannerAdUnit);
  static void HideBanner(const std::string& adUnit);

  static void LoadSimpleBanner();
  static void ShowSimpleBanner();
  static void HideSimpleBanner();
  static void LoadSmartBanner();
  static void ShowSmartBanner();
  static void HideSmartBanner();
  static void LoadAdpativeBanner();
  static void ShowAdaptiveBanner();
  static void HideAdaptiveBanner();
  static void LoadRectBanner();
  static void ShowRectBanner();
  static void HideRectangleAd();
  static void HideAllBannerAds();
};

}  // namespace game
