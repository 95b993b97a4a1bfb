// The game's executable: the engine's application loop with every game type
// registered.
#include <SDL_main.h>  // on Android, turns main into the SDL_main SDL's activity calls

#include "GameTypes.h"
#include "engine/Application.h"

int main(int argc, char** argv) {
  game::registerGameTypes();
  return engine::Application::run(argc, argv);
}
