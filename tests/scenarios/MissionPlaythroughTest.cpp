// Each mission of the real gameplay scene played headless from its objective
// panel to the level-complete screen by a player's input script
// (tests/scenarios/missions/missionN.json), through the HUD only; afterwards
// the save holds the unlock, the stars and the best time. Each script plays
// at 30, 50, 60 and 100 frames a second: a phone's frame rate must not
// change what the same inputs do. Once the first frame has run, no content
// file is read: what the mission spawns (rocks, logs, bystanders, the end
// screen's sounds) was made resident with the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>

#include "GameTypes.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/FrameMarks.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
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

// Every clip that sounded in the scene: the main clips playing and the
// one-shots started, by resource path.
void noteSounds(World& w, std::set<std::string>& heard) {
  std::vector<GameObject*> roots = w.activeScene().rootObjects();
  for (GameObject* kept : w.dontDestroyScene().rootObjects()) roots.push_back(kept);
  for (GameObject* root : roots)
    for (AudioSource* s : root->getComponentsInChildren<AudioSource>()) {
      if (s->audioState().playing && !s->mute && s->getClip()) heard.insert(s->getClip()->path);
      for (auto& o : s->audioState().oneShots)
        if (o.clip && !s->mute) heard.insert(o.clip->path);
    }
}

class MissionPlaythrough : public ::testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override { world.reset(); }
  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

TEST_P(MissionPlaythrough, PlayedToTheEndScreen) {
  auto [n, fps] = GetParam();
  const double dt = 1.0 / fps;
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
  world->step(dt);
  long readsAfterFirstFrame = contentReads();
  std::string readsInPlay;
  std::set<std::string> heard;
  auto step = [&] {
    world->step(dt);
    noteSounds(*world, heard);
    FrameMarkSet marks = FrameMarks::take();
    if (marks.count(FrameMarkKind::ContentRead) && readsInPlay.size() < 2000)
      readsInPlay += "\n  frame " + std::to_string(Time::frameCount()) + ": " + marks.describe();
  };
  FrameMarks::take();
  // While a load goes in, the truck stands still (it is held from the
  // bucket's first frame until its own task lets it go).
  GameObject* truck = GameObject::find("Machines/Dumper Truck");
  std::optional<Vec3> truckAtLoad;
  float truckDrift = 0;
  // The clock stands while the objective panel is up; give the run its budget and a margin.
  for (int i = 0; i < fps * int(budget + 120) && player->running() && !levels->m_level.areAllTasksComplete(); ++i) {
    step();
    const auto& lv = levels->m_level;
    bool scooping = lv.currentTaskNo >= 0 && lv.currentTaskNo < int(lv.m_Tasks.size()) &&
                    lv.m_Tasks[size_t(lv.currentTaskNo)] == game::Task::Scoop;
    if (scooping && truck && truck->activeInHierarchy()) {
      if (!truckAtLoad) truckAtLoad = truck->transform().position();
      truckDrift = std::max(truckDrift, glm::length(truck->transform().position() - *truckAtLoad));
    }
  }
  EXPECT_LT(truckDrift, 0.01f) << "the truck rolled while it was loaded";
  // A sawn tree stays in the world after its task, its upper trunk lying.
  if (auto* mission = GameObject::find("Game Manager/Levels/Level " + std::to_string(n)))
    mission->walk(false, [](const GameObject& g) {
      if (g.name() != "Upper Trunk") return true;
      EXPECT_LT(glm::dot(g.transform().up(), Vec3(0, 1, 0)), 0.5f) << "the trunk still stands";
      EXPECT_LT(g.transform().position().y, 1.2f);
      return true;
    });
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

  // What a player hears along the way: the music, the idling and revving
  // engine, a click on every button, the tool at work and what it breaks,
  // the chime of each task and the jingle at the end.
  const auto& tasks = levels->m_level.m_Tasks;
  auto has = [&](game::Task t) { return std::find(tasks.begin(), tasks.end(), t) != tasks.end(); };
  std::vector<std::string> expected = {"Sounds/Music/Menu", "Sounds/Excavator/EngineIdle", "Sounds/UI/Click",
                                       "Sounds/UI/LevelComplete"};
  if (std::count_if(tasks.begin(), tasks.end(), [](game::Task t) { return t != game::Task::none; }) > 1)
    expected.push_back("Sounds/UI/Achievement");
  if (has(game::Task::Scoop) || has(game::Task::Claw) || has(game::Task::Drilling) || has(game::Task::Cutter))
    expected.push_back("Sounds/Excavator/Hydraulics");
  if (has(game::Task::Drilling)) {
    expected.push_back("Sounds/Excavator/Drill");
    expected.push_back("Sounds/World/RockCrumble");
  }
  // (A tree's bar can fill before the trunk falls, so its fall is not asked for.)
  if (has(game::Task::Cutter)) expected.push_back("Sounds/Excavator/Chainsaw");
  for (const auto& clip : expected) EXPECT_TRUE(heard.count(clip)) << "mission " << n << " never played " << clip;
  auto* audio = AudioSystem::current();
  ASSERT_NE(audio, nullptr);
  auto* music = GameObject::find("Audio/Music")->getComponent<AudioSource>();
  EXPECT_EQ(music->bus, AudioBus::Music);
  EXPECT_TRUE(music->mute) << "the level-complete jingle silences the music";

  EXPECT_EQ(Prefs::getInt("LevelsUnlocked", 0), n <= 9 ? n + 1 : 0);
  int stars = Prefs::getInt("StarLevel" + std::to_string(n), -1);
  EXPECT_GE(stars, 1) << "a beginner's pace still earns a star";
  EXPECT_LE(stars, 3);
  EXPECT_GT(Prefs::getInt("BestTimeValue" + std::to_string(n), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Scripted, MissionPlaythrough,
                         ::testing::Combine(::testing::ValuesIn(scriptedMissions()), ::testing::Values(30, 50, 60, 100)),
                         [](const auto& info) {
                           return "Mission" + std::to_string(std::get<0>(info.param)) + "At" +
                                  std::to_string(std::get<1>(info.param)) + "Fps";
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MissionPlaythrough);

}  // namespace

// The drill and the saw work only at their target: parked away from the rock
// or the tree, the tool's button is not on screen, a finger where it would
// be and the T key do nothing, and the task stays where it is.
TEST_F(MissionPlaythrough, AToolAwayFromItsTargetDoesNothing) {
  struct Case {
    int level;
    const char* panel;
    const char* button;
  } cases[] = {{9, "Drilling", "Drill Button"}, {5, "Cutter", "Cut Button"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.level);
    Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
    auto cfg = testing_support::testConfig(data.path);
    cfg.options["level"] = {std::to_string(c.level)};
    world = std::make_unique<World>(cfg);
    ASSERT_TRUE(world->loadSceneNow("Gameplay"));
    std::string ok = "Canvas/Objective/Level " + std::to_string(c.level) + "/OK";
    std::string button = std::string("Canvas/HUD/Crane/") + c.panel + "/" + c.button;
    // The button's place on screen, in script pixels (the crane panel is laid out
    // the same with the button shown or not).
    auto* player = world->system<ui::ScriptPlayer>();
    Log::setQuiet(true);
    ASSERT_TRUE(player->load(R"([{"waitFor": ")" + ok + R"("}, {"wait": 2}, {"tap": ")" + ok + R"("}, {"wait": 10},
      {"tap": "Canvas/HUD/Switch Bar/Crane Off"}, {"wait": 10},
      {"hold": ")" + button + R"(", "seconds": 5},
      {"key": "T"}, {"waitSeconds": 6}])",
                             "away"));
    auto* levels = game::LevelsController::instance(*world);
    bool barSeen = false;
    for (int i = 0; i < 60 * 14 && player->running(); ++i) {
      world->step(1.0 / 60.0);
      if (auto* bar = GameObject::find("Canvas/HUD/ParkingBar")) barSeen = true, (void)bar;
    }
    Log::setQuiet(false);
    EXPECT_EQ(player->failures(), 1) << "the button is not there to hold";
    EXPECT_FALSE(barSeen) << "no progress bar without the tool at its target";
    EXPECT_EQ(levels->m_level.currentTaskNo, 0);
    EXPECT_TRUE(GameObject::find(std::string("Canvas/HUD/Crane/") + c.panel)) << "crane mode was open all along";
    world.reset();
  }
}

