/*
 * Forwards scene calls to CindralAdsHelperClass and holds no ad state itself.
 */
#include "services/MyAdsManager.h"

#include "services/CindralAdsHelperClass.h"

namespace game {

void MyAdsManager::Awake() { instance = this; }
// Waits one second before the ad. The method is named by string, so renaming Delay means changing
// it here too.
void MyAdsManager::LevelCompleteAd() { invoke("Delay", 1.f); }
void MyAdsManager::Delay() { CindralAdsHelperClass::ShowVideoAd(); }
void MyAdsManager::showInterstial() { CindralAdsHelperClass::ShowVideoAd(); }
void MyAdsManager::showSmartBanner() { CindralAdsHelperClass::ShowSmartBanner(); }
void MyAdsManager::hideSmartBanner() { CindralAdsHelperClass::HideSmartBanner(); }
void MyAdsManager::showRectBAnner() { CindralAdsHelperClass::ShowRectBanner(); }
void MyAdsManager::hideRectBAnner() { CindralAdsHelperClass::HideRectangleAd(); }

}  // namespace game
