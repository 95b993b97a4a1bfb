// Each mission of the real gameplay scene played headless from its objective
// panel to the level-complete screen by a player's input script
// (tests/scenarios/missions/missionN.json), through the HUD only; afterwards
// the save holds the unlock, the stars and the best time. Once the first
// frame has run, no content file is read: what the mission spawns (rocks,
// logs, bystanders, the end screen's sounds) was made resident with the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "GameTypes.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/FrameMarks.h"
#include "engine/Prefs.h"
#include "engine/ui/InputScript.h"
#include "missions/GameManager.h"
#include "missions/LevelsController.h"
#include "missions/PlayerManager.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

fs::path scriptsDir() { return fs::path(EXCAVATOR_SOURCE_DIR) / "tests/scenarios/missions"; }

// The missions that have a script, in order.
std::vector<int> scriptedMissions() {
  std::vector<int> out;
  std::regex name("mission([0-9]+)\\.json");
  std::error_code ec;
  for (auto& e : fs::directory_iterator(scriptsDir(), ec)) {
    std::smatch m;
    std::string f = e.path().filename().string();
    if (std::regex_match(f, m, name)) out.push_back(std::stoi(m[1]));
  }
  std::sort(out.begin(), out.end());
  return out;
}

class MissionPlaythrough : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override { world.reset(); }
  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

TEST_P(MissionPlaythrough, PlayedToTheEndScreen) {
  int n = GetParam();
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
  auto cfg = testing_support::testConfig(data.path);
  cfg.options["level"] = {std::to_string(n)};
  cfg.options["seed"] = {"7"};
  world = std::make_unique<World>(cfg);
  ASSERT_TRUE(world->loadSceneNow("Gameplay"));
  auto file = "mission" + std::to_string(n) + ".json";
  auto text = Files::readText(scriptsDir() / file);
  ASSERT_TRUE(text) << file;
  auto* player = world->system<ui::ScriptPlayer>();
  ASSERT_TRUE(player->load(*text, file));
  auto* levels = game::LevelsController::instance(*world);
  ASSERT_NE(levels, nullptr);
  float budget = levels->budgetOf(n);
  auto contentReads = [] { return ContentFiles::counts().fileReads + ContentFiles::counts().sdlReads; };
  world->step(1.0 / 60.0);
  long readsAfterFirstFrame = contentReads();
  std::string readsInPlay;
  auto step = [&] {
    world->step(1.0 / 60.0);
    FrameMarkSet marks = FrameMarks::take();
    if (marks.count(FrameMarkKind::ContentRead) && readsInPlay.size() < 2000)
      readsInPlay += "\n  frame " + std::to_string(Time::frameCount()) + ": " + marks.describe();
  };
  FrameMarks::take();
  // The clock stands while the objective panel is up; give the run its budget and a margin.
  for (int i = 0; i < 60 * int(budget + 120) && player->running() && !levels->m_level.areAllTasksComplete(); ++i) step();
  if (!levels->m_level.areAllTasksComplete()) {
    auto* gm = game::GameManager::instance(*world);
    auto* m = gm && gm->playerManagerScript ? gm->playerManagerScript->m_player.get() : nullptr;
    Vec3 p = m ? m->transform().position() : Vec3(0);
    FAIL() << "mission " << n << " stopped at task " << levels->m_level.currentTaskNo << " with the machine at " << p.x << ", "
           << p.y << ", " << p.z;
  }
  EXPECT_EQ(player->failures(), 0);
  step();
  EXPECT_EQ(contentReads(), readsAfterFirstFrame) << "content read in play:" << readsInPlay;

  EXPECT_EQ(Prefs::getInt("LevelsUnlocked", 0), n <= 9 ? n + 1 : 0);
  int stars = Prefs::getInt("StarLevel" + std::to_string(n), -1);
  EXPECT_GE(stars, 1) << "a beginner's pace still earns a star";
  EXPECT_LE(stars, 3);
  EXPECT_GT(Prefs::getInt("BestTimeValue" + std::to_string(n), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripted, MissionPlaythrough, ::testing::ValuesIn(scriptedMissions()),
                         [](const auto& info) { return "Mission" + std::to_string(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlaythrough);

}  // namespace
