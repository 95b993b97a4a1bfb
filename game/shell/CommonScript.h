#pragma once
// Store-link actions shared by the main menu and the mission screens.
#include "engine/Component.h"

namespace game {

class CommonScript : public engine::Behaviour {
 public:
  // Opens this app's store page and remembers that the player rated.
  static void RateUs();
  // The store pages of the promoted games (product settings).
  static void Game1();
  static void Game2();
  static void Game3();
  static void openStore(const std::string& url, const char* what);
};

}  // namespace game
