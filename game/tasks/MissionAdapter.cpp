// The task rules' link to the mission and machine components of a world:
// the game manager and its player manager, the mission screen, the driving
// controls, the bucket's event hub and the tools' arm controllers.
#include "engine/GameObject.h"
#include "engine/World.h"
#include "machine/ArmController.h"
#include "machine/EventManagerVuxel.h"
#include "machine/VehicleInputController.h"
#include "missions/GameManager.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "missions/PlayerManager.h"
#include "missions/PlayerUIConfig.h"
#include "tasks/MissionLinks.h"

namespace game::links {
namespace {

// Holds nothing but the world and looks the managers up again on every call, so one that appears
// or is replaced later is picked up without any reset.
class SceneMission final : public MissionLink {
 public:
  explicit SceneMission(engine::World& world) : world_(world) {}

  bool hasGameManager() override { return gm() != nullptr; }

  engine::GameObject* machine(Machine which) override {
    auto* pm = players();
    if (!pm) return nullptr;
    switch (which) {
      case Machine::Current: return pm->m_player.get();
      case Machine::Scoop: return pm->ScoopTank.get();
      case Machine::Drilling: return pm->DrillingTank.get();
      case Machine::Cutter: return pm->CutterTank.get();
      case Machine::Claw: return pm->ClawTank.get();
      case Machine::Dumper: return pm->DumperTruck.get();
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new machine is left out.
    return nullptr;
  }
  void setCurrentMachine(engine::GameObject* m) override {
    if (auto* pm = players()) pm->m_player = m;
  }
  engine::GameObject* sandParticles() override { return gm() ? gm()->sandParticles.get() : nullptr; }
  void changeTask() override {
    auto* g = gm();
    // The game manager's own level controller comes first; the world's instance is used when the
    // manager or that reference is missing.
    if (auto* levels = g && g->m_levelController ? g->m_levelController.get() : LevelsController::instance(world_))
      levels->ChangeTask();
  }
  void resetShader(engine::MeshRenderer* r) override {
    if (gm()) gm()->ResetShader(r);
  }
  void highlight(engine::MeshRenderer* r) override {
    if (gm()) gm()->SetMeshRendererMaterialToGlow(r);
  }
  void resetParkingFill() override {
    if (gm()) gm()->ResetParkingFill();
  }
  void activatePlayerUI() override {
    if (auto* ui = LevelsUIManager::instance(world_)) ui->ActivatePlayerUI();
  }
  void showParkingBar(bool show) override {
    if (auto* ui = LevelsUIManager::instance(world_)) ui->ShowParkingBar(show);
  }
  engine::GameObject* drillButton() override {
    auto* ui = LevelsUIManager::instance(world_);
    return ui ? ui->drillButton.get() : nullptr;
  }
  engine::GameObject* cuttingButton() override {
    auto* ui = LevelsUIManager::instance(world_);
    return ui ? ui->cuttingButton.get() : nullptr;
  }
  void resetPlayerControls() override {
    auto* g = gm();
    auto* levels = g && g->m_levelController ? g->m_levelController.get() : LevelsController::instance(world_);
    // The cast gives null for a component of another type as well as for an empty reference, and
    // in both cases the search below takes over.
    auto* input = levels ? dynamic_cast<VehicleInputController*>(levels->m_VehicleInputController.get()) : nullptr;
    if (!input) input = engine::GameObject::findObjectOfType<VehicleInputController>();
    if (input) input->ResetPlayerControls();
  }
  int addCanCarryListener(std::function<void(bool)> l) override {
    auto* hub = eventHub();
    // Without a hub the listener is dropped and 0 comes back. A hub that appears later knows
    // nothing of it, so the caller has to add it again.
    return hub ? hub->canCarrySandEvent.add(std::move(l)) : 0;
  }
  void removeCanCarryListener(int id) override {
    // The hub is looked up afresh, so the id is useful only while the tagged object still carries
    // the hub that issued it.
    if (auto* hub = eventHub()) hub->canCarrySandEvent.remove(id);
  }
  ArmState armState(const engine::GameObject* tool) override {
    // The tool's collider may sit on the bit itself, above it (the tool head)
    // or below it.
    ArmController* arm = nullptr;
    if (tool) arm = tool->getComponentInParent<ArmController>();
    if (tool && !arm) arm = tool->getComponentInChildren<ArmController>(true);
    if (!arm) return {};
    // The first value tells an idle tool from a missing one: an arm doing neither job gives true,
    // false, false, while no arm gives three times false.
    return {true, arm->isDrilling, arm->isCutting};
  }
  void setPlayerUIConfigEnabled(engine::GameObject* m, bool enabled) override {
    if (auto* config = m ? m->getComponent<PlayerUIConfig>() : nullptr) config->setEnabled(enabled);
  }

 private:
  GameManager* gm() { return GameManager::instance(world_); }
  PlayerManager* players() {
    auto* g = gm();
    return g ? g->playerManagerScript.get() : nullptr;
  }
  EventManagerVuxel* eventHub() {
    // The hub must sit on the tagged object itself; its children are not searched.
    auto* holder = engine::GameObject::findWithTag("GameController");
    return holder ? holder->getComponent<EventManagerVuxel>() : nullptr;
  }
  // Not owned, so the link must not outlive the world. linkOf() keeps it in a service of that same
  // world.
  engine::World& world_;
};

}  // namespace

std::unique_ptr<MissionLink> makeMissionLink(engine::World& world) { return std::make_unique<SceneMission>(world); }

}  // namespace game::links
