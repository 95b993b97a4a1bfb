// The window platform's event pump: every SDL event reaches the listeners,
// focus and minimise changes reach the behaviours, and closing the window
// ends the loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include "../../../engine/src/render/Platform.h"
#include "support/GLTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Window.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct AppEvents : Behaviour {
  std::vector<std::string> seen;
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

void pushWindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  SDL_PushEvent(&e);
}

TEST(WindowPlatform, PumpsEventsToListenersAndTheWorld) {
  REQUIRE_GL();
  testing_support::TempDir data;
  auto cfg = testing_support::testConfig(data.path);
  cfg.headless = false;
  cfg.options["window"] = {"200x100"};
  World world{cfg};
  std::string error;
  auto platform = render::makeWindowPlatform(world, error);
  ASSERT_TRUE(platform) << error;
  EXPECT_TRUE(Window::exists());
  EXPECT_EQ(Window::size(), glm::ivec2(200, 100));

  auto* rec = GameObject::create("App")->addComponent<AppEvents>();
  std::vector<Uint32> heard;
  int id = Window::addEventListener([&](const SDL_Event& e) { heard.push_back(e.type); });
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.5f;
  SDL_PushEvent(&finger);
  EXPECT_TRUE(platform->beginFrame(world));
  // Read after frames have run, so input (which hears the same events) had
  // its chance to tell the game a second time.
  world.step(1.0 / 60.0);
  world.step(1.0 / 60.0);
  EXPECT_EQ(rec->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Uint32(SDL_WINDOWEVENT)), 4);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Uint32(SDL_FINGERDOWN)), 1) << "touches reach the input module";

  Window::removeEventListener(id);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(platform->beginFrame(world)) << "closing the window ends the loop";
  size_t before = heard.size();
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  platform->beginFrame(world);
  EXPECT_EQ(heard.size(), before) << "a removed listener hears nothing";

  // While the window exists a step draws into it.
  int drawn = world.system<Renderer>()->framesRendered();
  world.step(1.0 / 60.0);
  EXPECT_EQ(world.system<Renderer>()->framesRendered(), drawn + 1);
  platform.reset();
  EXPECT_FALSE(Window::exists());
}

}  // namespace
