// The game's sound as a player hears it: the real executable, in a window
// drawn offscreen, mixed by OpenAL Soft into a wave file instead of a sound
// card. The capture runs in real time, so each run is a few seconds.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;

struct Capture {
  int rate = 0;
  std::vector<float> left;  // the left channel; the right mixes the same sources
  bool ok = false;
  std::string log;

  double seconds() const { return rate ? double(left.size()) / rate : 0; }
  // The quietest and the loudest half second from `from` to `to` seconds.
  std::pair<double, double> windowRange(double from, double to) const {
    double lo = 1e9, hi = 0;
    for (double t = from; t + 0.5 <= to; t += 0.1) {
      double r = rms(t, t + 0.5);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    return {lo, hi};
  }
  // When the first sound is heard, in seconds (the end when never).
  double firstSound() const {
    for (size_t i = 0; i < left.size(); ++i)
      if (std::abs(left[i]) > 1e-4f) return double(i) / rate;
    return seconds();
  }
  float peak(double from = 0, double to = 1e9) const {
    float p = 0;
    for (size_t i = index(from); i < index(to); ++i) p = std::max(p, std::abs(left[i]));
    return p;
  }
  double rms(double from, double to) const {
    double s = 0;
    size_t a = index(from), b = index(to);
    for (size_t i = a; i < b; ++i) s += double(left[i]) * left[i];
    return b > a ? std::sqrt(s / double(b - a)) : 0;
  }
  // Clicks, found two ways. A step from one sample to the next that stands
  // far above every step within 5 ms around it: noise and bright sounds make
  // large steps all the time, a cut or a start away from zero makes one
  // alone. And any sizeable step into or out of silence: a voice cut dead.
  std::vector<std::pair<double, float>> clicks() const {
    std::vector<float> d(left.size(), 0.f);
    for (size_t i = 1; i < left.size(); ++i) d[i] = std::abs(left[i] - left[i - 1]);
    const size_t w = size_t(rate / 200);
    auto largest = [&](const std::vector<float>& v, size_t from, size_t to, size_t skipA, size_t skipB) {
      float m = 0;
      for (size_t k = from; k < std::min(to, v.size()); ++k)
        if (k < skipA || k > skipB) m = std::max(m, v[k]);
      return m;
    };
    std::vector<float> level(left.size());
    for (size_t i = 0; i < left.size(); ++i) level[i] = std::abs(left[i]);
    std::vector<std::pair<double, float>> out;
    // Only steps with a whole window on both sides are judged: the file's
    // last few milliseconds may end mid-sound when the recording stops.
    for (size_t i = w + 1; i + w + 1 < d.size(); ++i) {
      if (d[i] < 0.01f) continue;
      size_t lo = i > w ? i - w : 0;
      float around = largest(d, lo, i + w, i - 1, i + 1);
      bool silentBefore = largest(level, lo, i - 1, 1, 0) < 1e-4f;
      bool silentAfter = largest(level, i + 1, i + 1 + w, 1, 0) < 1e-4f;
      if (d[i] > 3.f * around || silentBefore || silentAfter) out.push_back({double(i) / rate, d[i]});
    }
    return out;
  }

 private:
  size_t index(double t) const { return std::min(left.size(), size_t(std::max(0.0, t) * rate)); }
};

float dbfs(double v) { return v > 0 ? float(20 * std::log10(v)) : -999.f; }

// Reads a wave file of 32-bit float frames (OpenAL Soft's float output).
bool readFloatWave(const fs::path& file, Capture& c) {
  std::ifstream in(file, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
  auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
  int channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t n = u32(at + 4);
    if (b.compare(at, 4, "fmt ") == 0 && at + 24 <= b.size()) {
      channels = u16(at + 10);
      c.rate = int(u32(at + 12));
      bits = u16(at + 22);
    } else if (b.compare(at, 4, "data") == 0) {
      if (channels < 1 || bits != 32 || c.rate <= 0) return false;
      size_t frames = std::min<size_t>(n, b.size() - at - 8) / (4 * size_t(channels));
      c.left.resize(frames);
      for (size_t f = 0; f < frames; ++f) std::memcpy(&c.left[f], b.data() + at + 8 + f * 4 * size_t(channels), 4);
      return true;
    }
    at += 8 + n + (n & 1);
  }
  return false;
}

// Runs the game for `seconds` with the given arguments, saved settings and
// input script, and returns what it played.
Capture capture(const std::string& args, const std::string& script, double seconds, bool soundOff = false) {
  testing_support::TempDir dir;
  fs::path data = dir.path / "data", wav = dir.path / "out.wav", conf = dir.path / "alsoft.conf";
  fs::create_directories(data);
  if (soundOff)
    std::ofstream(data / "prefs.json") << R"({"int": {"isSoundOff": 1, "isMusicOff": 1}, "float": {}, "string": {}})";
  std::ofstream(conf) << "[general]\ndrivers = wave\nsample-type = float32\nfrequency = 44100\nchannels = stereo\n"
                         "[wave]\nfile = "
                      << wav.string() << "\n";
  std::string cmd = "ALSOFT_CONF=" + conf.string() + " SDL_VIDEODRIVER=offscreen " + EXCAVATOR_EXE + " --data-dir " +
                    data.string() + " --seconds " + std::to_string(seconds) + " " + args;
  if (!script.empty()) cmd += " --play " + (fs::path(EXCAVATOR_SOURCE_DIR) / "tests/app/scripts" / script).string();
  cmd += " 2>&1";
  Capture c;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return c;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) c.log.append(buf, n);
  int status = pclose(p);
  c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readFloatWave(wav, c);
  return c;
}

