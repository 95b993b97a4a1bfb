/*
 * Enabling looks up the camera by tag afresh; with no tagged camera, or one lacking the
 * controller, the UI objects still appear and no target is set.
 */
#include "missions/PlayerUIConfig.h"

#include "engine/render/Camera.h"
#include "engine/vehicle/VehicleCameraController.h"

namespace game {

void PlayerUIConfig::OnEnable() {
  for (auto& g : UIParent)
    if (g) g->setActive(true);
  engine::GameObject* cam = engine::GameObject::findWithTag("MainCamera");
  if (auto* follow = cam ? cam->getComponent<engine::VehicleCameraController>() : nullptr) follow->setTarget(gameObject());
}

void PlayerUIConfig::OnDisable() {
  for (auto& g : UIParent)
    if (g) g->setActive(false);
}

}  // namespace game
