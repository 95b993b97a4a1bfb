#pragma once
// The preference keys of the excavator side, and the typed accessor of the
// coin balance. All values are integers; keys followed by N take the level
// number in decimal.
#include <string>

namespace game {

class PrefsAccessor {
 public:
  static constexpr const char* LevelsUnlocked = "LevelsUnlocked";
  static constexpr const char* RateUs = "RateUs";
  static constexpr const char* isSoundOff = "isSoundOff";
  static constexpr const char* isMusicOff = "isMusicOff";
  static constexpr const char* ShouldShowAd = "ShouldShowAd";
  static constexpr const char* TotalEarningKey = "TotalEarning";
  static constexpr const char* TermsShown = "TermsShown";
  static constexpr const char* userConsent = "userConsent";
  static constexpr const char* DailyCounter = "DailyCounter";
  static constexpr const char* weeklyUpdate = "weeklyUpdate";
  static constexpr const char* adImageLoadSequence = "adImageLoadSequence";
  static std::string BestTimeValue(int level) { return "BestTimeValue" + std::to_string(level); }
  static std::string StarLevel(int level) { return "StarLevel" + std::to_string(level); }
  // The owned paint the player last chose for a machine of the garage.
  static std::string ChosenSkin(int machineId) { return "ChosenSkin" + std::to_string(machineId); }

  // The coin balance of vehicle and skin selection (absent reads as 0).
  static int TotalEarning();
  static void setTotalEarning(int coins);
};

}  // namespace game
