#pragma once
// Constants shared by every screen of the excavator game. The two store
// links are product settings (streaming/settings.json), read on first use.
#include <string>

#include "engine/Component.h"

namespace game {

class GlobalStringsContainerVuxel : public engine::Behaviour {
 public:
  static inline const std::string MAINMENUSCENENAME = "VXMainMenu";
  static inline const std::string SPLASHSCENENAME = "Splash";
  static inline const std::string CONSENTSCENENAME = "UserConsent";
  static inline const std::string SAND_TAG = "sand";
  static inline const std::string TREE_TAG = "tree";
  static inline const std::string ROCK_TAG = "rock";
  // This app's store page (rate us) and the maker's list of apps.
  static const std::string& RATEUS();
  static const std::string& MOREAPPS();
};

}  // namespace game
