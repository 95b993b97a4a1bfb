// The real scenes played headless twice: once reading content as plain files,
// once the way an Android package must (SDL_RWops for every file, the build's
// manifests for every existence check and folder listing). Both runs must
// build the same objects and report the same problems, and the second must
// not touch a content file any other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "engine/ContentFiles.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ui/InputScript.h"
#include "state/GlobalDataHandler.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct SceneCase {
  const char* scene;
  std::vector<std::string> options;  // --name values for the run
  const char* script;                // what the player does once the scene is up ("" for nothing)
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.scene; }

struct SceneRun {
  std::vector<std::string> objects;   // "path [active] Type Type ..." per object, sorted
  std::vector<std::string> problems;  // warnings and errors, with the run's own data folder taken out
  ContentFiles::Counts reached;       // content reads and lookups during the run
};

void describe(GameObject* g, const std::string& parent, std::vector<std::string>& out) {
  std::string path = parent.empty() ? g->name() : parent + "/" + g->name();
  std::string line = path + (g->activeInHierarchy() ? " [on]" : " [off]");
  for (auto& c : g->components()) line += " " + c->typeName();
  out.push_back(line);
  for (Transform* t : g->transform().children()) describe(t->gameObject(), path, out);
}

std::string replaceAll(std::string s, const std::string& what, const std::string& with) {
  if (what.empty()) return s;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
  return s;
}

ContentFiles::Counts since(const ContentFiles::Counts& before) {
  ContentFiles::Counts now = ContentFiles::counts();
  return {now.sdlReads - before.sdlReads, now.fileReads - before.fileReads, now.manifestLookups - before.manifestLookups,
          now.folderListings - before.folderListings};
}

SceneRun play(const SceneCase& c, bool viaSdl) {
  SceneRun run;
  ContentFiles::setViaSdl(viaSdl);
  Resources::clearCache();
  testing_support::TempDir data;
  Log::Capture log;
  const ContentFiles::Counts before = ContentFiles::counts();
  {
    auto cfg = testing_support::testConfig(data.path);
    for (const auto& o : c.options) cfg.options[o.substr(0, o.find('='))] = {o.find('=') == std::string::npos ? "" : o.substr(o.find('=') + 1)};
    World world(cfg);
    Random::setSeed(7);
    Time::setTimeScale(1);
    EXPECT_TRUE(world.loadSceneNow(c.scene)) << c.scene;
    // The shipped catalogue and state load over a few frames.
    testing_support::stepUntil(world, [] {
      auto* store = game::GlobalDataHandler::Instance();
      return !store || store->isReady || store->loadFailed;
    });
    testing_support::stepFrames(world, 30);
    if (*c.script) {
      auto* player = world.system<ui::ScriptPlayer>();
      EXPECT_TRUE(player && player->load(c.script, c.scene));
      for (int i = 0; player && i < 1200 && !player->finished(); ++i) world.step(1.0 / 60.0);
      EXPECT_TRUE(player && player->finished() && player->failures() == 0) << c.scene << ": the player's input did not go through";
    }
    testing_support::stepFrames(world, 120);
    for (Scene* s : {&world.activeScene(), &world.dontDestroyScene()})
      for (GameObject* g : s->rootObjects()) describe(g, s->name(), run.objects);
    std::sort(run.objects.begin(), run.objects.end());
  }
  run.reached = since(before);
  for (const LogEntry& e : log.entries())
    if (e.level != LogLevel::Log) run.problems.push_back(e.subsystem + ": " + replaceAll(e.message, data.path.string(), "<data>"));
  ContentFiles::setViaSdl(false);
  Resources::clearCache();
  return run;
}

class ContentViaSdl : public ::testing::TestWithParam<SceneCase> {
 protected:
  void SetUp() override { game::registerGameTypes(); }
  void TearDown() override { ContentFiles::setViaSdl(false); }
};

TEST_P(ContentViaSdl, SceneLoadsTheSameObjectsThroughSdlAndManifests) {
  const SceneCase& c = GetParam();
  SceneRun files = play(c, false);
  SceneRun sdl = play(c, true);

  ASSERT_GT(files.objects.size(), 10u) << c.scene << " built almost nothing";
  EXPECT_EQ(files.objects, sdl.objects) << c.scene;
  EXPECT_EQ(files.problems, sdl.problems) << c.scene << ": reading through SDL found or missed other files";

  // The plain run reads plain files; the SDL run reads nothing any other way
  // and never lists a folder.
  EXPECT_GT(files.reached.fileReads, 0);
  EXPECT_EQ(files.reached.sdlReads, 0);
  EXPECT_GT(sdl.reached.sdlReads, 0);
  EXPECT_GT(sdl.reached.manifestLookups, 0);
  EXPECT_EQ(sdl.reached.fileReads, 0) << c.scene << ": content read as plain files with the switch on";
  EXPECT_EQ(sdl.reached.folderListings, 0) << c.scene << ": a content folder listed on disk with the switch on";
}

// The player's way in: the arena menu as it opens, a mission started from its
// objective panel, an arena match under way.
INSTANTIATE_TEST_SUITE_P(
    RealScenes, ContentViaSdl,
    ::testing::Values(SceneCase{"MainMenu", {}, ""},
                      SceneCase{"Gameplay", {"level=1"},
                                R"([{"waitFor": "Canvas/Objective/Level 1/OK"}, {"wait": 2},
                                    {"tap": "Canvas/Objective/Level 1/OK"}, {"wait": 2}])"},
                      SceneCase{"Arena", {}, ""}),
    [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
