#pragma once
// Player input for game code: touches (the desktop mouse is a finger too),
// keys, the virtual axes, device tilt, the back action and window focus.
//
// Screen positions are pixels with the origin at the bottom-left corner and
// y up, the same space the UI lays itself out in.
//
// Events (from SDL, from tests or from an input script) are queued and take
// effect at the start of the next frame, so every component of one frame sees
// the same state. The UI reads the ordered pointer events of the frame
// (pointerEvents()), so a finger that goes down and up within one frame
// still presses and clicks.
//
// Virtual axes:
//   "Horizontal"  A/D, Left/Right, game pad left stick X and d-pad
//   "Vertical"    W/S, Up/Down, game pad left stick Y and d-pad
//   "Mouse X", "Mouse Y" (also "MouseX", "MouseY")  pointer motion of
//                 finger 0 this frame, 0.1 per pixel
//   "Jump"        Space, game pad A
// getAxis() moves keyboard values smoothly (3 units per second towards the
// target, snapping through 0 on reversal); getAxisRaw() is -1, 0 or 1 for
// keys. Analog sticks are used as read (with a dead zone) by both.
//
// Tilt: acceleration() is in units of g, x to the right of the screen, y to
// its top, z out of the screen towards the player's back; a device lying flat
// reads (0, 0, -1). It comes from the accelerometer where there is one. On
// desktop Q and E tilt left and right (x eases to -1 / +1 and back to 0).
//
// Back: Escape or the Android back key set backPressed() for one frame.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

// One finger transition in the order it happened (what the UI routes).
struct PointerEventRecord {
  enum class Kind { Down, Move, Up, Cancel };
  Kind kind;
  int fingerId;
  Vec2 position;
};

class Input {
 public:
  // ---- touches (mouse = a finger on desktop) ----
  // Fingers down during this frame, including those that ended in it.
  static const std::vector<Touch>& touches();
  static int touchCount();
  static Touch getTouch(int index);
  // Finger 0's position (the mouse on desktop), its button state.
  static Vec2 mousePosition();
  static bool getMouseButton(int button = 0);
  static bool getMouseButtonDown(int button = 0);
  static bool getMouseButtonUp(int button = 0);
  static const std::vector<PointerEventRecord>& pointerEvents();
  // Where a desktop mouse rests over the window with no button held; nothing
  // on touch screens, after the pointer left the window, and in headless runs.
  static std::optional<Vec2> hoverPosition();

  // ---- keys, by SDL key name ("Escape", "Space", "A", "Left", "Left Shift") ----
  static bool getKey(std::string_view name);
  static bool getKeyDown(std::string_view name);
  static bool getKeyUp(std::string_view name);
  // Escape or the Android back key was pressed this frame.
  static bool backPressed();

  // ---- virtual axes ----
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  // Forces an axis to a value (scripts, tests) until cleared.
  static void setAxisOverride(std::string_view name, float value);
  static void clearAxisOverride(std::string_view name);

  // ---- tilt ----
  static Vec3 acceleration();
  static bool hasAccelerometer();
  static void setTiltOverride(const Vec3& acceleration);
  static void clearTiltOverride();

  // ---- window ----
  static bool focused();
  // Window size in pixels (1280x720 headless until set).
  static Vec2 screenSize();
  // Tests and headless runs choose a screen size (aspect-ratio tests).
  static void setScreenSize(Vec2 size);

  // ---- injection (tests, input scripts); positions as above ----
  // Puts a new finger down and returns its id (the lowest free one).
  static int injectFingerDown(Vec2 position);
  static void injectFingerMove(int fingerId, Vec2 position);
  static void injectFingerUp(int fingerId);
  static void injectKeyDown(std::string_view name);
  static void injectKeyUp(std::string_view name);
  static void injectBack();
  static void injectFocus(bool focused);
  // A mouse resting at `position`, or none (takes effect at once).
  static void injectHover(std::optional<Vec2> position);

  // Feeds one SDL event (the window's event listener calls this).
  static void handleEvent(const SDL_Event& event);
};

}  // namespace engine
