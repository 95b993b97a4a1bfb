// Clips loaded by path through Resources: sheet and numbered-picture layouts,
// their length and frame lookup, and clear errors (never a crash) for clips
// that are missing or malformed.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoFixture.h"

using namespace engine;
using video_test::frameOfRed;
using video_test::VideoWorld;

namespace {

// The frame whose colour sits at the centre of frame i's pixels.
int frameShownBy(const VideoClip& clip, int i) {
  Image px = clip.framePixels(i);
  EXPECT_EQ(px.width, clip.frameWidth());
  EXPECT_EQ(px.height, clip.frameHeight());
  if (px.empty()) return -1;
  // Every pixel of the frame, corners included, belongs to that frame.
  int corner = frameOfRed(px.pixel(px.width - 1, px.height - 1).r);
  EXPECT_EQ(frameOfRed(px.pixel(0, 0).r), corner) << "frame " << i << " straddles two cells";
  return frameOfRed(px.pixel(px.width / 2, px.height / 2).r);
}

TEST(VideoClip, SheetAndNumberedClipsKnowTheirLengthAndFrames) {
  VideoWorld v;
  v.writeEight();
  // Sheet with a partial last row, columns worked out from the sheet width.
  v.writeSheet("Wide.png", 5, 3, 8, 4);
  v.writeText("Wide.json", R"({"fps": 12.5, "frameCount": 5, "frameSize": [8, 4]})");
  // A clip whose sheet lives elsewhere.
  v.writeSheet("Sheets/Shared.png", 4, 2, 8, 4);
  v.writeText("Borrowed.json", R"({"fps": 2, "frameCount": 3, "frameSize": [8, 4], "atlas": "Videos/Sheets/Shared"})");
  // Numbered pictures.
  for (int i = 0; i < 4; ++i) v.writeFrame("Intro/f" + std::to_string(10 + i) + ".png", i, 6, 6);
  v.writeText("Intro.json", R"({"fps": 15, "frameCount": 4, "frames": "Videos/Intro/f", "digits": 2, "first": 10, "loop": true})");

  struct Case {
    const char* path;
    int frames;
    float fps;
    double length;
    int width, height;
    bool loop;
  };
  for (const Case& c : {Case{"Videos/Eight", 6, 8.f, 0.75, 8, 4, false}, Case{"Videos/Wide", 5, 12.5f, 0.4, 8, 4, false},
                        Case{"Videos/Borrowed", 3, 2.f, 1.5, 8, 4, false}, Case{"Videos/Intro", 4, 15.f, 4 / 15.0, 6, 6, true}}) {
    SCOPED_TRACE(c.path);
    auto clip = Resources::load<VideoClip>(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), c.frames);
    EXPECT_FLOAT_EQ(clip->fps(), c.fps);
    EXPECT_NEAR(clip->length(), c.length, 1e-9);
    EXPECT_EQ(clip->frameWidth(), c.width);
    EXPECT_EQ(clip->frameHeight(), c.height);
    EXPECT_EQ(clip->loop(), c.loop);
    for (int i = 0; i < c.frames; ++i) EXPECT_EQ(frameShownBy(*clip, i), i) << "frame " << i;
    EXPECT_EQ(clip->frame(c.frames), nullptr);
    EXPECT_EQ(clip->frame(-1), nullptr);
  }
}

TEST(VideoClip, FrameAtFollowsTheRateAndClampsToTheClip) {
  VideoWorld v;
  v.writeEight();
  auto clip = Resources::load<VideoClip>("Videos/Eight");
  ASSERT_NE(clip, nullptr);
  struct Case {
    double t;
    int frame;
  };
  for (Case c : {Case{-1.0, 0}, Case{0.0, 0}, Case{0.1249, 0}, Case{0.125, 1}, Case{0.5, 4}, Case{0.7499, 5},
                 Case{0.75, 5}, Case{30.0, 5}})
    EXPECT_EQ(clip->frameAt(c.t), c.frame) << "t = " << c.t;
  // Time summed from many small steps still lands on the frame it reaches.
  double t = 0;
  for (int i = 0; i < 3; ++i) t += 1.0 / 24.0;
  EXPECT_EQ(clip->frameAt(t), 1);
}

