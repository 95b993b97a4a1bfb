// The windowed platform: an SDL2 window with a GL context, its events and
// presenting frames.
#include "Platform.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Window.h"

namespace engine::render {
namespace {

class WindowPlatform : public Platform {
 public:
  explicit WindowPlatform(std::unique_ptr<gl::Context> context) : context_(std::move(context)) {
    Window::setHandle(context_->window());
    // Vsync where there is a display; the offscreen driver may refuse, which is fine.
    SDL_GL_SetSwapInterval(1);
  }
  ~WindowPlatform() override { Window::setHandle(nullptr); }

  bool beginFrame(World& world) override {
    SDL_Event e;
    bool keepRunning = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          keepRunning = false;
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          world.setPaused(true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          world.setPaused(false);
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
              world.setFocus(true);
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
              world.setFocus(false);
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
              world.setPaused(true);
              break;
            case SDL_WINDOWEVENT_RESTORED:
              world.setPaused(false);
              break;
            default:
              break;  // resizes: sizes are read from the window every frame
          }
          break;
        default:
          break;
      }
      Window::dispatch(e);
    }
    return keepRunning;
  }

  void endFrame(World&) override { context_->swap(); }
  std::string name() const override { return "sdl-gl"; }

 private:
  std::unique_ptr<gl::Context> context_;
};

}  // namespace

std::unique_ptr<Platform> makeWindowPlatform(World& world, std::string& error) {
  glm::ivec2 size = Window::size();
  if (const std::string* opt = world.config().option("window")) {
    int w = 0, h = 0;
    if (std::sscanf(opt->c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) size = {w, h};
  }
  auto ctx = gl::Context::createWindow("Excavator", size.x, size.y, &error);
  if (!ctx) return nullptr;
  return std::make_unique<WindowPlatform>(std::move(ctx));
}

}  // namespace engine::render
