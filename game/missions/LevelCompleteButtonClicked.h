#pragma once
// The three choices of the level-complete screens: each button calls
// LevelCompleteBtnClick with its name ("NEXT", "RESTART", "MENU") and then
// ContinueFromLevelComplete.
#include <string>

#include "engine/Component.h"

namespace game {

class LevelCompleteButtonClicked : public engine::Behaviour {
 public:
  LevelCompleteButtonClicked() { frameCallbacks_ = false; }
  std::string buttonName;
  void LevelCompleteBtnClick(const std::string& clickedButtonName);
  void ContinueFromLevelComplete();
};

}  // namespace game
