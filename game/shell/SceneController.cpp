#include "shell/SceneController.h"

#include <charconv>

#include "engine/Application.h"
#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/World.h"

namespace game {

void SceneController::MakeSingleton() {
  if (!instance) {
    instance = this;
    // --level N: start at mission N (tests, and players who jump to a mission).
    if (auto* w = engine::World::currentOrNull()) {
      if (const std::string* v = w->config().option("level")) {
        int level = 0;
        auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), level);
        if (ec == std::errc() && p == v->data() + v->size() && level >= 1) {
          currentLevel = level;
          engine::Log::info("Shell", "level ", level, " chosen on the command line");
        } else {
          engine::Log::error("Shell", "--level needs a level number from 1, not '", *v, "'");
        }
      }
    }
  } else if (instance.get() != this) {
    engine::destroy(gameObject());
    return;  // a copy that loses is not kept across loads on its way out
  }
  engine::dontDestroyOnLoad(gameObject());
}

namespace {
// Children of the first object, anywhere in the tree, holding a LevelsController.
int levelsUnder(const engine::Json& objects) {
  if (!objects.is_array()) return 0;
  for (const auto& o : objects) {
    if (!o.is_object()) continue;
    if (o.contains("components") && o["components"].is_array())
      for (const auto& c : o["components"])
        if (c.is_object() && c.value("type", std::string()) == "LevelsController")
          return o.contains("children") && o["children"].is_array() ? static_cast<int>(o["children"].size()) : 0;
    if (o.contains("children"))
      if (int n = levelsUnder(o["children"])) return n;
  }
  return 0;
}
}  // namespace

int SceneController::missionCount(const std::filesystem::path& contentDir) {
  try {
    auto build = engine::ContentFiles::read(contentDir / "build.json");
    if (!build) return 0;
    // Held by name: a range-for keeps only the outermost temporary alive, and
    // the list lives inside the parsed document.
    const engine::Json list = engine::parseJsonBounded(*build, "build.json");
    for (const auto& e : list.at("scenes")) {
      std::string file = e.is_string() ? e.get<std::string>() : e.at("file").get<std::string>();
      auto text = engine::ContentFiles::read(contentDir / file);
      if (!text) continue;
      engine::Json doc = engine::parseJsonBounded(*text, file);
      if (int n = doc.is_object() && doc.contains("objects") ? levelsUnder(doc["objects"]) : 0) return n;
    }
  } catch (const std::exception&) {
  }
  return 0;
}

std::string SceneController::checkLevelOption(const std::string& value, const engine::EngineConfig& config) {
  // Without a gameplay scene to count in, a generous bound still catches typos.
  int count = missionCount(config.contentDir);
  int top = count > 0 ? count : 999;
  if (!engine::parseWholeInteger(value, 1, top))
    return "expected a mission number from 1 to " + std::to_string(top) + (count > 0 ? " (the missions of this game)" : "");
  return "";
}

void SceneController::NextScene() {
  SceneNumber = engine::SceneManager::activeScene().buildIndex();
  SceneNumber = SceneNumber + 1;
  engine::SceneManager::loadScene(SceneNumber);
}

void SceneController::PreviousScene() {
  SceneNumber = engine::SceneManager::activeScene().buildIndex();
  SceneNumber = SceneNumber - 1;
  engine::SceneManager::loadScene(SceneNumber);
}

void SceneController::GotoMainMenu() {
  SceneNumber = 2;
  engine::SceneManager::loadScene(SceneNumber);
}

}  // namespace game
