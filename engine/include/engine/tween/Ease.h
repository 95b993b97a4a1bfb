#pragma once
// Easing curves for tweens: each maps progress 0..1 to eased progress (0 at
// the start, 1 at the end; back and elastic overshoot on the way).
#include <functional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Back curves use `overshoot` (negative: the usual 1.70158); elastic curves
// use it as the amplitude (negative: 1) and `period` (0: 0.3 of the duration).
float evaluateEase(Ease ease, float t, float overshoot = -1.f, float period = 0.f);

// "OutQuad", "linear", "InOutSine" (case-insensitive); false when unknown.
bool easeFromName(std::string_view name, Ease& out);
const char* easeName(Ease ease);

// A custom curve (for example one sampled from an animation curve).
using EaseFunction = std::function<float(float)>;

}  // namespace engine
