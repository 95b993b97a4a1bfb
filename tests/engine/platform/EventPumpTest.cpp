// The one SDL event pump: each application event reaches the behaviours
// once, with input (which hears every event too) running in the same world.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct AppEvents : Behaviour {
  int blurred = 0, focused = 0, paused = 0, resumed = 0;
  void OnApplicationFocus(bool f) override { ++(f ? focused : blurred); }
  void OnApplicationPause(bool p) override { ++(p ? paused : resumed); }
};

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class EventPump : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  testing_support::TempDir data;
};

TEST_F(EventPump, OneFocusLossAndOneBackgroundAreEachDeliveredOnce) {
  World world(testing_support::testConfig(data.path));
  auto* app = GameObject::create("App")->addComponent<AppEvents>();
  Input::injectFingerDown({10, 10});
  world.step(1.0 / 60);

  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  push(bg);
  EXPECT_TRUE(Window::pumpEvents(world));
  // Input heard the events too and acts on them in the next frames.
  for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
  EXPECT_EQ(app->blurred, 1);
  EXPECT_EQ(app->paused, 1);
  EXPECT_FALSE(Input::focused()) << "input heard the focus loss";
  ASSERT_EQ(Input::touchCount(), 0) << "and cancelled the finger";

  // The minimise that comes with going to the background changes nothing
  // more; coming back is told once too.
  push(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  SDL_Event fg{};
  fg.type = SDL_APP_DIDENTERFOREGROUND;
  push(fg);
  push(windowEvent(SDL_WINDOWEVENT_RESTORED));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(Window::pumpEvents(world));
  for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
  EXPECT_EQ(app->paused, 1);
  EXPECT_EQ(app->resumed, 1);
  EXPECT_EQ(app->focused, 1);
  EXPECT_EQ(app->blurred, 1);
  EXPECT_TRUE(Input::focused());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(Window::pumpEvents(world)) << "closing the window ends the loop";
}

// Events handed in by tests and replays take the same single path.
TEST_F(EventPump, InjectedFocusTakesTheSamePath) {
  World world(testing_support::testConfig(data.path));
  auto* app = GameObject::create("App")->addComponent<AppEvents>();
  world.step(1.0 / 60);
  Input::injectFocus(false);
  for (int i = 0; i < 3; ++i) world.step(1.0 / 60);
  EXPECT_EQ(app->blurred, 1);
  EXPECT_FALSE(Input::focused());
}

}  // namespace
