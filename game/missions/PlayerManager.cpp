/*
 * Dresses the current excavator once at Start, and again whenever dress() is called. The equipped
 * vehicle and skin indices select two textures, one for the body and one for the tires, which are
 * then set on the machine's materials.
 */
#include "missions/PlayerManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"
#include "state/MatHandler.h"
#include "state/GameStateController.h"
#include "state/GlobalGameManager.h"

namespace game {

bool PlayerManager::hasTrackedDrive(const engine::GameObject* machine) {
  // Looked up by type name, so this file needs no TankMovement header.
  return machine && machine->getComponent("TankMovement") != nullptr;
}

void PlayerManager::Start() { dress(); }

void PlayerManager::dress() {
  if (!m_player || m_player.get() == DumperTruck.get()) return;
  auto* handler = m_player->getComponent<MatHandler>();
  auto* ggm = GlobalGameManager::Instance();
  if (!ggm || !ggm->gameStateController) {
    engine::Log::warning("Missions", "no game-state manager; the machine keeps its own paint");
    return;
  }
  if (!handler) {
    engine::Log::warning("Missions", "the current machine has no MatHandler; not dressed");
    return;
  }
  // The skin is looked up per machine, but the folder comes from the equipped vehicle. With
  // ObjectIndex 2, vehicle 1 and skin 4, the key is "vehicle_2" and the suffix "1/4".
  std::string key = "vehicle_" + std::to_string(handler->ObjectIndex);
  int v = ggm->gameStateController->getEquippedCarIndex();
  int s = ggm->gameStateController->getEquippedSkinIndex(key);
  std::string suffix = std::to_string(v) + "/" + std::to_string(s);
  // The renderers' own copies: the other machines keep their paint.
  auto body = handler->MyMaterials ? handler->MyMaterials->material() : nullptr;
  auto tire = handler->tireMaterial ? handler->tireMaterial->material() : nullptr;
  // A body without emission keeps its paint entirely, whereas a tire still gets its main texture
  // below.
  if (body && body->isKeywordEnabled("_EMISSION")) {
    auto tex = engine::Resources::load<engine::Texture>("BikesTex/Textures/" + suffix);
    body->setMainTexture(tex);
    body->setTexture("_EmissionMap", tex);
  }
  auto second = engine::Resources::load<engine::Texture>("BodyTex/Textures/" + suffix);
  if (tire) {
    if (tire->isKeywordEnabled("_EMISSION")) tire->setTexture("_EmissionMap", second);
    tire->setMainTexture(second);
  }
}

}  // namespace game
