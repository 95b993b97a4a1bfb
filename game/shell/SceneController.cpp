#include "shell/SceneController.h"

#include <charconv>

#include "engine/GameObject.h"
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
