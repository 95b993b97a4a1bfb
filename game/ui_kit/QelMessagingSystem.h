#pragma once
// The registry of a scene's message panels and the entry points that show
// messages on them. Every QELUIPanel below the system's object (inactive ones
// too) is registered under its object's name when the system starts; the
// first panel to claim a name keeps it.
//
// One per scene that shows messages: instance() is the one of the running
// world (the last to wake).
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "ui_kit/QELUIPanel.h"

namespace game {

class QelMessagingSystem : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> masterCanvas;

  static inline engine::WorldInstance<QelMessagingSystem> instance;

  void Awake() override;
  void Start() override;

  // Registers the panels below this object (done at start; tests may call it earlier).
  void collectPanels();

  // Shows a message on the named panel when it is idle or its message's
  // priority number is at least `priority` (a smaller or equal number
  // replaces the message on show); otherwise drops it. An empty `header` or
  // `content` leaves that text as it is; turnOffTime -1 keeps the panel
  // until a button closes it. `blockTouches` has no effect.
  void showPanel(const std::string& messageObjectNameKey, std::function<std::string()> replaceFunc, const std::string& header,
                 const std::string& content, int turnOffTime, ShowAnimationType animType,
                 std::function<void(bool)> actionCallBack, int priority, bool blockTouches);
  // The same on the named panel if it is idle, else on the first idle panel
  // of its type; false when there is none (or no panel of that name).
  bool showPanelWithFallBack(const std::string& messageObjectNameKey, std::function<std::string()> replaceFunc,
                             const std::string& header, const std::string& content, int turnOffTime, ShowAnimationType animType,
                             std::function<void(bool)> actionCallBack, int priority, bool blockTouches);
  QELUIPanel* checkPanelAndReturnFallBack(const std::string& key) const;
  QELUIPanel* getFreePanelOfType(QELUIMessageType typeOfPanelToGet) const;
  QELUIPanel* panel(const std::string& key) const;
  // A shown panel that waits for one of its buttons (the newest registered
  // first), or none: the topmost modal, which the back key answers.
  QELUIPanel* waitingPanel() const;
  // Kept for callers: panels keep their state.
  void forceResetAllPanels() {}
  void forceHideAllPanels() {}

  const std::vector<std::pair<std::string, engine::Ref<QELUIPanel>>>& panels() const { return QELUIPanelDictionary; }

 private:
  // In registration order.
  std::vector<std::pair<std::string, engine::Ref<QELUIPanel>>> QELUIPanelDictionary;
  bool collected_ = false;
};

}  // namespace game
