/*
 * On enable, picks the current machine, wakes and places it, then shows the HUD, resets the
 * driving input and reveals the finish button. Without a game manager that has a player manager it
 * logs a warning and does none of this.
 */
#include "machine/MachineTaskStarter.h"

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "machine/VehicleInputController.h"
#include "missions/GameManager.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "missions/PlayerManager.h"

namespace game {

void MachineTaskStarter::OnEnable() {
  auto* gm = GameManager::instance(world());
  if (!gm || !gm->playerManagerScript) {
    engine::Log::warning("Machine", "task ", gameObject()->name(), ": no game manager with a player manager");
    return;
  }
  PlayerManager& pm = *gm->playerManagerScript;
  // An unset `machine` keeps the current player machine, which is then still activated and placed.
  if (machine) pm.m_player = machine.get();
  if (auto* m = pm.m_player.get()) {
    m->setActive(true);
    if (hasStartingPoint && transform().childCount() > 0) {
      auto* start = transform().child(0);
      m->transform().setPosition(start->position());
      m->transform().setRotation(start->rotation());
    }
  }
  if (auto* ui = LevelsUIManager::instance(world())) ui->ActivatePlayerUI();
  auto* levels = gm->m_levelController.get();
  // The cast gives null for another controller type, and the reset is then skipped.
  if (auto* input = levels ? dynamic_cast<VehicleInputController*>(levels->m_VehicleInputController.get()) : nullptr)
    input->ResetPlayerControls();
  if (finishButton) finishButton->setActive(true);
}

void MachineTaskStarter::OnDisable() {
  if (finishButton) finishButton->setActive(false);
}

}  // namespace game
