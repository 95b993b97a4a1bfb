#pragma once
// The ears of the game, usually on the main camera: 3D sources are heard
// from its position and facing. The master volume and the global pause
// belong to the current world and apply with or without a listener.
#include "engine/Component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // Master volume 0..1.
  static float volume();
  static void setVolume(float v);
  // Holds every source (their positions stay) until unpaused.
  static bool pause();
  static void setPause(bool paused);
};

}  // namespace engine
