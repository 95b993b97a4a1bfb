#pragma once
// A row of built-in promotion icons shown one at a time, in turn. Each
// child icon's object name is the link it opens (a promoted-game key of the
// product settings, or an address).
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace game {

class SetRandomGameIcons : public engine::Behaviour {
 public:
  int delay = 0;
  float waitTime = 5.f;
  int randomNum = 0;

  void Awake() override;
  void OnEnable() override;
  void openURL(std::string url);

 private:
  engine::Routine cycle();
};

}  // namespace game
