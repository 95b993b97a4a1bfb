#pragma once
// The bike's engine note: its pitch and level follow the bike's speed and
// throttle, and it holds while the match is frozen (pause, start message).
namespace game {

struct BikeEngineTone {
  float pitch = 1;
  float level = 1;  // times the source's own volume
};

// The note the engine settles to at `speedFraction` of top speed (0..1)
// with the throttle at `throttle` (0..1).
inline BikeEngineTone bikeEngineTarget(float speedFraction, float throttle) {
  auto c = [](float v) { return v != v ? 0.f : (v < 0 ? 0.f : (v > 1 ? 1.f : v)); };
  float f = c(speedFraction), t = c(throttle);
  return {0.6f + 0.9f * f + 0.15f * t, 0.55f + 0.3f * t + 0.15f * f};
}

}  // namespace game