#define CAPTURED(c)                                                                      \
  do {                                                                                   \
    if (!(c).ok && (c).log.find("no audio device") != std::string::npos)                 \
      GTEST_SKIP() << "this OpenAL has no wave-file output";                             \
    ASSERT_TRUE((c).ok) << (c).log;                                                      \
    ASSERT_GT((c).seconds(), 1.0) << (c).log;                                            \
  } while (0)

std::string describe(const std::vector<std::pair<double, float>>& clicks) {
  std::string s;
  for (auto& [t, d] : clicks) s += " " + std::to_string(t) + " s (" + std::to_string(dbfs(d)) + " dBFS)";
  return s;
}

// The scripts end the run themselves; the seconds given only bound it.
constexpr double kBound = 30;

TEST(SoundCapture, AMissionPlaysMusicEngineCraneAndClicksWithoutAPopOrClipping) {
  Capture c = capture("--scene Gameplay --level 1", "sound_mission.json", kBound);
  CAPTURED(c);
  EXPECT_TRUE(c.clicks().empty()) << "pops at" << describe(c.clicks());
  EXPECT_LT(c.peak(), 0.9f) << "near full scale";
  // From the first sound to the end the music never stops, not even in the
  // pause; over it the engine, the crane and the clicks come and go.
  auto [quietest, loudest] = c.windowRange(c.firstSound(), c.seconds() - 0.2);
  EXPECT_GT(dbfs(quietest), -50.f) << "a silent half second: no music under the mission";
  EXPECT_GT(dbfs(loudest), dbfs(quietest) + 3.f) << "the machine is not heard over the music";
}

TEST(SoundCapture, WithSoundAndMusicOffTheMenuAndAMissionAreSilentFromTheFirstSample) {
  // The settings are on the buses before the menu's music starts.
  Capture menu = capture("--scene VXMainMenu", "", 1.5, true);
  CAPTURED(menu);
  EXPECT_LT(dbfs(menu.peak()), -80.f);
  Capture mission = capture("--scene Gameplay --level 1", "sound_mission.json", kBound, true);
  CAPTURED(mission);
  EXPECT_LT(dbfs(mission.peak()), -80.f);
}

TEST(SoundCapture, AnArenaRideSoundsWithoutAPopOrClipping) {
  Capture on = capture("--scene Arena", "sound_arena.json", kBound);
  CAPTURED(on);
  EXPECT_TRUE(on.clicks().empty()) << "pops at" << describe(on.clicks());
  EXPECT_LT(on.peak(), 0.9f);
  EXPECT_GT(dbfs(on.windowRange(0, on.seconds()).second), -40.f) << "the bike's engine is not heard";
}

TEST(SoundCapture, AnArenaRideIsSilentWithTheSettingsOff) {
  Capture off = capture("--scene Arena", "sound_arena.json", kBound, true);
  CAPTURED(off);
  EXPECT_LT(dbfs(off.peak()), -80.f) << "effects off must silence every bike too";
}

TEST(SoundCapture, TheMenuMusicFadesOutWithoutAClickWhenAMissionStarts) {
  Capture c = capture("--scene VXMainMenu", "sound_menu_to_loading.json", kBound);
  CAPTURED(c);
  EXPECT_GT(dbfs(c.windowRange(0, c.seconds()).second), -50.f) << "no menu music";
  EXPECT_LT(dbfs(c.peak(c.seconds() - 0.3, c.seconds())), -80.f) << "the loading screen is silent";
  EXPECT_TRUE(c.clicks().empty()) << "pops at" << describe(c.clicks());
}

}  // namespace
