#pragma once
// A message panel: an animated panel with a heading, a content text, OK and
// close buttons (found among its children by name: buttons "ok" / "close" in
// any case, texts named exactly "heading", "content", "ok", "close") and a
// callback that learns whether OK (true) or close (false) was pressed.
#include <functional>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui_kit/QELUIAnimator.h"

namespace game {

class QELUIMessage : public QELUIAnimator {
 public:
  std::function<void(bool)> callBack;
  QELUIMessageType messageType = QELUIMessageType::none;
  int currentlyShowingMessagePriority = 0;
  std::function<std::string()> replaceVarFunc;
  engine::Ref<engine::ui::Text> headingText, contentText, okButtonText, closeButtonText;
  engine::Ref<engine::ui::Button> okButton, closeButton;
  std::string headingStringCopy, contentStringCopy;
  std::string headingString, contentString;

  void Start() override;
  void Init() override;
  void hidePanel(std::function<void()> outFinishCallback) override;
  virtual void initMessageWithParameters(std::function<std::string()> getVarValue, int priority, std::string headingStr,
                                         std::string contentStr, int autoTurnOffTime, ShowAnimationType animType,
                                         std::function<void()> tweenInComplete, std::function<void()> tweenOutComplete,
                                         std::function<void(bool)> returnAction);
  virtual void okButtonPressed();
  virtual void closeButtonPressed();

 private:
  bool buttonsBound_ = false;
};

}  // namespace game
