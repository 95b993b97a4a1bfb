#pragma once
// The game window (SDL2): its events for the input module, and the size that
// layout assumes. In headless runs there is no window and size() is the
// headless size (1280x720 unless --window WxH).
#include <functional>

#include "engine/Math.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class Window {
 public:
  // Every SDL event the platform polls is handed to each listener, in the
  // order they were added. Returns an id for removeEventListener.
  static int addEventListener(std::function<void(const SDL_Event&)> listener);
  static void removeEventListener(int id);
  // Hands an event to the listeners as if it had been polled (tests, replays).
  static void dispatch(const SDL_Event& event);

  // Drawable size in pixels (or the headless size).
  static glm::ivec2 size();
  static void setHeadlessSize(glm::ivec2 size);
  static bool exists();
  static SDL_Window* handle();
  static void setHandle(SDL_Window* window);
};

}  // namespace engine