TEST(VideoClip, MissingAndMalformedClipsLogWhyAndLoadAsNothing) {
  VideoWorld v;
  v.writeSheet("Sheet.png", 4, 4, 8, 4);  // 32 x 4: four frames of 8 x 4
  for (int i = 0; i < 2; ++i) v.writeFrame("Mixed/" + std::to_string(i) + ".png", i, 8, 4 + i);
  v.writeFrame("Short/0.png", 0, 8, 4);
  struct Case {
    const char* name;
    const char* sidecar;  // null: no file at all
    const char* why;      // expected in the error line
  };
  const Case cases[] = {
      {"Absent", nullptr, "cannot play clip 'Videos/Absent'"},
      {"NotJson", "{\"fps\": 12, frameCount", "Videos/NotJson.json"},
      {"NotObject", "[1, 2]", "expected an object"},
      {"NoFps", R"({"frameCount": 4, "frameSize": [8, 4], "atlas": "Videos/Sheet"})", "\"fps\" is missing"},
      {"ZeroFps", R"({"fps": 0, "frameCount": 4, "frameSize": [8, 4], "atlas": "Videos/Sheet"})", "fps must be"},
      {"TextFps", R"({"fps": "12", "frameCount": 4, "frameSize": [8, 4], "atlas": "Videos/Sheet"})", "\"fps\" must be a number"},
      {"NoFrames", R"({"fps": 12, "frameCount": 0, "frameSize": [8, 4], "atlas": "Videos/Sheet"})", "frameCount must be"},
      {"HalfFrame", R"({"fps": 12, "frameCount": 2.5, "frameSize": [8, 4], "atlas": "Videos/Sheet"})", "frameCount must be"},
      {"NoSize", R"({"fps": 12, "frameCount": 4, "atlas": "Videos/Sheet"})", "needs \"frameSize\""},
      {"BadSize", R"({"fps": 12, "frameCount": 4, "frameSize": [8], "atlas": "Videos/Sheet"})", "\"frameSize\" must be"},
      {"TooMany", R"({"fps": 12, "frameCount": 5, "frameSize": [8, 4], "atlas": "Videos/Sheet"})", "need 8 px of sheet height"},
      {"TooWide", R"({"fps": 12, "frameCount": 2, "frameSize": [40, 4], "atlas": "Videos/Sheet"})", "holds 0 frames"},
      {"NoSheet", R"({"fps": 12, "frameCount": 4, "frameSize": [8, 4]})", "sprite sheet not found: Videos/NoSheet"},
      {"NoPicture", R"({"fps": 12, "frameCount": 2, "frames": "Videos/Short/", "digits": 1})", "frame picture not found: Videos/Short/1"},
      {"Mixed", R"({"fps": 12, "frameCount": 2, "frames": "Videos/Mixed/", "digits": 1})", "frame 1 is 8x5, frame 0 is 8x4"},
      {"BadLoop", R"({"fps": 12, "frameCount": 4, "frameSize": [8, 4], "atlas": "Videos/Sheet", "loop": 1})", "\"loop\" must be"},
  };
  for (const Case& c : cases)
    if (c.sidecar) v.writeText(std::string(c.name) + ".json", c.sidecar);

  // Each clip on a player in a running scene: nothing plays, the reason is
  // logged once (not every frame), and the frame loop carries on.
  std::string objects;
  for (const Case& c : cases) {
    if (!objects.empty()) objects += ",";
    objects += std::string(R"({"name": ")") + c.name + R"(", "components": [{"type": "VideoPlayer", "clip": "Videos/)" +
               c.name + R"("}]})";
  }
  Log::setQuiet(true);
  Log::Capture log;
  ASSERT_TRUE(v.load(R"({"name": "Broken", "objects": [)" + objects + "]}"));
  v.step(10);
  Log::setQuiet(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(log.contains(LogLevel::Error, c.why)) << "no error saying: " << c.why;
    auto* p = GameObject::find(c.name)->getComponent<VideoPlayer>();
    ASSERT_NE(p, nullptr);
    p->Play();
    v.step();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->frameCount(), 0);
    EXPECT_EQ(p->length(), 0.0);
    EXPECT_EQ(p->framesPresented(), 0);
    EXPECT_EQ(Resources::load<VideoClip>(std::string("Videos/") + c.name), nullptr);
  }
  size_t playerErrors = 0;
  for (const LogEntry& e : log.entries())
    if (e.level == LogLevel::Error && e.message.find("cannot play clip") != std::string::npos) ++playerErrors;
  EXPECT_EQ(playerErrors, std::size(cases)) << "one line per broken player, not one per frame";
}

}  // namespace
