/*
 * Keeps two kinds of state: the public frame state, which Input reads directly, and the private
 * queue, id bookkeeping and device handles that feed it. Events gather in queue_ through push()
 * and reach most of the frame state in beginFrame(), so queries between two frames see stable
 * touches and keys.
 */
#pragma once
// The per-world state behind the static Input facade.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/input/Input.h"

namespace engine::input {

class InputSystem final : public System {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;
  void beginFrame() override;
  int order() const override { return 1000; }

  static InputSystem* get();

  // What id means depends on the type: a finger id for the finger entries, a scancode for the
  // keys. pos matters for FingerDown and FingerMove, and flag carries the new state for Focus.
  struct Queued {
    enum class Type { FingerDown, FingerMove, FingerUp, FingerCancel, KeyDown, KeyUp, Back, Focus };
    Type type;
    int id = 0;
    Vec2 pos{0, 0};
    bool flag = false;
  };
  void push(const Queued& q) { queue_.push_back(q); }
  int allocFinger();
  void releaseFinger(int id) { held_.erase(id); }
  bool fingerHeld(int id) const { return held_.count(id) != 0; }
  void handle(const SDL_Event& e);

  // Frame state.
  std::vector<Touch> touches;
  std::vector<PointerEventRecord> events;
  std::array<bool, SDL_NUM_SCANCODES> keys{};
  std::array<bool, SDL_NUM_SCANCODES> keysDown{};
  std::array<bool, SDL_NUM_SCANCODES> keysUp{};
  bool back = false;
  bool focused = true;
  Vec2 screen{1280, 720};
  bool screenSetByHand = false;
  Vec2 mouse{0, 0};
  // A real mouse pointer is over the window (not a finger, not a script).
  bool hovering = false;
  bool mouseHeld = false, mouseDown = false, mouseUp = false;
  Vec2 pointerDelta{0, 0};

  struct Axis {
    float value = 0;
    float raw = 0;
    float keyed = 0;  // the keyboard's smoothed share
  };
  std::map<std::string, Axis, std::less<>> axes;
  std::map<std::string, float, std::less<>> overrides;
  float tiltKeys = 0;
  Vec3 sensorAccel{0, 0, -1};
  bool hasSensor = false;
  bool tiltOverridden = false;
  Vec3 tiltOverride{0, 0, -1};

 private:
  void applyQueued();
  void updateAxes(float dt);
  void pollDevices();
  Vec2 toScreen(float nx, float ny) const;

  World& world_;
  std::vector<Queued> queue_;
  // Ids taken from press to release at event time. This can run ahead of touches, which follows
  // when the queue is applied.
  std::set<int> held_;
  std::map<int64_t, int> sdlFingers_;
  int mouseFinger_ = -1;
  std::vector<SDL_GameController*> pads_;
  SDL_Sensor* sensor_ = nullptr;
  bool sdlSubsystems_ = false;
  int listenerId_ = -1;
};

}  // namespace engine::input
