#pragma once
// Game time. Scaled time stops at timeScale 0; unscaled time never does.
// Fixed steps of fixedDeltaTime run from an accumulator of scaled time, with
// at most maximumDeltaTime of catch-up in one frame.
namespace engine {

class Time {
 public:
  // During FixedUpdate and physics callbacks deltaTime is fixedDeltaTime.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float timeScale();
  static void setTimeScale(float scale);
  // This frame's length counted in frames of the 60 fps reference that the
  // game's per-frame rules are written for (a ramp of 0.01 a frame, a turn
  // of 1.2 degrees a frame): deltaTime x 60, exactly 1 within a thousandth
  // of it, so those rules give the same result per second at any frame rate
  // and exactly the old one at 60 fps. Already bounded by maximumDeltaTime.
  static float referenceFrames();
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  // Scaled seconds since start (and since the active scene loaded).
  static double time();
  static double timeSinceLevelLoad();
  static double unscaledTime();
  static double fixedTime();
  static double realtimeSinceStartup();
  static int frameCount();
  static bool inFixedStep();
};

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.f / 3.f;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  double levelLoadTime = 0;
  double realtime = 0;
  double accumulator = 0;
  int frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
