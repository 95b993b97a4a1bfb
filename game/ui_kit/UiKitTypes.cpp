// Component types of the message-panel kit.
#include "engine/Registry.h"
#include "engine/ui/Canvas.h"
#include "ui_kit/QELUIPanel.h"
#include "ui_kit/QelMessagingSystem.h"

namespace game::modules {

void register_ui_kit() {
  using engine::registerType;
  registerType<QELUIAnimator>("QELUIAnimator")
      .field("initialPlacement", &QELUIAnimator::initialPlacement)
      .field("finalPlacement", &QELUIAnimator::finalPlacement)
      .field("yOffset", &QELUIAnimator::yOffset)
      .field("xOffset", &QELUIAnimator::xOffset)
      .field("initialScale", &QELUIAnimator::initialScale)
      .field("endScale", &QELUIAnimator::endScale)
      .field("transitionDuration", &QELUIAnimator::transitionDuration)
      .field("startAlpha", &QELUIAnimator::startAlpha)
      .field("endAlpha", &QELUIAnimator::endAlpha)
      .field("canvasGroup", &QELUIAnimator::canvasGroup);
  registerType<QELUIMessage>("QELUIMessage")
      .base<QELUIAnimator>()
      .field("messageType", &QELUIMessage::messageType)
      .method("okButtonPressed", &QELUIMessage::okButtonPressed)
      .method("closeButtonPressed", &QELUIMessage::closeButtonPressed);
  registerType<QELUIPanel>("QELUIPanel").base<QELUIMessage>();
  registerType<QelMessagingSystem>("QelMessagingSystem")
      .method("forceHideAllPanels", &QelMessagingSystem::forceHideAllPanels)
      .method("forceResetAllPanels", &QelMessagingSystem::forceResetAllPanels);
}

}  // namespace game::modules
