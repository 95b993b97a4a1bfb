// The tutorial clips the asset generator draws, loaded the way the game
// loads them: each decodes to the frames its sidecar declares, every frame
// has a picture on it, the picture moves, and a player runs through it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = fs::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources";

// Spread of brightness over a frame: a flat or empty picture scores ~0.
double contrast(const Image& img) {
  double sum = 0, sum2 = 0;
  int n = img.width * img.height;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color c = img.pixel(x, y);
      double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
      sum += l;
      sum2 += l * l;
    }
  return sum2 / n - (sum / n) * (sum / n);
}

// Mean absolute channel difference between two frames, 0..1.
double difference(const Image& a, const Image& b) {
  double d = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
  return d / 255.0 / double(a.rgba.size());
}

class TutorialClips : public ::testing::TestWithParam<const char*> {};

TEST_P(TutorialClips, DecodeToTheirDeclaredFramesWithMovingPictures) {
  const std::string path = GetParam();
  std::ifstream in(kGenerated / (path + ".json"));
  ASSERT_TRUE(in) << path << ".json was not generated";
  auto sidecar = nlohmann::json::parse(in);

  World world(testing_support::testConfig());
  auto clip = Resources::load<VideoClip>(path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->frameCount(), sidecar["frameCount"].get<int>());
  EXPECT_FLOAT_EQ(clip->fps(), sidecar["fps"].get<float>());
  // Short clips at a phone-friendly size and rate.
  EXPECT_GE(clip->length(), 3.0);
  EXPECT_LE(clip->length(), 5.0);
  EXPECT_GE(clip->fps(), 12.f);
  EXPECT_LE(clip->fps(), 15.f);
  EXPECT_EQ(clip->frameWidth(), 256);
  EXPECT_EQ(clip->frameHeight(), 144);

  Image previous;
  int still = 0;
  for (int i = 0; i < clip->frameCount(); ++i) {
    Image frame = clip->framePixels(i);
    ASSERT_EQ(frame.width, 256);
    EXPECT_GT(contrast(frame), 2e-3) << path << " frame " << i << " is blank";
    if (i > 0 && difference(frame, previous) < 1e-3) ++still;
    previous = std::move(frame);
  }
  // A held pose here and there is fine; a slide show is not.
  EXPECT_LE(still, clip->frameCount() / 10) << path << " barely moves";
  EXPECT_GT(difference(clip->framePixels(0), clip->framePixels(clip->frameCount() / 2)), 0.01) << path;
}

TEST_P(TutorialClips, PlayEveryFrameOnceInTheirLengthWhileTheGameIsPaused) {
  World world(testing_support::testConfig());
  ASSERT_TRUE(world.loadSceneFromString(std::string(R"({"name": "Tutorial", "objects": [
    {"name": "Player", "components": [{"type": "VideoPlayer", "clip": ")") + GetParam() + R"("}]}]})"));
  auto* player = GameObject::find("Player")->getComponent<VideoPlayer>();
  int ends = 0;
  player->loopPointReached.addListener([&] { ++ends; });
  Time::setTimeScale(0);
  // 60 fps frames through the clip's length and a second more.
  int frames = int(std::ceil(player->length() * 60)) + 60;
  testing_support::stepFrames(world, frames);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(player->frame(), player->frameCount() - 1);
  EXPECT_EQ(player->framesPresented(), player->frameCount());
}

INSTANTIATE_TEST_SUITE_P(Generated, TutorialClips,
                         ::testing::Values("Videos/TutorialSteer", "Videos/TutorialFlag", "Videos/TutorialTrail"),
                         [](const auto& info) { return std::string(info.param).substr(std::string("Videos/").size()); });

}  // namespace
