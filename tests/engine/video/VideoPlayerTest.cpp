// The video player in a real scene stepped headless frame by frame: which
// frame an Image shows at a time, the end of a clip (hold or loop, one event
// per end), Stop/Pause/Play, playing through a paused game, clip changes and
// the material target.
#include <gtest/gtest.h>

#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoFixture.h"

using namespace engine;
using video_test::frameOfRed;
using video_test::VideoWorld;

namespace {

// Counts the ends a scene event delivers.
class ClipEnds : public Behaviour {
 public:
  int ends = 0;
  void Ended() { ++ends; }
};

void registerTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerType<ClipEnds>("ClipEnds").method("Ended", &ClipEnds::Ended);
}

// A tutorial-like screen: a canvas image with a player that waits to be
// told to play, wired to a listener for its ends.
std::string screen(const std::string& clip, const std::string& extra = "") {
  return R"({"name": "Clips", "objects": [
    {"name": "Listener", "components": [{"type": "ClipEnds"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
      {"name": "Screen", "components": [
        {"type": "RectTransform", "sizeDelta": [512, 288]},
        {"type": "Image"},
        {"type": "VideoPlayer", "clip": ")" +
         clip + R"(", "playOnAwake": false)" + extra + R"(,
         "loopPointReached": [{"target": "Listener", "type": "ClipEnds", "method": "Ended"}]}]}]}]})";
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    v.writeEight();
    v.writeEight("EightLoop", true);
    v.writeThree();
  }
  void open(const std::string& clip = "Videos/Eight", const std::string& extra = "") {
    ASSERT_TRUE(v.load(screen(clip, extra)));
    player = GameObject::find("Canvas/Screen")->getComponent<VideoPlayer>();
    image = GameObject::find("Canvas/Screen")->getComponent<ui::Image>();
    ends = GameObject::find("Listener")->getComponent<ClipEnds>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(image, nullptr);
  }
  // The frame the Image shows, read from its sprite's pixels.
  int shown() const {
    auto s = image->currentSprite();
    if (!s || !s->texture) return -1;
    return frameOfRed(s->texture->pixel(int(s->rect.x + s->rect.z / 2), int(s->rect.y + s->rect.w / 2)).r);
  }

  VideoWorld v;
  VideoPlayer* player = nullptr;
  ui::Image* image = nullptr;
  ClipEnds* ends = nullptr;
};

TEST_F(VideoPlayerTest, ShowsTheFrameForTheTimeAndHoldsTheLastOneAtTheEnd) {
  open();
  v.step(3);
  EXPECT_FALSE(player->isPlaying()) << "playOnAwake is off";
  EXPECT_NEAR(player->length(), 0.75, 1e-9);
  EXPECT_EQ(player->frameCount(), 6);
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(shown(), 0) << "the first frame goes up at once";
  // Steps of 1/16 s at 8 fps: frame k from step 2k.
  for (int step = 1; step <= 11; ++step) {
    v.step();
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_DOUBLE_EQ(player->time(), step / 16.0);
    EXPECT_EQ(player->frame(), step / 2);
    EXPECT_EQ(shown(), step / 2);
    EXPECT_TRUE(player->isPlaying());
  }
  EXPECT_EQ(ends->ends, 0);
  v.step();  // 0.75 s: the end
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends->ends, 1);
  EXPECT_EQ(player->frame(), 5);
  EXPECT_EQ(shown(), 5) << "a finished clip holds its last frame";
  v.step(20);
  EXPECT_EQ(ends->ends, 1) << "raised once per end";
  EXPECT_EQ(player->framesPresented(), 6) << "each frame went up once";
  // Playing again starts over.
  player->Play();
  v.step(2);
  EXPECT_EQ(shown(), 1);
  v.step(10);
  EXPECT_EQ(ends->ends, 2);
}

