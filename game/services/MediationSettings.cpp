/*
 * Copies the ad identifiers into static strings, overwriting earlier values; positions, sizes and
 * consent are left alone, and later settings changes need another load().
 */
#include "services/MediationSettings.h"

#include "services/ProductSettings.h"

namespace game {

void MediationSettings::load() {
  const auto& a = ProductSettings::get().ads;
  applicationId = a.applicationId;
  simpleBannerAdUnitId = a.simpleBannerAdUnitId;
  smartBannerAdUnitId = a.smartBannerAdUnitId;
  adaptiveBannerAdUnit = a.adaptiveBannerAdUnit;
  rectangleAdUnitId = a.rectangleAdUnitId;
  rewardedAdUnitId = a.rewardedAdUnitId;
  videoInterstial = a.videoInterstial;
  cpInterstial = a.cpInterstial;
}

}  // namespace game
