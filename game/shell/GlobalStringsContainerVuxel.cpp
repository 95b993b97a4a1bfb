/*
 * Looks up both store links in the product settings on each call and returns them by reference.
 */
#include "shell/GlobalStringsContainerVuxel.h"

#include "services/ProductSettings.h"

namespace game {

const std::string& GlobalStringsContainerVuxel::RATEUS() { return ProductSettings::get().rateUs; }
const std::string& GlobalStringsContainerVuxel::MOREAPPS() { return ProductSettings::get().moreApps; }

}  // namespace game
