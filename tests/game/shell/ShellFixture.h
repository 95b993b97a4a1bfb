#pragma once
// A small game of its own for shell tests: a content folder whose build list
// has the real scene names and order, each scene a few plain objects given
// by the test, so scene changes by build index run for real and fast.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/LocalAdProvider.h"
#include "services/ProductSettings.h"
#include "support/TestWorld.h"

namespace shell_test {

namespace fs = std::filesystem;

inline const std::vector<std::string>& sceneNames() {
  static const std::vector<std::string> n = {"UserConsent", "Splash", "VXMainMenu", "Loading", "Gameplay", "MainMenu"};
  return n;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGameTypes();
    for (auto& n : sceneNames()) scenes[n] = R"({"objects": [{"name": "Marker"}]})";
  }
  void TearDown() override {
    world.reset();
    game::ProductSettings::reload();
  }
  // Writes the content folder and starts a world at `first`.
  engine::World& start(const std::string& first, std::map<std::string, std::vector<std::string>> options = {}) {
    world.reset();
    fs::create_directories(content.path / "scenes");
    fs::create_directories(content.path / "streaming");
    fs::copy_file(fs::path(EXCAVATOR_CONTENT_DIR) / "streaming" / "settings.json", content.path / "streaming" / "settings.json",
                  fs::copy_options::overwrite_existing);
    engine::Json build = {{"scenes", engine::Json::array()}};
    for (auto& n : sceneNames()) {
      build["scenes"].push_back({{"name", n}, {"file", "scenes/" + n + ".json"}});
      std::ofstream(content.path / "scenes" / (n + ".json")) << scenes[n];
    }
    std::ofstream(content.path / "build.json") << build.dump(2);
    auto cfg = testing_support::testConfig(data.path, content.path);
    cfg.options = std::move(options);
    world = std::make_unique<engine::World>(cfg);
    game::ProductSettings::reload();
    EXPECT_TRUE(world->loadSceneNow(first)) << first;
    return *world;
  }
  std::string active() const { return engine::SceneManager::activeScene().name(); }
  void seconds(double s) { testing_support::stepSeconds(*world, s); }
  void frames(int n) { testing_support::stepFrames(*world, n); }
  static engine::GameObject* any(const std::string& name) {
    for (engine::GameObject* g : engine::GameObject::allObjects())
      if (g->name() == name && !g->destroyRequested()) return g;
    return nullptr;
  }
  // The real widget or sound source of type T on the named object (null when
  // there is no such object or it has none).
  template <class T>
  static T* widget(const std::string& name) {
    auto* g = any(name);
    return g ? g->getComponent<T>() : nullptr;
  }
  static bool muted(const std::string& name) {
    auto* s = widget<engine::AudioSource>(name);
    EXPECT_TRUE(s) << name << " has no AudioSource";
    return s && s->mute;
  }
  static std::string text(const std::string& name) {
    auto* t = widget<engine::ui::Text>(name);
    EXPECT_TRUE(t) << name << " has no Text";
    return t ? t->getText() : std::string();
  }
  // The clips of the one-shots still sounding on the named source.
  static std::vector<std::string> oneShots(const std::string& name) {
    std::vector<std::string> clips;
    if (auto* s = widget<engine::AudioSource>(name))
      for (auto& o : s->audioState().oneShots) clips.push_back(o.clip ? o.clip->path : "");
    return clips;
  }
  static bool shown(const std::string& name) {
    auto* g = any(name);
    return g && g->activeSelf();
  }

  std::map<std::string, std::string> scenes;
  testing_support::TempDir content, data;
  std::unique_ptr<engine::World> world;
};

}  // namespace shell_test
