// The input facade: keys and smoothed axes, the back action, tilt, touches
// from SDL events (mouse and touch without double counting) and focus.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Collects the focus callbacks in order, so a test can check both their values and how many
// arrived.
class FocusLog : public Behaviour {
 public:
  std::vector<bool> focus;
  void OnApplicationFocus(bool f) override { focus.push_back(f); }
};

// Each test gets its own World, stepped at a fixed 1/60 s, while Input is reached through static
// calls. Injected and SDL events are checked after the next step(), since key and touch state
// changes per frame; overrides are read back at once.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig c;
    c.contentDir = EXCAVATOR_CONTENT_DIR;
    // The process id keeps test processes running at the same time out of each other's data
    // directory.
    c.dataDir = std::filesystem::temp_directory_path() / ("input-test-" + std::to_string(::getpid()));
    world = std::make_unique<World>(c);
    Input::setScreenSize({1000, 500});
    step();
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(1.0 / 60.0);
  }
  std::unique_ptr<World> world;
};

TEST_F(InputTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
  Input::injectKeyDown("Space");
  step();
  EXPECT_TRUE(Input::getKeyDown("Space"));
  EXPECT_TRUE(Input::getKey("space")) << "names are case-insensitive";
  step();
  EXPECT_FALSE(Input::getKeyDown("Space"));
  EXPECT_TRUE(Input::getKey("Space"));
  Input::injectKeyUp("Space");
  step();
  EXPECT_TRUE(Input::getKeyUp("Space"));
  EXPECT_FALSE(Input::getKey("Space"));
  EXPECT_FALSE(Input::getKey("NoSuchKey"));
}

TEST_F(InputTest, AxesRampLikeAGameAxisAndRawReadsTheKeys) {
  Input::injectKeyDown("D");
  step();  // the frame's delta is known from the next frame on
  step(10);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.f);
  float ramp = Input::getAxis("Horizontal");
  // At 3 per second a frame adds 0.05, so 11 frames give 0.55. The tolerance of 0.06 is just over
  // one frame, which also admits 0.5 if the first frame added nothing.
  EXPECT_NEAR(ramp, 3.f * 11 / 60, 0.06f) << "3 units per second";
  step(30);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.f);
  // Reversing snaps through zero at once.
  Input::injectKeyUp("D");
  Input::injectKeyDown("Left");
  step();
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -1.f);
  // Without the snap, a step of 0.05 would leave the axis near 0.95 here.
  EXPECT_LE(Input::getAxis("Horizontal"), 0.f);
  Input::injectKeyUp("Left");
  step(40);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
  // W and Up both drive Vertical, and holding both does not exceed 1.
  Input::injectKeyDown("W");
  Input::injectKeyDown("Up");
  step(40);
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.f);
  // An override wins over the keys until cleared.
  Input::setAxisOverride("Vertical", -0.25f);
  // No step() in between: an override shows in the very next read. W and Up stay held, so clearing
  // it brings back 1.
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), -0.25f);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Vertical"), -0.25f);
  Input::clearAxisOverride("Vertical");
  EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.f);
  EXPECT_FLOAT_EQ(Input::getAxis("NoSuchAxis"), 0.f);
}

TEST_F(InputTest, EscapeAndTheAndroidBackKeyAreBack) {
  Input::injectKeyDown("Escape");
  step();
  EXPECT_TRUE(Input::backPressed());
  step();
  // Escape has not been released, so the flag follows the press and not the held key.
  EXPECT_FALSE(Input::backPressed()) << "one frame only";
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  Input::handleEvent(e);
  step();
  EXPECT_TRUE(Input::backPressed());
}

TEST_F(InputTest, TiltComesFromQAndEOnDesktopOrAnOverride) {
  EXPECT_FALSE(Input::hasAccelerometer());
  EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1)) << "lying flat";
  Input::injectKeyDown("E");
  step(40);
  EXPECT_FLOAT_EQ(Input::acceleration().x, 1.f);
  Input::injectKeyUp("E");
  Input::injectKeyDown("Q");
  step(40);
  EXPECT_FLOAT_EQ(Input::acceleration().x, -1.f);
  Input::setTiltOverride({0.3f, -0.2f, -0.9f});
  EXPECT_EQ(Input::acceleration(), Vec3(0.3f, -0.2f, -0.9f));
  Input::clearTiltOverride();
  // Q is still held, so the key tilt is back as soon as the override is gone.
  EXPECT_FLOAT_EQ(Input::acceleration().x, -1.f);
}