TEST_F(VideoPlayerTest, LoopsOncePerPassWhetherThePlayerOrTheClipAsks) {
  struct Case {
    const char* what;
    const char* clip;
    std::string extra;
  };
  for (const Case& c : {Case{"isLooping on the player", "Videos/Eight", R"(, "isLooping": true)"},
                        Case{"clip marked loop", "Videos/EightLoop", ""}}) {
    SCOPED_TRACE(c.what);
    open(c.clip, c.extra);
    EXPECT_TRUE(player->looping());
    player->Play();
    v.step(12);  // exactly one pass
    EXPECT_EQ(ends->ends, 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
    EXPECT_EQ(shown(), 0);
    v.step(5);
    EXPECT_EQ(shown(), 2);
    EXPECT_NEAR(player->time(), 5 / 16.0, 1e-9);
    v.step(12 * 3 - 5);
    EXPECT_EQ(ends->ends, 4) << "one event per pass";
    EXPECT_EQ(shown(), 0);
  }
}

TEST_F(VideoPlayerTest, StopRewindsAndPauseHolds) {
  open();
  player->Play();
  v.step(7);
  EXPECT_EQ(shown(), 3);
  player->Pause();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPaused());
  v.step(10);
  EXPECT_EQ(shown(), 3) << "paused holds its frame";
  EXPECT_DOUBLE_EQ(player->time(), 7 / 16.0);
  player->Play();
  v.step(1);
  EXPECT_EQ(shown(), 4) << "play resumes where it paused";
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(player->isPaused());
  EXPECT_EQ(player->time(), 0.0);
  EXPECT_EQ(player->frame(), 0);
  EXPECT_EQ(shown(), 0) << "stop shows the first frame";
  v.step(5);
  EXPECT_EQ(shown(), 0);
  player->Play();
  v.step(2);
  EXPECT_EQ(shown(), 1) << "play after stop starts from the top";
  EXPECT_EQ(ends->ends, 0) << "stopping is not an end";
  // Seeking, by time and by frame, shows the frame at once.
  player->setFrame(4);
  EXPECT_EQ(shown(), 4);
  player->setTime(0.3);
  EXPECT_EQ(shown(), 2);
}

TEST_F(VideoPlayerTest, UnscaledPlayersRunThroughAPausedGameAndGameTimePlayersDoNot) {
  ASSERT_TRUE(v.load(R"({"name": "Paused", "objects": [
    {"name": "Real", "components": [{"type": "VideoPlayer", "clip": "Videos/Eight"}]},
    {"name": "Game", "components": [{"type": "VideoPlayer", "clip": "Videos/Eight", "unscaledTime": false}]},
    {"name": "Fast", "components": [{"type": "VideoPlayer", "clip": "Videos/Eight", "playbackSpeed": 2}]}]})"));
  auto* real = GameObject::find("Real")->getComponent<VideoPlayer>();
  auto* game = GameObject::find("Game")->getComponent<VideoPlayer>();
  auto* fast = GameObject::find("Fast")->getComponent<VideoPlayer>();
  EXPECT_TRUE(real->isPlaying()) << "playOnAwake";
  EXPECT_TRUE(game->isPlaying());
  Time::setTimeScale(0);
  v.step(4);
  EXPECT_EQ(real->frame(), 2) << "plays on while the game is paused";
  EXPECT_EQ(fast->frame(), 4);
  EXPECT_EQ(game->frame(), 0) << "game time stands still";
  EXPECT_TRUE(game->isPlaying());
  Time::setTimeScale(0.5f);
  v.step(4);
  EXPECT_EQ(real->frame(), 4);
  EXPECT_EQ(game->frame(), 1);
  Time::setTimeScale(1);
  // Real time that jumps (the app back from the background) does not skip
  // the clip to its end in one frame.
  real->Stop();
  real->Play();
  v.step();
  v.world->step(30.0);
  EXPECT_TRUE(real->isPlaying());
  EXPECT_NEAR(real->time(), 1 / 16.0 + Time::maximumDeltaTime(), 1e-6);
}

