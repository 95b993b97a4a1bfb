#pragma once
// A headless world holding the game manager and the store, as the splash
// scene does, over a temporary data folder.
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <sstream>

#include "engine/Engine.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/GlobalGiftManager.h"
#include "support/TestWorld.h"

namespace state_test {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline fs::path shippedFolder() { return fs::path(EXCAVATOR_CONTENT_DIR) / "streaming"; }

struct LoadingWorld {
  testing_support::TempDir data;
  engine::World world;
  game::GlobalGameManager* gm = nullptr;
  game::GlobalDataHandler* store = nullptr;

  explicit LoadingWorld(const std::string& streaming = shippedFolder().string(), fs::path dataDir = {})
      : world(testing_support::testConfig(dataDir.empty() ? data.path : dataDir)) {
    gm = engine::GameObject::create("Managers")->addComponent<game::GlobalGameManager>();
    store = engine::GameObject::create("Store")->addComponent<game::GlobalDataHandler>();
    store->streamingAssetsPath = streaming;
  }

  fs::path live() const { return store->liveStatePath(); }

  // Runs loadAllGameData to its end, stepping frames of 50 ms. Web requests
  // finish in real time, so frames wait a little while one is out; gives up
  // after 10 s of real time.
  bool load() {
    engine::RoutineHandle h = gm->startCoroutine(gm->loadAllGameData());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (h.running() && std::chrono::steady_clock::now() < deadline) {
      world.step(0.05);
      if (!store->isReady) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return !h.running();
  }
};

}  // namespace state_test
