/*
 * Maps tween progress to eased progress and converts between curves and their names.
 * evaluateEase() clamps the progress and picks a formula; bounce and elastic curves go through
 * helpers, whose in, out and in-out forms are mirrored from one basic shape. The two extra
 * parameters matter only to the back and elastic curves. One table serves both name lookups, so a
 * new curve needs an entry there as well as a case in the switch.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Four equally steep parabolas that meet at height 1, each later one with a higher lowest point:
// 0, 0.75, 0.9375, 0.984375. At t = 1 / 2.75 the first gives 7.5625 / 7.5625 = 1, and the second
// starts at 0.25 + 0.75 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic with amplitude a (>= 1) and period p, as the classic easing equations.
float inElastic(float t, float a, float p) {
  // The ends are returned exactly, as the formula itself only comes close to 0 at the start.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (p <= 0) p = 0.3f;
  float s;
  // asin(1 / a) needs a of at least 1, so smaller values are raised to it. p / 4 is what the other
  // branch gives for a = 1, where asin is half of pi.
  if (a < 1) {
    a = 1;
    s = p / 4;
  } else {
    s = p / (2 * kPi) * std::asin(1 / a);
  }
  t -= 1;
  return -(a * std::pow(2.f, 10 * t) * std::sin((t - s) * (2 * kPi) / p));
}
// The in curve played backwards and flipped, so both share one formula.
float outElastic(float t, float a, float p) { return 1 - inElastic(1 - t, a, p); }

struct Named {
  const char* name;
  Ease ease;
};
constexpr Named kNames[] = {
    {"Linear", Ease::Linear},         {"InSine", Ease::InSine},         {"OutSine", Ease::OutSine},
    {"InOutSine", Ease::InOutSine},   {"InQuad", Ease::InQuad},         {"OutQuad", Ease::OutQuad},
    {"InOutQuad", Ease::InOutQuad},   {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
    {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},       {"OutQuart", Ease::OutQuart},
    {"InOutQuart", Ease::InOutQuart}, {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
    {"InOutQuint", Ease::InOutQuint}, {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
    {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},         {"OutCirc", Ease::OutCirc},
    {"InOutCirc", Ease::InOutCirc},   {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
    {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},   {"OutElastic", Ease::OutElastic},
    {"InOutElastic", Ease::InOutElastic}, {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce},
    {"InOutBounce", Ease::InOutBounce},
};

}  // namespace

float evaluateEase(Ease ease, float t, float param, float period) {
  // A negative param selects the defaults. The same argument is the overshoot for back curves and
  // the amplitude for elastic ones.
  const float s = param < 0 ? 1.70158f : param;
  const float amp = param < 0 ? 1.f : param;
  // Progress outside 0..1 only comes from callers sampling beyond the ends.
  t = std::clamp(t, 0.f, 1.f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return -t * (t - 2);
    // Both halves meet at 0.5 in the middle: 2 * 0.25 on the left, -1 + 3 * 0.5 on the right.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = 2 * t - 2;
      return 0.5f * u * u * u + 1;
    }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: {
      float u = t - 1;
      return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8 * t * t * t * t;
      float u = t - 1;
      return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = t - 1;
      return 1 + u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16 * t * t * t * t * t;
      float u = t - 1;
      return 1 + 16 * u * u * u * u * u;
    }
    // Zero is handled apart because the power gives 2^-10 there, which would make the start jump.
    case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
    case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt((2 - t) * t);
    case Ease::InOutCirc:
      return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t)) : 0.5f * (std::sqrt(-(2 * t - 3) * (2 * t - 1)) + 1);
    // Dips below 0 before rising: with the default s, t = 0.5 gives about -0.088. Code using the
    // result must accept values outside 0..1.
    case Ease::InBack: return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      if (t < 0.5f) {
        float u = 2 * t;
        return 0.5f * (u * u * ((s2 + 1) * u - s2));
      }
      float u = 2 * t - 2;
      return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    case Ease::InElastic: return inElastic(t, amp, period);
    case Ease::OutElastic: return outElastic(t, amp, period);
    case Ease::InOutElastic: {
      // Each half runs at double speed, so the default period is longer than the 0.3 inElastic()
      // falls back to.
      float p = period > 0 ? period : 0.45f;
      return t < 0.5f ? 0.5f * inElastic(2 * t, amp, p) : 0.5f + 0.5f * outElastic(2 * t - 1, amp, p);
    }
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1 - outBounce(1 - 2 * t)) : 0.5f * outBounce(2 * t - 1) + 0.5f;
  }
  // Reached only by a value outside the enum, which then acts as Linear.
  return t;
}

// Ignores case. When no name matches, out is left untouched, so a caller can preset a default.
bool easeFromName(std::string_view name, Ease& out) {
  auto lower = [](std::string_view s) {
    std::string r(s);
    // tolower is undefined for negative values, which a plain char may hold for bytes above 127.
    for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
  };
  std::string want = lower(name);
  for (const Named& n : kNames)
    if (lower(n.name) == want) {
      out = n.ease;
      return true;
    }
  return false;
}

// The returned string is static and must not be freed; a curve missing from the table reads as
// "Linear".
const char* easeName(Ease ease) {
  for (const Named& n : kNames)
    if (n.ease == ease) return n.name;
  return "Linear";
}

}  // namespace engine
