/*
 * Holds the process's one window handle and passes SDL events to registered listeners. Sizes come
 * from the window's drawable area or, without a window, from a stored fallback.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <vector>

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
}  // namespace

int Window::addEventListener(std::function<void(const SDL_Event&)> listener) {
  auto& l = listeners();
  l.list.emplace_back(l.nextId, std::move(listener));
  // Ids count up and are not reused, so a stale id cannot remove a later listener.
  return l.nextId++;
}

void Window::removeEventListener(int id) {
  auto& v = listeners().list;
  std::erase_if(v, [id](const auto& e) { return e.first == id; });
}

void Window::dispatch(const SDL_Event& event) {
  // A listener may add or remove listeners while being called: walk a copy.
  auto copy = listeners().list;
  for (auto& [id, fn] : copy) fn(event);
}

glm::ivec2 Window::size() {
  if (gWindow) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(gWindow, &w, &h);
    // An empty drawable area also falls through to the stored size, which is kept positive, so
    // callers can divide by the result.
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
