// The memory a bare GL context costs this process before the game puts
// anything in it: the same window and context the game makes (SDL, GL 3.3
// core or ES 3.0), cleared and presented for a number of frames, then the
// peak resident memory. Under Mesa's llvmpipe this is the software driver's
// own share (its shader compiler, rasteriser threads and framebuffers), the
// baseline against which the scenes' offscreen figures are read.
//
//   gl_baseline [FRAMES] [WIDTHxHEIGHT]     (SDL_VIDEODRIVER=offscreen for no display)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/render/GL.h"

namespace {
double peakResidentMb() { return double(engine::Application::peakResidentKb()) / 1024.0; }
}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 180;
  int w = 1280, h = 720;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
    std::fprintf(stderr, "usage: gl_baseline [FRAMES] [WIDTHxHEIGHT]\n");
    return 2;
  }
  std::printf("before the context: peak resident memory: %.1f MB\n", peakResidentMb());
  std::string error;
  auto ctx = engine::gl::Context::createWindow("baseline", w, h, &error);
  if (!ctx) {
    std::fprintf(stderr, "gl_baseline: %s\n", error.c_str());
    return 1;
  }
  SDL_GL_SetSwapInterval(1);
  for (int i = 0; i < frames; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    glClearColor(0.2f, 0.3f, 0.5f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ctx->swap();
  }
  std::printf("%s, %dx%d, %d frames: peak resident memory: %.1f MB\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              w, h, frames, peakResidentMb());
  ctx.reset();
  SDL_Quit();
  return 0;
}
