#include "services/DemoAdsCaller.h"

#include "services/CindralAdsHelperClass.h"
#include "services/Widgets.h"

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

void DemoAdsCaller::SetStatus(std::string str) { widgets::setText(status.get(), str); }

}  // namespace game
