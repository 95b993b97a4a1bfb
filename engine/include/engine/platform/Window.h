#pragma once
// The platform under input and rendering: the game window (SDL2), the one
// SDL event pump, and what the platform tells the game. Every event is
// handled here once: application events (focus, pause, quit) reach the
// world's behaviours from here and nowhere else, and then every event goes
// to the listeners (input turns them into touches, keys and axes).
//
// In headless runs there is no window and size() is the headless size
// (1280x720 unless --window WxH); tests and replays hand events in through
// dispatch() as if they had been polled.
#include <functional>

#include "engine/Math.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class World;

class Window {
 public:
  // Polls every pending SDL event and dispatches it to `world`. False once
  // the window was asked to close.
  static bool pumpEvents(World& world);
  // One event as if it had been polled: focus and pause changes reach the
  // world's behaviours (once per change: a background event and the
  // minimise that comes with it pause once), then the listeners hear it.
  static void dispatch(const SDL_Event& event, World& world);
  // The same for the current world (or only the listeners with none).
  static void dispatch(const SDL_Event& event);

  // Every dispatched event is handed to each listener, in the order they
  // were added. Returns an id for removeEventListener.
  static int addEventListener(std::function<void(const SDL_Event&)> listener);
  static void removeEventListener(int id);

  // Drawable size in pixels (or the headless size).
  static glm::ivec2 size();
  static void setHeadlessSize(glm::ivec2 size);
  static bool exists();
  static SDL_Window* handle();
  static void setHandle(SDL_Window* window);
};

}  // namespace engine
