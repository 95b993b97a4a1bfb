#pragma once
// Ad unit identifiers and defaults of the advertising service. The values
// are product settings (streaming/settings.json), copied in on first use;
// an empty identifier means that kind of ad is not configured.
#include <string>

namespace game {

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
enum class AdSize { Banner = 0, SmartBanner = 1, Adaptive = 2, MediumRectangle = 3 };

struct MediationSettings {
  static inline std::string applicationId;
  static inline std::string simpleBannerAdUnitId;
  static inline std::string smartBannerAdUnitId;
  static inline std::string adaptiveBannerAdUnit;
  static inline std::string rectangleAdUnitId;
  static inline std::string rewardedAdUnitId;
  static inline std::string videoInterstial;
  static inline std::string cpInterstial;
  static inline AdPosition adaptiveBannerAdPosition = AdPosition::Top;
  static inline AdPosition bannerPosition = AdPosition::Top;
  static inline AdSize bannerSize = AdSize::SmartBanner;
  static inline bool userConsent = false;

  // Copies the identifiers from the product settings (again after a reload).
  static void load();
};

}  // namespace game
