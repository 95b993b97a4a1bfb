/*
 * Turns SDL events, device readings and injected input into one consistent snapshot per frame, and
 * answers the game's static queries from it. handle() turns events into queue entries as they
 * arrive, and the finger, key and back injections feed the same queue. beginFrame() clears last
 * frame's one-frame flags, applies the queue, polls the sensor and then moves the axes, which read
 * the key state the queue has just set. The mouse button and touches share one pool of small
 * finger ids, and finger 0 doubles as the mouse. Hover and screen size skip the queue and change
 * at once.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "InputSystem.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

#include "engine/platform/Window.h"

namespace engine::input {
namespace {

// At 3 units per second a held key takes a third of a second to bring an axis from 0 to 1.
constexpr float kAxisSensitivity = 3.f;  // units per second towards a pressed key
constexpr float kAxisGravity = 3.f;      // units per second back to rest
constexpr float kStickDeadZone = 0.19f;
constexpr float kMouseAxisScale = 0.1f;

// Asks SDL once per name and caches the answer, failures included. An unknown name yields
// SDL_SCANCODE_UNKNOWN, which is 0, so callers treat 0 as "no key".
int scancodeOf(std::string_view name) {
  static std::map<std::string, int, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string n(name);
  SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
  if (sc == SDL_SCANCODE_UNKNOWN) {
    // Single letters and digits are the common case and always resolve; other
    // names get one warning so a typo in game code shows up once.
    Log::warning("input", "unknown key name '", n, "'");
  }
  cache.emplace(n, static_cast<int>(sc));
  return static_cast<int>(sc);
}

// Maps a raw axis to -1..1. SDL's range is -32768..32767, so the lowest value divides to just
// below -1 and needs the clamp. Nothing is rescaled above the dead zone: 6000 gives about 0.18 and
// reads 0, while 16384 reads about 0.5.
float stick(Sint16 v) {
  float f = std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f);
  return std::fabs(f) < kStickDeadZone ? 0.f : f;
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world) {
  // Creates the three entries up front, so a query made before the first beginFrame() finds them
  // at 0 and logs no unknown-axis warning.
  axes["Horizontal"];
  axes["Vertical"];
  axes["Jump"];
  if (!world.headless()) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
      // Remembers that the init succeeded, because the destructor must balance it with exactly one
      // SDL_QuitSubSystem.
      sdlSubsystems_ = true;
      for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
          // The first accelerometer that opens is kept. One that fails to open is passed over and
          // the search goes on.
          sensor_ = SDL_SensorOpen(i);
          if (sensor_) {
            hasSensor = true;
            break;
          }
        }
      }
    } else {
      Log::warning("input", "game pads and sensors unavailable: ", SDL_GetError());
    }
  }
  // Also headless: tests and replays hand events in through Window::dispatch.
  listenerId_ = Window::addEventListener([this](const SDL_Event& e) { handle(e); });
}

// The listener goes first because its lambda holds this. Pads and sensor are closed before their
// subsystems shut down.
InputSystem::~InputSystem() {
  if (listenerId_ >= 0) Window::removeEventListener(listenerId_);
  for (auto* p : pads_) SDL_GameControllerClose(p);
  if (sensor_) SDL_SensorClose(sensor_);
  if (sdlSubsystems_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Null when there is no current world. The Input functions below check for that and fall back to
// neutral values or do nothing.
InputSystem* InputSystem::get() {
  World* w = World::currentOrNull();
  return w ? w->system<InputSystem>() : nullptr;
}

// Hands out the lowest free id, so with 0 and 2 held the next finger gets 1. A lone finger is
// therefore id 0, the one that also drives the mouse state.
int InputSystem::allocFinger() {
  int id = 0;
  while (held_.count(id)) ++id;
  held_.insert(id);
  return id;
}

// Window fractions (origin top-left) to screen pixels (origin bottom-left);
// through fractions so a high-DPI drawable and its window agree.
Vec2 InputSystem::toScreen(float nx, float ny) const { return {nx * screen.x, (1.f - ny) * screen.y}; }

// Finger ids are reserved and given back here, as events arrive, while the touches themselves
// change later in applyQueued(). A release and a new press between two frames can thus both carry
// id 0, and the queue's order keeps them apart.
void InputSystem::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // Mouse events that SDL made up from a touch: the finger events carry them.
      Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
      if (which == SDL_TOUCH_MOUSEID) return;
      int x = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
      int y = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
      // Stays 0 when SDL finds no window for the id. The checks below then use 0 as the fraction
      // instead of dividing by zero.
      int ww = 0, wh = 0;
      if (SDL_Window* win = SDL_GetWindowFromID(e.type == SDL_MOUSEMOTION ? e.motion.windowID : e.button.windowID))
        SDL_GetWindowSize(win, &ww, &wh);
      float nx = ww > 0 ? static_cast<float>(x) / ww : 0.f;
      float ny = wh > 0 ? static_cast<float>(y) / wh : 0.f;
      Vec2 p = toScreen(nx, ny);
      if (e.type == SDL_MOUSEMOTION) {
        // With the button down, motion is a drag and takes the queue like a finger's.
        if (mouseFinger_ >= 0) push({Queued::Type::FingerMove, mouseFinger_, p});
        else mouse = p;  // hover moves the pointer without a press
        hovering = true;
      } else if (e.button.button == SDL_BUTTON_LEFT) {
        if (e.type == SDL_MOUSEBUTTONDOWN && mouseFinger_ < 0) {
          mouseFinger_ = allocFinger();
          push({Queued::Type::FingerDown, mouseFinger_, p});
        } else if (e.type == SDL_MOUSEBUTTONUP && mouseFinger_ >= 0) {
          // The move comes first because applying FingerUp takes the touch's last known position,
          // not the one in the queue entry.
          push({Queued::Type::FingerMove, mouseFinger_, p});
          push({Queued::Type::FingerUp, mouseFinger_, p});
          releaseFinger(mouseFinger_);
          mouseFinger_ = -1;
        }
      }
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches that SDL made up from the mouse: the mouse events carry them.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      hovering = false;  // a touch screen: nothing hovers
      Vec2 p = toScreen(e.tfinger.x, e.tfinger.y);
      int64_t key = static_cast<int64_t>(e.tfinger.fingerId);
      auto it = sdlFingers_.find(key);
      if (e.type == SDL_FINGERDOWN) {
        // A second down for a finger already tracked would reserve another id that no up event
        // could give back.
        if (it != sdlFingers_.end()) return;
        int id = allocFinger();
        sdlFingers_[key] = id;
        push({Queued::Type::FingerDown, id, p});
      } else if (it != sdlFingers_.end()) {
        push({Queued::Type::FingerMove, it->second, p});
        if (e.type == SDL_FINGERUP) {
          push({Queued::Type::FingerUp, it->second, p});
          releaseFinger(it->second);
          sdlFingers_.erase(it);
        }
      }
      return;
    }
    case SDL_KEYDOWN:
      // SDL repeats key-down events while a key is held, and those are no new presses.
      if (e.key.repeat) return;
      if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) push({Queued::Type::Back});
      push({Queued::Type::KeyDown, static_cast<int>(e.key.keysym.scancode)});
      return;
    case SDL_KEYUP:
      push({Queued::Type::KeyUp, static_cast<int>(e.key.keysym.scancode)});
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) hovering = false;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) push({Queued::Type::Focus, 0, {}, true});
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) push({Queued::Type::Focus, 0, {}, false});
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !screenSetByHand)
        screen = Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
      return;
    // In this event "which" is a device index, as SDL_GameControllerOpen expects. In the removal
    // event below it is a joystick instance id, hence the different lookup there.
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.erase(std::remove_if(pads_.begin(), pads_.end(),
                                 [&](SDL_GameController* p) {
                                   if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != e.cdevice.which)
                                     return false;
                                   SDL_GameControllerClose(p);
                                   return true;
                                 }),
                  pads_.end());
      return;
    default:
      return;
  }
}

// Replays the queue in arrival order and leaves it empty. A key pressed and released between two
// frames still shows: keysDown and keysUp are both true for that frame while keys is already
// false. A quick tap of finger 0 sets mouseDown and mouseUp in the same way.
void InputSystem::applyQueued() {
  // Finds the live touch with this id. Ended ones stay in the list until the next beginFrame(), so
  // a reused id can appear twice, and the finished touch must not be picked up again.
  auto touchOf = [&](int id) -> Touch* {
    for (auto& t : touches)
      if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
  };
  for (const Queued& q : queue_) {
    switch (q.type) {
      case Queued::Type::FingerDown:
        if (touchOf(q.id)) break;
        touches.push_back({q.id, q.pos, {0, 0}, TouchPhase::Began});
        events.push_back({PointerEventRecord::Kind::Down, q.id, q.pos});
        if (q.id == 0) {
          mouse = q.pos;
          mouseHeld = true;
          mouseDown = true;
        }
        break;
      case Queued::Type::FingerMove:
        if (Touch* t = touchOf(q.id)) {
          // A move to the same spot leaves the phase alone and records no event.
          if (q.pos == t->position) break;
          // Deltas add up over the frame: moves from x 10 to 14 and then to 20 give 10.
          t->deltaPosition += q.pos - t->position;
          if (q.id == 0) pointerDelta += q.pos - t->position;
          t->position = q.pos;
          // A touch that started this frame keeps Began even if it has already moved, so the game
          // does not miss the start.
          if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
          events.push_back({PointerEventRecord::Kind::Move, q.id, q.pos});
          if (q.id == 0) mouse = q.pos;
        }
        break;
      case Queued::Type::FingerUp:
      case Queued::Type::FingerCancel:
        if (Touch* t = touchOf(q.id)) {
          bool cancel = q.type == Queued::Type::FingerCancel;
          t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
          events.push_back({cancel ? PointerEventRecord::Kind::Cancel : PointerEventRecord::Kind::Up, q.id, t->position});
          if (q.id == 0) {
            mouseHeld = false;
            mouseUp = true;
          }
        }
        break;
      case Queued::Type::KeyDown:
        // Id 0 is the unknown scancode. The check on keys makes a second down without an up in
        // between change nothing, so keysDown marks real transitions.
        if (q.id > 0 && q.id < SDL_NUM_SCANCODES && !keys[q.id]) {
          keys[q.id] = true;
          keysDown[q.id] = true;
          if (q.id == SDL_SCANCODE_ESCAPE) back = true;
        }
        break;
      case Queued::Type::KeyUp:
        if (q.id > 0 && q.id < SDL_NUM_SCANCODES && keys[q.id]) {
          keys[q.id] = false;
          keysUp[q.id] = true;
        }
        break;
      case Queued::Type::Back:
        back = true;
        break;
      case Queued::Type::Focus:
        // A repeated report of the same focus state changes nothing, so held input is cancelled
        // once per loss.
        if (focused == q.flag) break;
        focused = q.flag;
        if (!focused) {
          // Nothing stays held while the game cannot see the release.
          for (auto& t : touches) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Canceled;
            events.push_back({PointerEventRecord::Kind::Cancel, t.fingerId, t.position});
            releaseFinger(t.fingerId);
          }
          // With these links gone, a late move or up from an old SDL finger, or a late mouse
          // release, finds no finger and is ignored.
          sdlFingers_.clear();
          mouseFinger_ = -1;
          mouseHeld = false;
          for (size_t k = 0; k < keys.size(); ++k)
            if (keys[k]) {
              keys[k] = false;
              keysUp[k] = true;
            }
        }
        break;
    }
  }
  queue_.clear();
}

// A failed read keeps the previous sensorAccel.
void InputSystem::pollDevices() {
  if (sensor_) {
    float d[3] = {0, 0, 0};
    if (SDL_SensorGetData(sensor_, d, 3) == 0) {
      // SDL reports the reaction to gravity in m/s^2 in the device's natural
      // (portrait) frame; the game wants gravity in g in the landscape screen's
      // frame: screen right is the device's -y, screen up its +x.
      Vec3 g = -Vec3(d[0], d[1], d[2]) / SDL_STANDARD_GRAVITY;
      // Held upright in landscape, the sensor reads about +9.8 on x, so g is (-1, 0, 0) and the
      // result is (0, -1, 0): gravity towards the bottom of the screen.
      sensorAccel = screen.x >= screen.y ? Vec3(-g.y, g.x, g.z) : g;
    }
  }
}

// Must run after applyQueued(), since it reads this frame's keys. Pads are read directly from SDL,
// and their sticks and direction buttons are summed before clamping.
void InputSystem::updateAxes(float dt) {
  auto key = [&](SDL_Scancode s) { return keys[s] ? 1.f : 0.f; };
  float padX = 0, padY = 0, padJump = 0;
  for (auto* p : pads_) {
    padX += stick(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX));
    // SDL's stick y grows downwards while the Vertical axis grows upwards, so it is subtracted.
    padY -= stick(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY));
    padX += SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
            SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    padY += SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_UP) -
            SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    padJump = std::max(padJump, static_cast<float>(SDL_GameControllerGetButton(p, SDL_CONTROLLER_BUTTON_A)));
  }
  struct Def {
    const char* name;
    float keys;
    float pad;
  };
  // Two keys for one direction count once, and opposite directions cancel: D with Right gives 1, D
  // with A gives 0.
  const Def defs[] = {
      {"Horizontal",
       std::clamp(key(SDL_SCANCODE_D) + key(SDL_SCANCODE_RIGHT), 0.f, 1.f) -
           std::clamp(key(SDL_SCANCODE_A) + key(SDL_SCANCODE_LEFT), 0.f, 1.f),
       std::clamp(padX, -1.f, 1.f)},
      {"Vertical",
       std::clamp(key(SDL_SCANCODE_W) + key(SDL_SCANCODE_UP), 0.f, 1.f) -
           std::clamp(key(SDL_SCANCODE_S) + key(SDL_SCANCODE_DOWN), 0.f, 1.f),
       std::clamp(padY, -1.f, 1.f)},
      {"Jump", key(SDL_SCANCODE_SPACE), padJump},
  };
  // Moves value towards target by at most one step and never past it. With dt 0.1 the step is 0.3,
  // so a press gives 0.3, 0.6, 0.9, 1. Switching direction at -0.6 restarts from 0 and gives 0.3
  // at once.
  auto smooth = [dt](float value, float target) {
    if (target != 0.f) {
      if (value * target < 0.f) value = 0.f;  // snap through zero on reversal
      float step = kAxisSensitivity * dt;
      return target > value ? std::min(target, value + step) : std::max(target, value - step);
    }
    float step = kAxisGravity * dt;
    return value > 0 ? std::max(0.f, value - step) : std::min(0.f, value + step);
  };
  for (const Def& d : defs) {
    Axis& a = axes[d.name];
    // Smoothed keys; an analog stick wins when it is pushed further.
    a.keyed = smooth(a.keyed, d.keys);
    float keyed = a.keyed;
    a.value = std::fabs(d.pad) > std::fabs(keyed) ? d.pad : keyed;
    // Raw skips the smoothing, and here a pad wins as soon as it leaves the dead zone, even
    // against a fully pressed key.
    a.raw = d.pad != 0.f ? d.pad : d.keys;
  }
  float tiltTarget = key(SDL_SCANCODE_E) - key(SDL_SCANCODE_Q);
  tiltKeys = smooth(tiltKeys, tiltTarget);
}

void InputSystem::beginFrame() {
  if (!screenSetByHand) {
    // A zero size is ignored, so screen keeps its last usable value.
    Vec2 s(Window::size());
    if (s.x > 0 && s.y > 0) screen = s;
  }
  // Yesterday's ended touches leave; the rest become stationary.
  touches.erase(std::remove_if(touches.begin(), touches.end(),
                               [](const Touch& t) {
                                 return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                               }),
                touches.end());
  // Applied before the queue, so a finger that does not move this frame reads Stationary with no
  // delta.
  for (auto& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  events.clear();
  keysDown.fill(false);
  keysUp.fill(false);
  back = false;
  mouseDown = mouseUp = false;
  pointerDelta = {0, 0};
  applyQueued();
  pollDevices();
  // Unscaled time keeps the key ramp at the same speed whatever the game's time scale.
  updateAxes(world_.time().unscaledDeltaTime);
}

}  // namespace engine::input

namespace engine {
using input::InputSystem;

namespace {
// Functions that return references need something that outlives the call when there is no world.
const std::vector<Touch> kNoTouches;
const std::vector<PointerEventRecord> kNoEvents;

// Selects the array by which: 0 for held, 1 for pressed this frame, 2 for released this frame.
// Unknown names read false.
bool keyState(std::string_view name, int which) {
  auto* s = InputSystem::get();
  if (!s) return false;
  int sc = input::scancodeOf(name);
  if (sc <= 0 || sc >= SDL_NUM_SCANCODES) return false;
  return which == 0 ? s->keys[sc] : which == 1 ? s->keysDown[sc] : s->keysUp[sc];
}

// "MouseX" is how some scenes spell the pointer axis.
std::string_view canonicalAxis(std::string_view name) {
  if (name == "MouseX") return "Mouse X";
  if (name == "MouseY") return "Mouse Y";
  return name;
}

// An override comes before everything else and serves both the smoothed and the raw query, even
// for a name with no axis of its own. Pointer axes are this frame's movement times 0.1, so 30
// pixels read 3.
float axisValue(std::string_view name, bool raw) {
  auto* s = InputSystem::get();
  if (!s) return 0.f;
  name = canonicalAxis(name);
  if (auto it = s->overrides.find(name); it != s->overrides.end()) return it->second;
  if (name == "Mouse X") return s->pointerDelta.x * input::kMouseAxisScale;
  if (name == "Mouse Y") return s->pointerDelta.y * input::kMouseAxisScale;
  auto it = s->axes.find(name);
  if (it == s->axes.end()) {
    // Remembers reported names, so a query repeated in each frame logs once.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second) Log::warning("input", "unknown axis '", std::string(name), "'");
    return 0.f;
  }
  return raw ? it->second.raw : it->second.value;
}
}  // namespace

const std::vector<Touch>& Input::touches() {
  auto* s = InputSystem::get();
  return s ? s->touches : kNoTouches;
}
int Input::touchCount() { return static_cast<int>(touches().size()); }
// An index out of range yields a default Touch.
Touch Input::getTouch(int index) {
  const auto& t = touches();
  return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
Vec2 Input::mousePosition() {
  auto* s = InputSystem::get();
  return s ? s->mouse : Vec2(0, 0);
}
std::optional<Vec2> Input::hoverPosition() {
  auto* s = InputSystem::get();
  if (!s || !s->hovering || s->mouseHeld) return std::nullopt;
  return s->mouse;
}
// Takes effect at once instead of at the next beginFrame(). Passing no position ends the hover but
// leaves the pointer where it was.
void Input::injectHover(std::optional<Vec2> position) {
  auto* s = InputSystem::get();
  if (!s) return;
  s->hovering = position.has_value();
  if (position) s->mouse = *position;
}
bool Input::getMouseButton(int button) {
  auto* s = InputSystem::get();
  return s && button == 0 && s->mouseHeld;
}
bool Input::getMouseButtonDown(int button) {
  auto* s = InputSystem::get();
  return s && button == 0 && s->mouseDown;
}
bool Input::getMouseButtonUp(int button) {
  auto* s = InputSystem::get();
  return s && button == 0 && s->mouseUp;
}
const std::vector<PointerEventRecord>& Input::pointerEvents() {
  auto* s = InputSystem::get();
  return s ? s->events : kNoEvents;
}

bool Input::getKey(std::string_view name) { return keyState(name, 0); }
bool Input::getKeyDown(std::string_view name) { return keyState(name, 1); }
bool Input::getKeyUp(std::string_view name) { return keyState(name, 2); }
bool Input::backPressed() {
  auto* s = InputSystem::get();
  return s && s->back;
}

float Input::getAxis(std::string_view name) { return axisValue(name, false); }
float Input::getAxisRaw(std::string_view name) { return axisValue(name, true); }
// Stored under the canonical spelling, so an override set as "MouseX" also answers "Mouse X". It
// holds until clearAxisOverride().
void Input::setAxisOverride(std::string_view name, float value) {
  if (auto* s = InputSystem::get()) s->overrides[std::string(canonicalAxis(name))] = value;
}
void Input::clearAxisOverride(std::string_view name) {
  if (auto* s = InputSystem::get()) {
    auto it = s->overrides.find(canonicalAxis(name));
    if (it != s->overrides.end()) s->overrides.erase(it);
  }
}

// In units of g. The override comes first, then a real sensor, then the Q and E keys, which tilt x
// between -1 and 1 while z stays -1.
Vec3 Input::acceleration() {
  auto* s = InputSystem::get();
  if (!s) return {0, 0, -1};
  if (s->tiltOverridden) return s->tiltOverride;
  if (s->hasSensor) return s->sensorAccel;
  return {s->tiltKeys, 0, -1};
}
bool Input::hasAccelerometer() {
  auto* s = InputSystem::get();
  return s && s->hasSensor;
}
void Input::setTiltOverride(const Vec3& a) {
  if (auto* s = InputSystem::get()) {
    s->tiltOverridden = true;
    s->tiltOverride = a;
  }
}
void Input::clearTiltOverride() {
  if (auto* s = InputSystem::get()) s->tiltOverridden = false;
}

bool Input::focused() {
  auto* s = InputSystem::get();
  return !s || s->focused;
}
Vec2 Input::screenSize() {
  auto* s = InputSystem::get();
  return s ? s->screen : Vec2(1280, 720);
}
// From here on, window resizes and beginFrame() no longer touch the size.
void Input::setScreenSize(Vec2 size) {
  if (auto* s = InputSystem::get()) {
    s->screen = size;
    s->screenSetByHand = true;
  }
}

// The id is reserved immediately, so moves and an up may be injected before the next frame. The
// touch itself appears at the next beginFrame(). Returns -1 without a world.
int Input::injectFingerDown(Vec2 position) {
  auto* s = InputSystem::get();
  if (!s) return -1;
  int id = s->allocFinger();
  s->push({InputSystem::Queued::Type::FingerDown, id, position});
  return id;
}
void Input::injectFingerMove(int fingerId, Vec2 position) {
  if (auto* s = InputSystem::get(); s && s->fingerHeld(fingerId))
    s->push({InputSystem::Queued::Type::FingerMove, fingerId, position});
}
void Input::injectFingerUp(int fingerId) {
  if (auto* s = InputSystem::get(); s && s->fingerHeld(fingerId)) {
    // No position is needed, as the touch ends where it last was.
    s->push({InputSystem::Queued::Type::FingerUp, fingerId});
    s->releaseFinger(fingerId);
  }
}
void Input::injectKeyDown(std::string_view name) {
  auto* s = InputSystem::get();
  int sc = input::scancodeOf(name);
  if (s && sc > 0) {
    // Mirrors handle(): the platform's back key counts both as back and as a key.
    if (sc == SDL_SCANCODE_AC_BACK) s->push({InputSystem::Queued::Type::Back});
    s->push({InputSystem::Queued::Type::KeyDown, sc});
  }
}
void Input::injectKeyUp(std::string_view name) {
  auto* s = InputSystem::get();
  int sc = input::scancodeOf(name);
  if (s && sc > 0) s->push({InputSystem::Queued::Type::KeyUp, sc});
}
void Input::injectBack() {
  if (auto* s = InputSystem::get()) s->push({InputSystem::Queued::Type::Back});
}
void Input::injectFocus(bool focused) {
  // Through the platform, as a polled event goes: the game is told once, and
  // input hears it like any other event.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  Window::dispatch(e);
}
// Goes straight to the current world's input, without passing through Window::dispatch and its
// other listeners.
void Input::handleEvent(const SDL_Event& event) {
  if (auto* s = InputSystem::get()) s->handle(event);
}

namespace modules {
void register_input() {
  World::registerSystemFactory([](World& w) { return std::make_unique<input::InputSystem>(w); });
}
}  // namespace modules

}  // namespace engine
