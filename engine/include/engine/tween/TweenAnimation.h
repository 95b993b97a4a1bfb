#pragma once
// A tween set up in a scene file: what to animate, to which value, how long
// and how, played on its own (autoPlay) or by scene events and code.
//
//   {"type": "TweenAnimation", "animation": "localMove", "endValue": [0, 40, 0],
//    "duration": 0.5, "ease": "OutBack", "loops": -1, "loopType": "yoyo",
//    "relative": true, "onComplete": [...]}
//
// animation: move, localMove, scale, rotate, localRotate, punchPosition,
// punchScale, punchRotation, shakePosition, shakeRotation, shakeScale (all
// on the target's transform), fade (a CanvasGroup's alpha, else the alpha of
// a "color" field), color, fillAmount, or value (any numeric or vector field
// named by "property" as "Type.field"). The target is this object unless
// "target" names another. The tween is kept after it completes, so it can be
// played backwards, rewound and restarted.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenAnimation : public Behaviour {
 public:
  std::string animation = "localMove";
  Ref<GameObject> target;        // null: this object
  std::string property;          // for "value": "Type.field"
  std::vector<float> endValue;   // 1 to 4 numbers (a scale of one number is uniform)
  float duration = 1.f;
  float delay = 0.f;
  std::string ease = "OutQuad";
  int loops = 1;                 // -1: endless
  std::string loopType = "restart";  // restart, yoyo, incremental
  bool relative = false;
  bool isFrom = false;
  bool unscaledTime = false;
  bool autoPlay = true;
  bool snapping = false;
  int vibrato = 10;
  float elasticity = 1.f;
  float randomness = 90.f;
  SceneEvent onStart;
  SceneEvent onStepComplete;
  SceneEvent onComplete;
  SceneEvent onRewind;

  // Builds the tween on first use (with the delay as it is then).
  void play();
  void playForward();
  void playBackwards();
  void restart();
  void rewind();
  void pause();
  void complete();
  void kill();
  void setDelay(float seconds);
  bool isPlaying() const { return tween_.isPlaying(); }
  Tween& tween() { return tween_; }

  void Start() override;
  void OnDestroy() override;

 private:
  bool build();
  Tween tween_;
};

}  // namespace engine
