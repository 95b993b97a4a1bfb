#pragma once
// Camera and orientation helpers for the scenes: an orbit camera the player
// turns by dragging on a touch area (menu previews), a plain follow camera,
// and helpers that keep an object facing a camera, a target, an angle or the
// world's vertical.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
class EventTrigger;
}  // namespace ui
}  // namespace engine

namespace game {

// Orbits its camera round a target at `distance`; dragging on the touch area
// (eventTrigger) turns it while canRotate. Starting it sets the time scale
// to 1, so it belongs to menu scenes, never to one that freezes time.
class MouseOrbitScript : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  bool isDrag = false;
  engine::Quat rotation{1, 0, 0, 0};
  engine::Vec3 position{0};
  engine::Vec3 offset{0};
  engine::Ref<engine::ui::EventTrigger> eventTrigger;
  float x = 0;  // yaw, degrees
  float y = 0;  // pitch, degrees
  bool canRotate = true;
  engine::Ref<engine::Camera> cam;
  // Declared for the scenes; no rule reads them.
  float minDistance = 4;
  float maxDistance = 12;
  bool mouseEvent = false;
  float yRotaion = 0;

  // Points the camera at `t` from straight behind (world -z), `distance`
  // away, raised by `offset`, and resets yaw and pitch.
  void SetTarget(bool canDrag, engine::GameObject* t, engine::Vec3 offset, float distance);
  void OnPointerDrag() { isDrag = true; }
  void OnEndDrag() { isDrag = false; }
  static float ClampAngle(float angle, float min, float max);

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void apply();
  int dragListener_ = 0, endListener_ = 0;
};

// Follows the player object at a fixed offset, without turning.
class CameraController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> player;
  float rotationSpeed = 0;  // kept for the scenes; not used
  engine::Vec3 offset{0};
  float rotationInput = 0;  // the "MouseX" axis of this frame

  void Update() override;
  void LateUpdate() override;
};

// Keeps a world-space canvas turned so its face reads from its camera.
class CanvasLookAt : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Canvas> canvas;
  void Awake() override;
  void LateUpdate() override;
};

// Turns to look at its target every frame (markers facing an object).
class LookAtScript : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> target;
  void Update() override;
};

// Rolls a 2D element by the angle between the positions of two objects,
// seen from the world origin.
class LookAtTwoDUI : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> toLookAt;
  engine::Ref<engine::GameObject> player;
  void FixedUpdate() override;
};

// Holds its object upright and facing world forward whatever its parent does.
class StayVertical : public engine::Behaviour {
 public:
  void LateUpdate() override;
};

}  // namespace game
