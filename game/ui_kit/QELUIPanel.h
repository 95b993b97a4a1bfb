#pragma once
// The panel every message goes to: a message panel whose texts may carry the
// marker "%=", replaced every frame by the value of a function, and which can
// hide itself after a number of seconds.
//
// Timed hides count real (unscaled) seconds, so a message shown while the
// game is frozen behind it still goes away on time, and they call the
// message's callback (with true) like an OK press, so whoever waits for the
// message to close is never left waiting.
#include "ui_kit/QELUIMessage.h"

namespace game {

class QELUIPanel : public QELUIMessage {
 public:
  static constexpr const char* kMarker = "%=";

  void initMessageWithParameters(std::function<std::string()> getVarValue, int priority, std::string headingStr,
                                 std::string contentStr, int autoTurnOffTime, ShowAnimationType animType,
                                 std::function<void()> tweenInComplete, std::function<void()> tweenOutComplete,
                                 std::function<void(bool)> returnAction) override;
  void okButtonPressed() override;
  void closeButtonPressed() override;
  void Update() override;

  // `text` with every marker replaced by `value`.
  static std::string substitute(const std::string& text, const std::string& value);

  // Seconds until the pending timed hide, or a negative number when none is pending.
  double timedHideLeft() const;

 private:
  engine::Routine timedHide(float seconds, uint64_t serial);
  engine::RoutineHandle hideRoutine_;
  uint64_t hideSerial_ = 0;
  double hideAt_ = -1;
};

}  // namespace game
