/*
 * Adds texts, buttons and a yes-or-no callback to the animated panel. Start looks up the child
 * widgets and then runs the base Start, which reaches Init, where the buttons get their listeners;
 * the lookup has to come first because Init attaches them a single time. A press takes the
 * callback, hides the panel and then reports true or false.
 */
#include "ui_kit/QELUIMessage.h"

#include <algorithm>
#include <cctype>

#include "engine/GameObject.h"

namespace game {

namespace {
std::string lower(std::string s) {
  // The parameter is unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}
}  // namespace

void QELUIMessage::Start() {
  // Inactive children are searched too; if several share a name, the last one visited is kept.
  for (auto* b : gameObject()->getComponentsInChildren<engine::ui::Button>(true)) {
    std::string n = lower(b->gameObject()->name());
    if (n == "ok") okButton = b;
    if (n == "close") closeButton = b;
  }
  for (auto* t : gameObject()->getComponentsInChildren<engine::ui::Text>(true)) {
    const std::string& n = t->gameObject()->name();
    if (n == "heading") headingText = t;
    if (n == "content") contentText = t;
    if (n == "ok") okButtonText = t;
    if (n == "close") closeButtonText = t;
  }
  QELUIAnimator::Start();
}

void QELUIMessage::Init() {
  QELUIAnimator::Init();
  if (buttonsBound_) return;
  // A second Init must not add the listeners again, or each press would be handled twice.
  buttonsBound_ = true;
  engine::Ref<QELUIMessage> self(this);
  if (okButton) okButton->onClick.addListener([self](const engine::Arg&) {
    if (self) self->okButtonPressed();
  });
  if (closeButton) closeButton->onClick.addListener([self](const engine::Arg&) {
    if (self) self->closeButtonPressed();
  });
}

// Clearing callBack means a plain hide reports nothing, so code that wants to report must take the
// callback out beforehand.
void QELUIMessage::hidePanel(std::function<void()> outFinishCallback) {
  QELUIAnimator::hidePanel(std::move(outFinishCallback));
  replaceVarFunc = nullptr;
  callBack = nullptr;
}

void QELUIMessage::initMessageWithParameters(std::function<std::string()>, int priority, std::string, std::string, int,
                                             ShowAnimationType animType, std::function<void()>, std::function<void()>,
                                             std::function<void(bool)> returnAction) {
  callBack = std::move(returnAction);
  currentlyShowingMessagePriority = priority;
  showPanel(animType, nullptr);
}

void QELUIMessage::okButtonPressed() {
  // The callback may show another message on this very panel: take it first.
  auto cb = std::move(callBack);
  callBack = nullptr;
  // Hiding comes before the call: done afterwards, it would close a message the callback had just
  // shown here and clear its callback.
  hidePanel(nullptr);
  if (cb) cb(true);
}

void QELUIMessage::closeButtonPressed() {
  auto cb = std::move(callBack);
  callBack = nullptr;
  hidePanel(nullptr);
  if (cb) cb(false);
}

}  // namespace game
