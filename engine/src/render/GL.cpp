/*
 * Creates SDL windows with an OpenGL context, desktop core 3.3 or ES 3.0, and loads the GL
 * functions for it. Both public factories go through create(), which tries the profiles in turn
 * and records the outcome in file-wide state: the current context, whether it is ES, and a
 * generation number. Creating a context or switching to another with makeCurrent() gives a new
 * generation, and destroying the current one clears the ready flag.
 */
#include "engine/render/GL.h"

#include <SDL.h>

#include "engine/Log.h"

namespace engine::gl {
namespace {
bool gReady = false;
bool gES = false;
unsigned gGeneration = 0;
// Starts at 1 because generation() returns 0 while no context is ready.
unsigned gNextGeneration = 1;
Context* gCurrent = nullptr;

// GLSL wants #version ahead of any other code, so a header has to come before the shader's own
// source.
const char* kCoreHeader = "#version 330 core\n";
// ES fragment shaders have no default precision for float or sampler2DShadow and fail to compile
// without one.
const char* kESHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2DShadow;\n";

void* loadProc(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

// Needs a current context, since the loader asks the driver for its function addresses.
bool loadFunctions(bool es) {
  int version =
      es ? gladLoadGLES2(reinterpret_cast<GLADloadfunc>(loadProc)) : gladLoadGL(reinterpret_cast<GLADloadfunc>(loadProc));
  return version != 0;
}
}  // namespace

bool ready() {
  return gReady;
}
bool isES() {
  return gES;
}
unsigned generation() {
  return gReady ? gGeneration : 0;
}
const char* shaderHeader() {
  return gES ? kESHeader : kCoreHeader;
}

void checkErrors(const char* where) {
  if (!gReady) return;
  // GL can hold more than one error flag, so reading goes on until none is left. The limit of 8
  // keeps a context that reports errors without end from hanging the loop.
  for (int i = 0; i < 8; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    Log::error("Render", "GL error 0x", std::hex, e, std::dec, " in ", where);
  }
}

Context::~Context() {
  // Destroying a context that is not the current one leaves the shared state alone.
  // gNextGeneration is not reset, so a later context gets a number not used before.
  if (gCurrent == this) {
    gReady = false;
    gCurrent = nullptr;
    gGeneration = 0;
  }
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

std::unique_ptr<Context> Context::createOffscreen(int width, int height, std::string* error) {
  return create("offscreen", width, height, SDL_WINDOW_HIDDEN, error);
}

std::unique_ptr<Context> Context::createWindow(const std::string& title, int width, int height, std::string* error) {
  return create(title, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, error);
}

std::unique_ptr<Context> Context::create(const std::string& title, int width, int height, unsigned windowFlags,
                                         std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<Context> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("SDL video: ") + SDL_GetError());

  // Stays empty until an attempt has fully succeeded, so a failed attempt must free its own window
  // and context, and dropping ctx after two failures frees nothing twice.
  std::unique_ptr<Context> ctx(new Context());
  std::string reasons;
  // Desktop core 3.3 first; phones (and some drivers) only offer ES 3.0.
  // EXCAVATOR_GLES=1 skips desktop GL, to try the phones' path on a desktop;
  // an Android build asks for ES alone.
#ifdef __ANDROID__
  const bool onlyES = true;
#else
  const char* forceES = SDL_getenv("EXCAVATOR_GLES");
  const bool onlyES = forceES && *forceES == '1';
#endif
  // Attempt 0 is core 3.3 and attempt 1 is ES 3.0. A filled context_ ends the loop, and failures
  // add to reasons so the final message covers each attempt made.
  for (int attempt = onlyES ? 1 : 0; attempt < 2 && !ctx->context_; ++attempt) {
    bool es = attempt == 1;
    // SDL reads these attributes when it creates the window and context, so they are set first,
    // and each attempt gets a new window. The reset drops what the previous attempt asked for.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                     SDL_WINDOW_OPENGL | windowFlags);
    if (!w) {
      reasons += std::string(es ? " ES window: " : " core window: ") + SDL_GetError();
      continue;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
      reasons += std::string(es ? " ES context: " : " core context: ") + SDL_GetError();
      SDL_DestroyWindow(w);
      continue;
    }
    // Must come before loadFunctions(), which works on the current context.
    SDL_GL_MakeCurrent(w, c);
    if (!loadFunctions(es)) {
      reasons += es ? " ES functions did not load;" : " core functions did not load;";
      SDL_GL_DeleteContext(c);
      SDL_DestroyWindow(w);
      continue;
    }
    ctx->window_ = w;
    ctx->context_ = c;
    ctx->es_ = es;
  }
  if (!ctx->context_) return fail("no GL 3.3 core or ES 3.0 context:" + reasons);
  gCurrent = ctx.get();
  gES = ctx->es_;
  gReady = true;
  gGeneration = gNextGeneration++;
  Log::info("Render", "GL context: ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " (",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ")");
  return ctx;
}

void Context::drawableSize(int& width, int& height) const {
  // The size in pixels, which can exceed the window's size on high-DPI displays: 800x600 at scale
  // 2 gives 1600x1200.
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Context::makeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // The loaded function pointers are shared by all contexts, so a switch loads them again for this
  // one. Calling this on the context already current keeps its generation.
  if (gCurrent != this) {
    loadFunctions(es_);
    gCurrent = this;
    gES = es_;
    gReady = true;
    gGeneration = gNextGeneration++;
  }
}

void Context::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace engine::gl
