/*
 * Fills a message panel's texts from templates and closes it after a set time if asked.
 * initMessageWithParameters stores the templates, shows the panel and starts timedHide; Update
 * then rewrites the texts while the panel is arriving or on show. hideSerial_ ties each timer to
 * its message: a new message or a button press raises it, and an older timer that wakes up finds a
 * different number and quits.
 */
#include "ui_kit/QELUIPanel.h"

#include "engine/Time.h"

namespace game {

std::string QELUIPanel::substitute(const std::string& text, const std::string& value) {
  std::string out;
  out.reserve(text.size() + value.size());
  size_t i = 0;
  while (i < text.size()) {
    // With value "3", "Level %= of %=" becomes "Level 3 of 3". The inserted value is not scanned
    // again, so a marker inside it cannot loop, and a lone "%" at the end is copied as it is.
    if (text.compare(i, 2, kMarker) == 0) {
      out += value;
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

void QELUIPanel::initMessageWithParameters(std::function<std::string()> getVarValue, int priority, std::string headingStr,
                                           std::string contentStr, int autoTurnOffTime, ShowAnimationType animType,
                                           std::function<void()>, std::function<void()>,
                                           std::function<void(bool)> returnAction) {
  replaceVarFunc = std::move(getVarValue);
  headingStringCopy = std::move(headingStr);
  contentStringCopy = std::move(contentStr);
  callBack = std::move(returnAction);
  currentlyShowingMessagePriority = priority;
  showPanel(animType, nullptr);
  // A new message cancels the old one's pending hide.
  ++hideSerial_;
  if (hideRoutine_.running()) stopCoroutine(hideRoutine_);
  hideAt_ = -1;
  if (autoTurnOffTime != -1) {
    // The time counts from this call, not from the end of the slide: 5 seconds with a 1 second
    // transition leave about 4 in place.
    hideAt_ = engine::Time::unscaledTime() + autoTurnOffTime;
    hideRoutine_ = startCoroutine(timedHide(float(autoTurnOffTime), hideSerial_));
  }
  Update();  // the texts show from the first frame
}

engine::Routine QELUIPanel::timedHide(float seconds, uint64_t serial) {
  co_await engine::WaitForSecondsRealtime{seconds};
  // The first message starts its timer with serial 1; an OK press makes it 2, so this routine ends
  // without hiding anything.
  if (serial != hideSerial_) co_return;
  hideAt_ = -1;
  auto cb = std::move(callBack);
  callBack = nullptr;
  hidePanel(nullptr);
  if (cb) cb(true);
}

double QELUIPanel::timedHideLeft() const { return hideAt_ < 0 ? -1 : hideAt_ - engine::Time::unscaledTime(); }

void QELUIPanel::okButtonPressed() {
  // Raised before the base call, whose callback may show a new message with its own timer; raising
  // it afterwards would cancel that one.
  ++hideSerial_;
  hideAt_ = -1;
  QELUIMessage::okButtonPressed();
}

void QELUIPanel::closeButtonPressed() {
  ++hideSerial_;
  hideAt_ = -1;
  QELUIMessage::closeButtonPressed();
}

void QELUIPanel::Update() {
  std::string v = replaceVarFunc ? replaceVarFunc() : std::string();
  // hidePanel clears replaceVarFunc, so without this check the markers would turn blank while the
  // panel slides out.
  if (messageState != QELMessageState::animatingIn && messageState != QELMessageState::showing) return;
  if (!headingStringCopy.empty() && headingText) {
    // The template stays untouched, so its markers are still there for the next frame.
    headingString = substitute(headingStringCopy, v);
    headingText->setText(headingString);
  }
  if (!contentStringCopy.empty() && contentText) {
    contentString = substitute(contentStringCopy, v);
    contentText->setText(contentString);
  }
}

}  // namespace game
