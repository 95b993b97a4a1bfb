/*
 * Switches a linked object on with this component if isAuto is set, and off with it regardless.
 */
#include "services/EnableDisableNativeAd.h"

namespace game {

void EnableDisableNativeAd::OnEnable() {
  if (isAuto && enableDisableNativeAd) enableDisableNativeAd->setActive(true);
}

void EnableDisableNativeAd::OnDisable() {
  if (enableDisableNativeAd) enableDisableNativeAd->setActive(false);
}

}  // namespace game
