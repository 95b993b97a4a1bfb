// The windowed platform: an SDL2 window with a GL context, presenting frames;
// its events go through the platform module's pump.
#include "Platform.h"

#include <SDL.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/render/GL.h"
#include "engine/platform/Window.h"

namespace engine::render {
namespace {

class WindowPlatform : public Platform {
 public:
  explicit WindowPlatform(std::unique_ptr<gl::Context> context) : context_(std::move(context)) {
    Window::setHandle(context_->window());
    // Vsync where there is a display; the offscreen driver may refuse, which is fine.
    SDL_GL_SetSwapInterval(1);
  }
  ~WindowPlatform() override {
    for (GLsync& f : inFlight_)
      if (f) glDeleteSync(f);
    Window::setHandle(nullptr);
  }

  // The one event pump: application events reach the world from there, once.
  bool beginFrame(World& world) override { return Window::pumpEvents(world); }

  void endFrame(World&) override {
    context_->swap();
    limitFramesInFlight();
  }
  std::string name() const override { return "sdl-gl"; }

 private:
  // When nothing throttles the swap (the offscreen driver, a display without
  // vsync) a driver may queue many frames behind the one being drawn, each
  // holding its commands, vertex data and binned triangles: memory and input
  // latency grow with the queue. As a double-buffered swap chain would, the
  // game keeps at most two frames alive: the one the driver is drawing and
  // the one being built. So after each swap it waits for the frame before
  // (kept as a fence), and the next frame is built while this one is drawn.
  static constexpr int kFramesInFlight = 2;
  static constexpr int kFencesKept = kFramesInFlight - 1;
  void limitFramesInFlight() {
    GLsync& oldest = inFlight_[next_];
    if (oldest) {
      glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1'000'000'000));
      glDeleteSync(oldest);
    }
    oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    next_ = (next_ + 1) % kFencesKept;
  }

  std::unique_ptr<gl::Context> context_;
  GLsync inFlight_[kFencesKept] = {};
  int next_ = 0;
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