TEST_F(VideoPlayerTest, TheTutorialSequencePlaysTwoClipsOneAfterTheOther) {
  // Like the arena's video tutorial: stop, then play the first clip; after it
  // ends (plus a pause) switch to the second and play it. The game behind it
  // is paused the whole time.
  open();
  Time::setTimeScale(0);
  auto first = Resources::load<VideoClip>("Videos/Eight");
  auto second = Resources::load<VideoClip>("Videos/Three");
  ASSERT_TRUE(first && second);
  player->Stop();
  player->setClip(first);
  player->Play();
  v.step(12);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(ends->ends, 1);
  EXPECT_EQ(shown(), 5);
  player->setClip(second);
  EXPECT_EQ(player->frame(), 0);
  EXPECT_EQ(shown(), 0) << "a new clip shows its first frame";
  EXPECT_NEAR(player->length(), 0.75, 1e-9);
  EXPECT_EQ(player->frameCount(), 3);
  player->Play();
  v.step(4);  // 4 fps: one frame per 4 steps
  EXPECT_EQ(shown(), 1);
  // Switching clip while playing carries on playing the new one from its start.
  player->setClipPath("Videos/Eight");
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->time(), 0.0);
  v.step(2);
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(player->frameCount(), 6);
  Time::setTimeScale(1);
}

TEST_F(VideoPlayerTest, ShowingAPanelPlaysOnAwakeAndHidingItStops) {
  ASSERT_TRUE(v.load(R"({"name": "Panel", "objects": [
    {"name": "Panel", "children": [{"name": "Clip", "components": [{"type": "VideoPlayer", "clip": "Videos/Eight"}]}]}]})"));
  GameObject* panel = GameObject::find("Panel");
  auto* player = GameObject::find("Panel/Clip")->getComponent<VideoPlayer>();
  EXPECT_TRUE(player->isPlaying());
  v.step(5);
  EXPECT_EQ(player->frame(), 2);
  panel->setActive(false);
  EXPECT_FALSE(player->isPlaying());
  v.step(20);
  panel->setActive(true);
  EXPECT_TRUE(player->isPlaying()) << "shown again: plays from the start";
  EXPECT_EQ(player->frame(), 0);
  v.step(2);
  EXPECT_EQ(player->frame(), 1);
  player->setEnabled(false);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, ShowsFramesOnATargetImageAndOnAMaterial) {
  ASSERT_TRUE(v.load(R"({"name": "Targets", "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Poster", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Monitor", "components": [{"type": "MeshRenderer"}]},
    {"name": "Player", "components": [{"type": "VideoPlayer", "clip": "Videos/Eight", "playOnAwake": false,
      "targetImage": "Canvas/Poster", "targetRenderer": "Monitor"}]}]})"));
  auto* player = GameObject::find("Player")->getComponent<VideoPlayer>();
  auto* poster = GameObject::find("Canvas/Poster")->getComponent<ui::Image>();
  auto* monitor = GameObject::find("Monitor")->getComponent<MeshRenderer>();
  player->Play();
  v.step(10);  // frame 5: the second row, second column of the 4-column sheet
  ASSERT_NE(poster->currentSprite(), nullptr);
  EXPECT_EQ(poster->currentSprite(), player->currentClip()->frame(5));
  auto m = monitor->sharedMaterial();
  ASSERT_NE(m, nullptr);
  auto tex = m->getTexture("_MainTex");
  ASSERT_NE(tex, nullptr);
  // The texture's window onto the sheet (32 x 8) picks out that cell.
  Vec2 scale = m->getTextureScale("_MainTex"), offset = m->getTextureOffset("_MainTex");
  Vec2 centre = offset + scale * 0.5f;
  int x = int(centre.x * float(tex->width())), y = int(centre.y * float(tex->height()));
  EXPECT_EQ(frameOfRed(tex->pixel(x, y).r), 5);
  EXPECT_NEAR(scale.x * float(tex->width()), 7.f, 1e-4f) << "one frame wide (inset half a pixel each side)";
}

}  // namespace
