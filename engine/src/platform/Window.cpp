/*
 * Drains SDL's event queue and passes each event first to the world, as focus or pause changes,
 * and then to the registered listeners. The listener list, window handle and fallback size are
 * shared by the whole process, while the last focus and pause state is kept per world. The window
 * is only borrowed: it is set from outside and is neither created nor destroyed here.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <vector>

#include "engine/World.h"

namespace engine {
namespace {
struct Listeners {
  std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> list;
  int nextId = 1;
};
Listeners& listeners() {
  static Listeners l;
  return l;
}
glm::ivec2 gHeadlessSize{1280, 720};
SDL_Window* gWindow = nullptr;

// What the game was last told, per world, so each change is told once.
struct AppState {
  bool focused = true;
  bool paused = false;
};

void tellWorld(const SDL_Event& e, World& world) {
  AppState& s = world.service<AppState>();
  auto focus = [&](bool f) {
    if (s.focused == f) return;
    s.focused = f;
    world.setFocus(f);
  };
  // Minimizing and entering the background share one flag, so if both happen the world is paused
  // once, and the first resume event of either kind ends the pause.
  auto pause = [&](bool p) {
    if (s.paused == p) return;
    s.paused = p;
    world.setPaused(p);
  };
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      pause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      pause(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          pause(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          pause(false);
          break;
        default:
          break;  // resizes: sizes are read from the window every frame
      }
      break;
    default:
      break;
  }
}
}  // namespace

bool Window::pumpEvents(World& world) {
  SDL_Event e;
  bool keepRunning = true;
  while (SDL_PollEvent(&e)) {
    // Quitting does not cut the loop short: the quit event and those queued behind it are still
    // dispatched.
    if (e.type == SDL_QUIT) keepRunning = false;
    dispatch(e, world);
  }
  return keepRunning;
}

void Window::dispatch(const SDL_Event& event, World& world) {
  tellWorld(event, world);
  // A listener may add or remove listeners while being called: walk a copy.
  auto copy = listeners().list;
  for (auto& [id, fn] : copy) fn(event);
}

void Window::dispatch(const SDL_Event& event) {
  // Without a current world there is no focus or pause to update, but listeners still get the
  // event.
  if (World* w = World::currentOrNull()) {
    dispatch(event, *w);
    return;
  }
  auto copy = listeners().list;
  for (auto& [id, fn] : copy) fn(event);
}

int Window::addEventListener(std::function<void(const SDL_Event&)> listener) {
  auto& l = listeners();
  l.list.emplace_back(l.nextId, std::move(listener));
  // Ids count up from 1 and are not reused, so a stale id cannot remove a newer listener.
  return l.nextId++;
}

void Window::removeEventListener(int id) {
  auto& v = listeners().list;
  std::erase_if(v, [id](const auto& e) { return e.first == id; });
}

glm::ivec2 Window::size() {
  if (gWindow) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    // A drawable with a zero side falls through to the headless size, so callers don't get an
    // empty size.
    if (w > 0 && h > 0) return {w, h};
  }
  return gHeadlessSize;
}

void Window::setHeadlessSize(glm::ivec2 size) {
  if (size.x > 0 && size.y > 0) gHeadlessSize = size;
}
bool Window::exists() {
  return gWindow != nullptr;
}
SDL_Window* Window::handle() {
  return gWindow;
}
void Window::setHandle(SDL_Window* window) {
  gWindow = window;
}

}  // namespace engine
