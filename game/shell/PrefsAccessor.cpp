/*
 * Both go straight to engine::Prefs under one key; no copy is kept here.
 */
#include "shell/PrefsAccessor.h"

#include "engine/Prefs.h"

namespace game {

int PrefsAccessor::TotalEarning() { return engine::Prefs::getInt(TotalEarningKey, 0); }
void PrefsAccessor::setTotalEarning(int coins) { engine::Prefs::setInt(TotalEarningKey, coins); }

}  // namespace game
