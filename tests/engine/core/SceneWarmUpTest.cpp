// Scene warm-up: what a scene's objects and prefabs name is made resident
// when the scene loads, so spawning from it later reads no content file.
#include <gtest/gtest.h>

#include <fstream>

#include "Recorder.h"
#include "engine/ContentFiles.h"
#include "engine/Engine.h"
#include "engine/FrameMarks.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

long contentReads() {
  auto c = ContentFiles::counts();
  return c.fileReads + c.sdlReads;
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A mono 16-bit PCM sound of `frames` silent frames.
std::string silentWav(uint32_t frames) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string data(frames * 2, '\0');
  return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) +
         u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// Content with a spawnable prefab (its model, the model's material, the
// material's texture), a sound named only by a string field, a texture
// nothing names, and a broken JSON file under a resource folder.
class WarmUp : public ::testing::Test {
 protected:
  void SetUp() override {
    core_test::registerRecorder();
    auto res = content.path / "resources";
    writeFile(res / "Prefabs/Spark.json",
              R"({"name": "Spark", "components": [{"type": "MeshFilter", "model": "Models/Ball"}, {"type": "MeshRenderer"},
                    {"type": "Recorder", "label": "Materials/Tint"}]})");
    writeFile(res / "Models/Ball.json",
              R"({"parts": [{"name": "Core", "mesh": "Sphere", "params": {"radius": 0.5}, "material": "Materials/Glow"}]})");
    writeFile(res / "Materials/Glow.json", R"({"shader": "Lit", "properties": {"_MainTex": {"texture": "Textures/Glow"}}})");
    writeFile(res / "Materials/Tint.json", R"({"shader": "Unlit", "properties": {"_Color": [1, 0, 0]}})");
    writeFile(res / "Sounds/Ding.wav", silentWav(400));
    writeFile(res / "Broken/Half.json", R"({"components": [)");
    ASSERT_TRUE(Image(4, 4, Color(1, 0.5f, 0, 1)).savePng(res / "Textures/Glow.png"));
    ASSERT_TRUE(Image(4, 4).savePng(res / "Textures/Unused.png"));
  }
  testing_support::TempDir content;
};

TEST_F(WarmUp, WhatASceneCanSpawnIsResidentAfterItsLoad) {
  World world(testing_support::testConfig({}, content.path));
  // Paths in any string field count; object paths, names and a broken file
  // under a resource folder are passed over. A material the scene names itself
  // is left to its first draw, but one a prefab names too is still warmed.
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Painted", "components": [{"type": "Recorder", "label": "Materials/Tint"}]},
    {"name": "Spawner", "components": [{"type": "Recorder", "label": "Prefabs/Spark"}]},
    {"name": "Bell", "components": [{"type": "Recorder", "label": "Sounds/Ding"}]},
    {"name": "Odd", "components": [{"type": "Recorder", "label": "Broken/Half"}]},
    {"name": "Other", "components": [{"type": "Recorder", "label": "Spawner/Child"}]}]})"));
  world.step(1.0 / 60.0);
  long before = contentReads();
  FrameMarks::take();

  auto prefab = Resources::load<Prefab>("Prefabs/Spark");
  ASSERT_TRUE(prefab);
  GameObject* spark = prefab->instantiate();
  ASSERT_NE(spark, nullptr);
  world.step(1.0 / 60.0);
  EXPECT_TRUE(Resources::load<Model>("Models/Ball"));
  EXPECT_TRUE(Resources::load<Material>("Materials/Glow"));
  EXPECT_TRUE(Resources::load<Material>("Materials/Tint"));
  auto tex = Resources::load<Texture>("Textures/Glow");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 4);
  auto ding = Resources::load<AudioClip>("Sounds/Ding");
  ASSERT_TRUE(ding);
  EXPECT_EQ(ding->frames(), 400);
  EXPECT_EQ(contentReads(), before) << FrameMarks::take().describe();

  // Only what the scene names: anything else is still read when asked for.
  EXPECT_TRUE(Resources::load<Texture>("Textures/Unused"));
  EXPECT_EQ(contentReads(), before + 1);
}

TEST_F(WarmUp, MarksNameWhatAFrameRead) {
  World world(testing_support::testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "Empty"}]})", "Tiny"));
  FrameMarkSet load = FrameMarks::take();
  EXPECT_EQ(load.count(FrameMarkKind::SceneLoad), 1);
  world.step(1.0 / 60.0);
  FrameMarks::take();
  ASSERT_TRUE(Resources::load<Texture>("Textures/Unused"));
  FrameMarkSet frame = FrameMarks::take();
  EXPECT_EQ(frame.count(FrameMarkKind::AssetLoad), 1);
  EXPECT_EQ(frame.count(FrameMarkKind::ContentRead), 1);
  EXPECT_NE(frame.describe().find("Textures/Unused"), std::string::npos) << frame.describe();
  EXPECT_TRUE(FrameMarks::take().empty()) << "a take clears the marks";
}

}  // namespace
