#pragma once
// An offscreen GL context shared by the GL tests of a test program, and small
// helpers to read rendered pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/GL.h"
#include "engine/render/Texture.h"

namespace render_test {

// The context for every GL test in the process (made on first use); nullptr
// when this machine cannot make one at all, with the reason in `why`.
inline engine::gl::Context* sharedContext(std::string* why = nullptr) {
  static std::string reason;
  static std::unique_ptr<engine::gl::Context> ctx = engine::gl::Context::createOffscreen(64, 64, &reason);
  if (why) *why = reason;
  if (ctx) ctx->makeCurrent();
  return ctx.get();
}

#define REQUIRE_GL()                                                                   \
  do {                                                                                 \
    std::string why_;                                                                  \
    if (!render_test::sharedContext(&why_)) GTEST_SKIP() << "no GL context: " << why_; \
  } while (0)

inline float luminance(engine::Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Mean colour of a small square around a pixel (rasterisation edges and
// PCF make single pixels noisy).
inline engine::Color meanAround(const engine::Image& img, int x, int y, int r = 2) {
  engine::Color sum{0, 0, 0, 0};
  int n = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
      engine::Color c = img.pixel(px, py);
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      sum.a += c.a;
      ++n;
    }
  if (n == 0) return sum;
  return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

inline float distance(engine::Color a, engine::Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

}  // namespace render_test
