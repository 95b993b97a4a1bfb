#pragma once
// OpenGL access for the engine: the glad loader generated at build time
// (covers GL 3.3 core and GLES 3.0 in one header), the state of the current
// context, and an SDL-owned context that works with or without a display.
//
// Every GL object the engine keeps (textures, meshes, shaders) remembers the
// context generation it was made in and is rebuilt when that changes, so a
// test may make and drop contexts freely and headless runs never touch GL.
#include <glad/gl.h>

#include <memory>
#include <string>

struct SDL_Window;

namespace engine::gl {

// True while a context is current and its functions are loaded.
bool ready();
// The current context is OpenGL ES (3.0) rather than desktop core (3.3).
bool isES();
// Changes whenever a context is made or dropped; 0 while there is none.
unsigned generation();
// The first lines of every shader for the current context: the version line
// and, on ES, default precisions.
const char* shaderHeader();
// Logs GL errors raised since the last call, tagged with `where`.
void checkErrors(const char* where);

// A window and its GL context. Tries GL 3.3 core first and falls back to
// ES 3.0 (EXCAVATOR_GLES=1 in the environment goes straight to ES). With
// SDL_VIDEODRIVER=offscreen it needs no display at all.
class Context {
 public:
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // A hidden window with a context for offscreen rendering (tests, tools).
  // nullptr and a reason in `error` when no context can be made.
  static std::unique_ptr<Context> createOffscreen(int width, int height, std::string* error = nullptr);
  // A visible (resizable) game window.
  static std::unique_ptr<Context> createWindow(const std::string& title, int width, int height, std::string* error = nullptr);

  SDL_Window* window() const { return window_; }
  // Size of the default framebuffer in pixels.
  void drawableSize(int& width, int& height) const;
  void makeCurrent();
  void swap();
  bool es() const { return es_; }

 private:
  Context() = default;
  static std::unique_ptr<Context> create(const std::string& title, int width, int height, unsigned windowFlags,
                                         std::string* error);
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
};

}  // namespace engine::gl
