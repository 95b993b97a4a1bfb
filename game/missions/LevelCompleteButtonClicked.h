#pragma once
// The three choices of the level-complete screens: each button calls
// LevelCompleteBtnClick with its name ("NEXT", "RESTART", "MENU") and then
// ContinueFromLevelComplete.
//
// The screen opens where the screen before it (the rate-us question, whose
// buttons lie on the same spots) was just tapped: for a moment after it
// opens its buttons take no press, so a double tap, or a second tap on a
// button that seemed slow, cannot leave for the menu before the player has
// seen the mission's stars and time.
#include <string>

#include "engine/Component.h"

namespace game {

class LevelCompleteButtonClicked : public engine::Behaviour {
 public:
  std::string buttonName;
  // Seconds (unscaled) after opening during which the buttons take no press.
  static constexpr double kSettleSeconds = 0.5;
  void LevelCompleteBtnClick(const std::string& clickedButtonName);
  void ContinueFromLevelComplete();

  void OnEnable() override;
  void Update() override;

 private:
  void setButtonsTakePresses(bool on);
  double openedAt_ = -1;
};

}  // namespace game
