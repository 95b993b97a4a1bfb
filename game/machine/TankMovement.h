#pragma once
// The tracked drive of an excavator: turns the machine about its up axis by
// horizontal x rotationSpeed degrees per 60 fps frame (so as far per second
// at any frame rate) and moves it along its
// forward axis at vertical x speed units per second, and plays the track
// clips ("ExcavatorBothRails", "ExcavatorLeftRails", "ExcavatorRightRails")
// of the Animation on the same object at a speed that follows the motion.
//
// Keys and game pads reach it through the HUD's pedal and wheel
// (MachineKeyboard, VehicleInputController), as a finger does. Nothing turns
// while the time scale is 0.
#include <string>

#include "engine/Component.h"

namespace engine {
class Animation;
}

namespace game {

class TankMovement : public engine::Behaviour {
 public:
  engine::Ref<engine::Animation> m_animation;
  float animationSpeed = 0.1f;
  float speed = 10;
  float rotationSpeed = 2;
  float horizontal = 0;
  float vertical = 0;

  // Which clip runs, and at what playback speed, for these inputs.
  struct RailPlay {
    const char* clip;
    float playbackSpeed;
  };
  static RailPlay railAnimationFor(float horizontal, float vertical, float speed, float animationSpeed);

  void Start() override;
  void Update() override;
  void PlayRailAnimation();
};

}  // namespace game
