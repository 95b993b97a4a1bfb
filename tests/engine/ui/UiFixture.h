#pragma once
// A headless world with a UI scene, stepped frame by frame and driven by
// injected fingers, as a player would drive it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

// Records what scene events deliver (wired in scene JSON like game code).
class EventLog : public engine::Behaviour {
 public:
  std::vector<std::string> calls;
  void Clicked() { calls.push_back("click"); }
  void Pressed(bool v) { calls.push_back(v ? "press:true" : "press:false"); }
  void Value(float v) { calls.push_back("value:" + std::to_string(static_cast<int>(std::lround(v * 100)))); }
  void Toggled(bool v) { calls.push_back(v ? "on" : "off"); }
  void Link(std::string name) { calls.push_back("link:" + name); }
  int count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
};

inline void registerTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registerType<EventLog>("EventLog")
      .method("Clicked", &EventLog::Clicked)
      .method("Pressed", &EventLog::Pressed)
      .method("Value", &EventLog::Value)
      .method("Toggled", &EventLog::Toggled)
      .method("Link", &EventLog::Link);
}

class UiWorld {
 public:
  explicit UiWorld(engine::Vec2 screen = {1280, 720}) {
    static std::atomic<int> n{0};
    data_ = std::filesystem::temp_directory_path() /
            ("ui-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    engine::EngineConfig c;
    c.contentDir = EXCAVATOR_CONTENT_DIR;
    // Sprites from the asset generator (when it has run).
    c.extraResourceDirs = {std::filesystem::path(EXCAVATOR_BINARY_DIR) / "generated" / "resources"};
    c.dataDir = data_;
    c.headless = true;
    world = std::make_unique<engine::World>(c);
    registerTestTypes();
    engine::Input::setScreenSize(screen);
  }
  ~UiWorld() {
    world.reset();
    std::error_code ec;
    std::filesystem::remove_all(data_, ec);
  }

  bool load(const std::string& json) {
    bool ok = world->loadSceneFromString(json);
    step();
    return ok;
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->step(1.0 / 60.0);
  }

  engine::GameObject* find(const std::string& path) const { return engine::GameObject::find(path); }
  engine::ui::RectTransform* rect(const std::string& path) const {
    auto* g = find(path);
    return g ? g->getComponent<engine::ui::RectTransform>() : nullptr;
  }
  // Screen centre of a widget (pixels, origin bottom-left).
  engine::Vec2 centre(const std::string& path) const {
    auto* r = rect(path);
    EXPECT_NE(r, nullptr) << path;
    return r ? r->screenCenter() : engine::Vec2(0, 0);
  }
  EventLog* log(const std::string& path = "Log") const {
    auto* g = find(path);
    return g ? g->getComponent<EventLog>() : nullptr;
  }
  engine::ui::EventSystem& events() const { return *world->system<engine::ui::EventSystem>(); }

  // Finger helpers: each takes effect on the next step.
  int down(engine::Vec2 p) { return engine::Input::injectFingerDown(p); }
  void move(int f, engine::Vec2 p) { engine::Input::injectFingerMove(f, p); }
  void up(int f) { engine::Input::injectFingerUp(f); }
  void tap(engine::Vec2 p) {
    int f = down(p);
    step();
    up(f);
    step();
  }
  // Moves a held finger in `steps` frames from a to b.
  void drag(int f, engine::Vec2 a, engine::Vec2 b, int steps) {
    for (int i = 1; i <= steps; ++i) {
      move(f, a + (b - a) * (static_cast<float>(i) / steps));
      step();
    }
  }

  std::unique_ptr<engine::World> world;

 private:
  std::filesystem::path data_;
};

}  // namespace ui_test
