/*
 * Drives a test panel that loads and then shows the adaptive banner. The status text records what
 * was requested, not whether an ad appeared.
 */
#include "services/DemoAdsCaller.h"

#include "services/CindralAdsHelperClass.h"

namespace game {

void DemoAdsCaller::Awake() { SetStatus("No Banner"); }

void DemoAdsCaller::ShowAdaptiveBanner() {
  HideAllBanners();
  CindralAdsHelperClass::LoadAdpativeBanner();
  CindralAdsHelperClass::ShowAdaptiveBanner();
  SetStatus("Showing Adaptive Banner");
}

void DemoAdsCaller::HideAllBanners() {
  CindralAdsHelperClass::HideSimpleBanner();
  CindralAdsHelperClass::HideSmartBanner();
  CindralAdsHelperClass::ShowRectBanner();
  CindralAdsHelperClass::HideAdaptiveBanner();
}

// The status text is optional; without one the panel works silently.
void DemoAdsCaller::SetStatus(std::string str) { if (status) status->setText(std::move(str)); }

}  // namespace game
