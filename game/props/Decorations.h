#pragma once
// Moving hazards and decorations: spikes that rise and sink, spinners, a
// turn to a random angle now and then, a pulse of the scale, and a loading
// wheel.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class TweenAnimation;
}

namespace game {

// Plays its tween forwards (up), holds spikesWaitTime, plays it backwards
// (down), holds spikesWaitTime, and again, from the start.
class SpikesScript : public engine::Behaviour {
 public:
  engine::Ref<engine::TweenAnimation> spikeAnimation;
  float spikesWaitTime = 3;

  void MoveSpikes();
  void MoveUp();
  void MoveDown();
  void Start() override;

 private:
  engine::Routine cycle();
};

// Spins about the world vertical at 100 degrees a second.
class Rotate : public engine::Behaviour {
 public:
  engine::Vec3 angle{0};
  void Start() override;
  void Update() override;
};

// Every `time` seconds rolls its object to a random whole angle of 0 to 89.
class RandomRotationAfter : public engine::Behaviour {
 public:
  int time = 10;
  void OnEnable() override;

 private:
  engine::Routine turn();
};

// Pulses its scale (to 1.2 and back over a second each way, endlessly).
class Pulsator : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> myTransfrom;
  engine::Tween myTween;

  // Pulses to `scale` and back, `pulsingFrequency` seconds each way.
  void pulseScale(float scale, float pulsingFrequency);
  void stopPulsing();
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Vec3 restScale_{1};
  bool haveRest_ = false;
};

// Turns its wheel `speed` degrees a frame (at 60 frames a second) about its
// own z axis, in real time: it keeps turning while the game is paused.
class LoadingWheel : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> loadingWheel;
  float speed = -2;
  void Update() override;
};

}  // namespace game