// Scenery is solid: a machine driven at a tree of the world stops at its
// trunk instead of passing through it.
TEST_F(MissionPlaythrough, AMachineDrivenAtATreeStopsAtIt) {
  Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
  auto cfg = testing_support::testConfig(data.path);
  cfg.options["level"] = {"4"};
  world = std::make_unique<World>(cfg);
  ASSERT_TRUE(world->loadSceneNow("Gameplay"));
  auto* player = world->system<ui::ScriptPlayer>();
  ASSERT_TRUE(player->load(R"([{"waitFor": "Canvas/Objective/Level 4/OK"}, {"wait": 2},
    {"tap": "Canvas/Objective/Level 4/OK"}, {"wait": 5}])", "to the tree"));
  for (int i = 0; i < 120 && player->running(); ++i) world->step(1.0 / 60.0);
  GameObject* tree = nullptr;
  for (Transform* t : GameObject::find("Trees")->transform().children())
    if (t->gameObject()->name() == "Tree 3") tree = t->gameObject();
  ASSERT_NE(tree, nullptr);
  GameObject* machine = GameObject::find("Machines/Drilling Excavator");
  Vec3 at = tree->transform().position();
  // Eight metres short of the tree, facing it, then full throttle for 4 s.
  machine->transform().setPosition(at + Vec3(0, 0.05f, -8));
  machine->transform().setRotation(Quat(1, 0, 0, 0));
  ASSERT_TRUE(player->load(R"([{"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 4}, {"wait": 30}])", "drive"));
  float closest = 1e9f;
  for (int i = 0; i < 60 * 6 && player->running(); ++i) {
    world->step(1.0 / 60.0);
    Vec3 d = machine->transform().position() - at;
    closest = std::min(closest, glm::length(Vec2(d.x, d.z)));
  }
  EXPECT_EQ(player->failures(), 0);
  Vec3 end = machine->transform().position();
  EXPECT_LT(end.z, at.z) << "the machine did not get past the tree";
  EXPECT_GT(closest, 1.0f) << "its body stopped at the trunk";
}
