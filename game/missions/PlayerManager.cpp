#include "missions/PlayerManager.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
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

namespace {
// The material a renderer draws its first part with: its own, or, when it
// sets none, the one its model's first part carries.
std::shared_ptr<engine::Material> drawnMaterial(engine::MeshRenderer* r) {
  if (!r) return nullptr;
  if (!r->materials.empty() && r->materials[0].get()) return r->materials[0].get();
  auto* f = r->filter();
  auto model = f ? f->model() : nullptr;
  return model && !model->submeshes().empty() ? model->submeshes()[0].material : nullptr;
}

// The renderer's own copy of the material it draws its first part with, so
// the other machines keep their paint. A renderer that takes its paint from
// its model starts its copy from the model's material, not a blank one.
std::shared_ptr<engine::Material> ownMaterial(engine::MeshRenderer* r) {
  if (!r) return nullptr;
  if (r->materials.empty() || !r->materials[0].get())
    if (auto from = drawnMaterial(r)) r->setSharedMaterial(from);
  return r->material();
}
}  // namespace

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
  std::string key = "vehicle_" + std::to_string(handler->ObjectIndex);
  int v = ggm->gameStateController->getEquippedCarIndex();
  int s = ggm->gameStateController->getEquippedSkinIndex(key);
  std::string suffix = std::to_string(v) + "/" + std::to_string(s);
  // A body whose material is not emission-lit keeps its own paint untouched.
  auto bodyDrawn = drawnMaterial(handler->MyMaterials.get());
  auto body = bodyDrawn && bodyDrawn->isKeywordEnabled("_EMISSION") ? ownMaterial(handler->MyMaterials.get()) : nullptr;
  auto tire = ownMaterial(handler->tireMaterial.get());
  if (body) {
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