// SDL stamps mouse events it synthesises from touches with SDL_TOUCH_MOUSEID in `which`; passing
// that builds such a duplicate, while the default 0 stands for a real mouse.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
// Coordinates are fractions of the window, measured from the top-left. SDL_MOUSE_TOUCHID as
// `touch` marks a touch that SDL synthesised from the mouse.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = touch;
  return e;
}

TEST_F(InputTest, MouseAndTouchEachCountOnceWhateverSdlDuplicates) {
  // No window here, so mouse pixels map through a zero-size window to 0;
  // touches carry normalised positions and map to the screen size.
  Input::handleEvent(finger(SDL_FINGERDOWN, 0.25f, 0.2f, 7));
  Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 100, SDL_TOUCH_MOUSEID));  // made up from the touch
  step();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::getTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // 0.25 * 1000 = 250 across; 0.2 * 500 = 100 down from the top, which is 500 - 100 = 400 from the
  // bottom.
  EXPECT_EQ(t.position, Vec2(250, 400)) << "origin at the bottom-left";
  // SDL's id 7 is replaced by a small id of the facade's own, starting at 0.
  EXPECT_EQ(t.fingerId, 0);

  Input::handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  Input::handleEvent(finger(SDL_FINGERDOWN, 0.01f, 0.02f, 1, SDL_MOUSE_TOUCHID));  // made up from the mouse
  step();
  ASSERT_EQ(Input::touchCount(), 2) << "the mouse is one more finger, not two";
  EXPECT_EQ(Input::getTouch(1).fingerId, 1);
  EXPECT_TRUE(Input::getMouseButton(0)) << "the mouse button reads finger 0, whichever device it is";

  Input::handleEvent(finger(SDL_FINGERMOTION, 0.5f, 0.2f, 7));
  step();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
  // From x = 250 to 0.5 * 1000 = 500, with y unchanged; at 0.1 per pixel that makes the 25 checked
  // next.
  EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(250, 0));
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 25.f) << "finger 0's motion, 0.1 per pixel";
  step();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.f);

  Input::handleEvent(finger(SDL_FINGERUP, 0.5f, 0.2f, 7));
  Input::handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  step();
  // A lifted finger still counts in the frame that reports Ended and is gone in the next one.
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ADownAndUpInOneFrameIsStillSeenInOrder) {
  int f = Input::injectFingerDown({100, 100});
  Input::injectFingerMove(f, {120, 100});
  Input::injectFingerUp(f);
  step();
  const auto& ev = Input::pointerEvents();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].kind, PointerEventRecord::Kind::Down);
  EXPECT_EQ(ev[1].kind, PointerEventRecord::Kind::Move);
  EXPECT_EQ(ev[2].kind, PointerEventRecord::Kind::Up);
  // Both edges are reported for the same frame, so a tap shorter than a frame is not lost.
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  EXPECT_TRUE(Input::getMouseButtonUp(0));
  int again = Input::injectFingerDown({1, 1});
  EXPECT_EQ(again, f) << "ids are reused once free";
  Input::injectFingerUp(again);
}

TEST_F(InputTest, FocusLossCancelsFingersReleasesKeysAndTellsTheGame) {
  auto* log = GameObject::create("Log")->addComponent<FocusLog>();
  Input::injectFingerDown({10, 10});
  Input::injectKeyDown("W");
  step(3);
  Input::injectFocus(false);
  step();
  EXPECT_FALSE(Input::focused());
  // The finger was never lifted by the test; it stays listed for this frame so that the game can
  // see Canceled.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
  EXPECT_FALSE(Input::getKey("W"));
  // No key-up was injected: losing focus produces it, so W does not stay stuck down.
  EXPECT_TRUE(Input::getKeyUp("W"));
  Input::injectFocus(true);
  step();
  EXPECT_TRUE(Input::focused());
  // One callback per change; the steps without a focus change added no entries.
  EXPECT_EQ(log->focus, (std::vector<bool>{false, true}));
}

}  // namespace
