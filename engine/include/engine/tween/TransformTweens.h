#pragma once
// Tween shortcuts for transforms and text. Each tween's target is the
// transform's game object, so tween::kill(gameObject) (or the transform)
// stops them, and they die with the object.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class RotateMode {
  Fast,           // the shortest way to the end rotation
  FastBeyond360,  // Euler angles tweened as numbers: 360 turns once round
};

enum class ScrambleMode { None, All, Uppercase, Lowercase, Numerals, Custom };

namespace tween {

// World position.
Tween move(Transform& t, Vec3 end, float duration, bool snapping = false);
Tween moveX(Transform& t, float end, float duration, bool snapping = false);
Tween moveY(Transform& t, float end, float duration, bool snapping = false);
Tween moveZ(Transform& t, float end, float duration, bool snapping = false);
// Position relative to the parent.
Tween localMove(Transform& t, Vec3 end, float duration, bool snapping = false);
Tween localMoveX(Transform& t, float end, float duration, bool snapping = false);
Tween localMoveY(Transform& t, float end, float duration, bool snapping = false);
Tween localMoveZ(Transform& t, float end, float duration, bool snapping = false);
// Local scale.
Tween scale(Transform& t, Vec3 end, float duration);
Tween scale(Transform& t, float uniformEnd, float duration);
Tween scaleX(Transform& t, float end, float duration);
Tween scaleY(Transform& t, float end, float duration);
Tween scaleZ(Transform& t, float end, float duration);
// Euler degrees, world or local.
Tween rotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween localRotate(Transform& t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);

// Punches swing towards `punch` and back `vibrato` times per second, losing
// strength as they go, and end where they started. elasticity 0..1: how far
// each swing goes past the start on the way back.
Tween punchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween punchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween punchRotation(Transform& t, Vec3 punchDegrees, float duration, int vibrato = 10, float elasticity = 1.f);

// Shakes jump between random offsets within `strength`, `vibrato` per second,
// each turning about 180 degrees (give or take `randomness`) from the last;
// with fadeOut they calm down towards the end. They end where they started.
// The random steps are fixed by `seed` (0: a new seed for every shake).
struct ShakeOptions {
  int vibrato = 10;
  float randomness = 90.f;
  bool fadeOut = true;
  bool snapping = false;
  uint32_t seed = 0;
};
Tween shakePosition(Transform& t, float duration, Vec3 strength, ShakeOptions options = {});
Tween shakeLocalPosition(Transform& t, float duration, Vec3 strength, ShakeOptions options = {});
Tween shakeRotation(Transform& t, float duration, Vec3 strengthDegrees, ShakeOptions options = {});
Tween shakeScale(Transform& t, float duration, Vec3 strength, ShakeOptions options = {});

// The offset of a punch at progress 0..1 (0 at both ends).
Vec3 punchOffset(Vec3 punch, float progress, int vibrato, float elasticity, float duration);
// The offsets a shake passes through (the last is zero).
std::vector<Vec3> shakePoints(float duration, Vec3 strength, const ShakeOptions& options);

// Typewriter: the end text appears one character (UTF-8 code point) at a
// time over what was there; with scrambling the part not yet written shows
// random characters of the chosen kind instead of the old text.
// With richText the Text component's tags (<b>, <i>, <color=..>, <size=..>,
// <link=..> and their closers) take no time and appear whole, never half
// typed; tags still open after the typed part are closed before the rest.
Tween text(std::function<std::string()> get, std::function<void(const std::string&)> set, std::string endText,
           float duration, ScrambleMode scramble = ScrambleMode::None, std::string scrambleChars = {},
           bool richText = false);
// The text shown at progress 0..1 (what the tween sets), for a given random source.
std::string typewriterText(const std::string& from, const std::string& to, float progress, ScrambleMode scramble,
                           const std::string& scrambleChars, uint32_t& rng, bool richText = false);

}  // namespace tween
}  // namespace engine
