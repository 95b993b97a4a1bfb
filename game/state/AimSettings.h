#pragma once
// The arena's two aiming settings in the preference store, read the same way
// by the settings panel and by the rider in the match: "autoAim" and
// "autoShoot", 1 = on, and on until the player switches them off.
#include "engine/Prefs.h"

namespace game::aim_settings {

inline constexpr const char* kAutoAimKey = "autoAim";
inline constexpr const char* kAutoShootKey = "autoShoot";
inline constexpr int kDefault = 1;

inline bool autoAim() { return engine::Prefs::getInt(kAutoAimKey, kDefault) == 1; }
inline bool autoShoot() { return engine::Prefs::getInt(kAutoShootKey, kDefault) == 1; }
inline void setAutoAim(bool on) { engine::Prefs::setInt(kAutoAimKey, on ? 1 : 0); }
inline void setAutoShoot(bool on) { engine::Prefs::setInt(kAutoShootKey, on ? 1 : 0); }

}  // namespace game::aim_settings
