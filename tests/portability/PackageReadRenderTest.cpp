// The real program rendering offscreen twice, reading content as plain files
// and then as an Android package is read (EXCAVATOR_CONTENT_VIA_SDL=1): every
// texture, sprite, font and mesh found and decoded the same way gives the
// same picture, to the last pixel: draws are ordered by when their materials
// and meshes were made, not by where the two ways of reading happened to
// allocate them (which let touching faces swap a few edge pixels).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <future>
#include <string>

#include "engine/Files.h"
#include "support/TestWorld.h"

namespace {

struct Shot {
  int code = -1;
  std::string output;
  std::string png;
};

Shot render(const std::string& scene, bool viaSdl) {
  testing_support::TempDir data;
  const auto file = data.path / "shot.png";
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EXCAVATOR_CONTENT_VIA_SDL=") +
                          (viaSdl ? "1 " : "0 ") + EXCAVATOR_EXE + " --scene " + scene +
                          " --frames 30 --fixed-dt 0.0166667 --seed 3 --data-dir " + data.path.string() + " --screenshot " +
                          file.string() + "@25 2>&1";
  Shot s;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return s;
  std::array<char, 4096> buf;
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) s.output.append(buf.data(), n);
  int status = pclose(p);
  s.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (auto bytes = engine::Files::readText(file)) s.png = std::move(*bytes);
  return s;
}

struct Difference {
  long pixels = -1;  // that differ; -1 when the pictures are not of one size
  long total = 0;
};

Difference differingPixels(const std::string& a, const std::string& b) {
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0, n = 0;
  auto load = [&](const std::string& png, int& w, int& h) {
    return stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &w, &h, &n, 3);
  };
  stbi_uc* p = load(a, w1, h1);
  stbi_uc* q = load(b, w2, h2);
  Difference out;
  if (p && q && w1 == w2 && h1 == h2) {
    out = {0, long(w1) * h1};
    for (long i = 0; i < out.total; ++i)
      if (p[i * 3] != q[i * 3] || p[i * 3 + 1] != q[i * 3 + 1] || p[i * 3 + 2] != q[i * 3 + 2]) ++out.pixels;
  }
  stbi_image_free(p);
  stbi_image_free(q);
  return out;
}

TEST(PackageRead, RealScenesRenderTheSameThroughSdl) {
  for (const char* scene : {"MainMenu", "Gameplay", "Arena"}) {
    // Both at once: each run mostly waits for its frames.
    auto plain = std::async(std::launch::async, render, std::string(scene), false);
    Shot sdl = render(scene, true);
    Shot files = plain.get();
    ASSERT_EQ(files.code, 0) << scene << "\n" << files.output;
    ASSERT_EQ(sdl.code, 0) << scene << "\n" << sdl.output;
    if (files.output.find("cannot open a window") != std::string::npos) GTEST_SKIP() << "no offscreen GL here";
    EXPECT_NE(sdl.output.find("content read through SDL"), std::string::npos) << scene << ": the switch was not seen";
    ASSERT_FALSE(files.png.empty()) << scene << ": no screenshot\n" << files.output;
    const Difference d = differingPixels(files.png, sdl.png);
    ASSERT_GE(d.pixels, 0) << scene << ": the SDL run wrote no picture of the same size\n" << sdl.output;
    EXPECT_EQ(d.pixels, 0) << scene << ": " << d.pixels << " pixels differ when content is read through SDL\n"
                                       << sdl.output;
  }
}

}  // namespace
