#pragma once
// The mission clock: counts the level's budget down on the HUD (child 0 of
// its own object holds the text), raises the time-up flow once, and at the
// end shows the time left and the best time left on that level.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine::ui {
class Text;
}

namespace game {

class Timer : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> LevelCompleteTimer;
  engine::Ref<engine::GameObject> LevelCompleteBestTime;
  engine::Ref<engine::GameObject> BestTime;
  int _timeMinutes = 0;
  int _timeSeconds = 0;
  float LevelTime = 100;  // when time runs out, in seconds since the scene loaded
  bool TimesUp = false;

  // "MM : SS", each part at least two digits, truncating toward zero (so a
  // negative time shows a minus sign on each part that is not zero).
  static std::string format(int time);

  void Start() override;
  void OnGUI() override;
  void SetTime(engine::GameObject* timeText, int time);
  void SetLevelCompleteTime();
  // Whole seconds left now (truncated toward zero).
  int remaining() const;

 private:
  int level() const;
};

}  // namespace game
