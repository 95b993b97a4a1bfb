/*
 * Maps object names to message panels and routes each message to one of them. Both show calls
 * collect the panels first, so they also work before Start has run. showPanel stays with the named
 * panel and may replace its message by priority, while showPanelWithFallBack never interrupts a
 * message and turns to another idle panel instead.
 */
#include "ui_kit/QelMessagingSystem.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {

void QelMessagingSystem::Awake() {
  instance.set(world(), this);
  masterCanvas = gameObject();
}

void QelMessagingSystem::Start() { collectPanels(); }

void QelMessagingSystem::collectPanels() {
  // The scan happens once, so a panel added below this object afterwards is not registered.
  if (collected_) return;
  collected_ = true;
  for (QELUIPanel* p : gameObject()->getComponentsInChildren<QELUIPanel>(true)) {
    const std::string& name = p->gameObject()->name();
    if (panel(name)) {
      engine::Log::warning("UI", "message panel name '", name, "' is used twice; the first keeps it");
      continue;
    }
    QELUIPanelDictionary.emplace_back(name, p);
  }
}

QELUIPanel* QelMessagingSystem::panel(const std::string& key) const {
  for (auto& [name, p] : QELUIPanelDictionary)
    if (name == key) return p.get();
  return nullptr;
}

void QelMessagingSystem::showPanel(const std::string& key, std::function<std::string()> replaceFunc, const std::string& header,
                                   const std::string& content, int turnOffTime, ShowAnimationType animType,
                                   std::function<void(bool)> actionCallBack, int priority, bool) {
  collectPanels();
  QELUIPanel* p = panel(key);
  if (!p) return;
  // With a message of priority 5 on show, requests numbered 5 or 3 replace it, while 7 is dropped
  // here without a log line or a call to actionCallBack. An idle panel takes any number.
  if (p->messageState != QELMessageState::idle && p->currentlyShowingMessagePriority < priority) return;
  p->initMessageWithParameters(std::move(replaceFunc), priority, header, content, turnOffTime, animType, nullptr, nullptr,
                               std::move(actionCallBack));
}

bool QelMessagingSystem::showPanelWithFallBack(const std::string& key, std::function<std::string()> replaceFunc,
                                               const std::string& header, const std::string& content, int turnOffTime,
                                               ShowAnimationType animType, std::function<void(bool)> actionCallBack, int priority,
                                               bool) {
  collectPanels();
  QELUIPanel* p = checkPanelAndReturnFallBack(key);
  if (!p) return false;
  p->initMessageWithParameters(std::move(replaceFunc), priority, header, content, turnOffTime, animType, nullptr, nullptr,
                               std::move(actionCallBack));
  return true;
}

QELUIPanel* QelMessagingSystem::checkPanelAndReturnFallBack(const std::string& key) const {
  QELUIPanel* p = panel(key);
  if (!p) return nullptr;
  if (p->messageState == QELMessageState::idle) return p;
  // Panels left at the default type none match each other here, so they serve as fall-backs among
  // themselves.
  return getFreePanelOfType(p->messageType);
}

QELUIPanel* QelMessagingSystem::getFreePanelOfType(QELUIMessageType type) const {
  for (auto& [name, p] : QELUIPanelDictionary)
    if (p && p->messageType == type && p->messageState == QELMessageState::idle) return p.get();
  return nullptr;
}

}  // namespace game

namespace game {

QELUIPanel* QelMessagingSystem::waitingPanel() const {
  for (auto it = QELUIPanelDictionary.rbegin(); it != QELUIPanelDictionary.rend(); ++it) {
    QELUIPanel* p = it->second.get();
    if (!p || !p->isActiveAndEnabled()) continue;
    // A panel animating out is already closing, so it no longer counts as waiting.
    if (p->messageState != QELMessageState::showing && p->messageState != QELMessageState::animatingIn) continue;
    // A panel without a button active in the hierarchy cannot be answered, so the search passes
    // over it to panels registered earlier.
    auto usable = [](engine::ui::Button* b) { return b && b->gameObject()->activeInHierarchy(); };
    if (usable(p->okButton.get()) || usable(p->closeButton.get())) return p;
  }
  return nullptr;
}

}  // namespace game
