#pragma once
// Lets menu buttons open and close a panel: Show and Hide act on the object
// this sits on, even while it is hidden.
#include "engine/Component.h"

namespace game {

class ShowHide : public engine::Behaviour {
 public:
  void Show();
  void Hide();
};

}  // namespace game
