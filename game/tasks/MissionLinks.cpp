/*
 * Each free function finds the link of the asking component's world and forwards its arguments to
 * it. linkOf() fills the world's slot on first use, and installMissionLink() puts another link in
 * the same slot. A link installed before the first call therefore keeps the default one from being
 * made.
 */
#include "tasks/MissionLinks.h"

#include "engine/World.h"

namespace game::links {
namespace {

// The world's link, made on first use.
struct LinkSlot {
  // The sole owner of the link; it stays null until the first call or an install.
  std::unique_ptr<MissionLink> link;
};

MissionLink& linkOf(const engine::Component& from) {
  auto& world = from.world();
  auto& slot = world.service<LinkSlot>();
  if (!slot.link) slot.link = makeMissionLink(world);
  return *slot.link;
}

}  // namespace

MissionLink& installMissionLink(engine::World& world, std::unique_ptr<MissionLink> link) {
  auto& slot = world.service<LinkSlot>();
  // Assigning destroys the link held before, so a reference returned by an earlier install must
  // not be used after this.
  slot.link = std::move(link);
  return *slot.link;
}

bool hasGameManager(const engine::Component& from) { return linkOf(from).hasGameManager(); }
engine::GameObject* machine(const engine::Component& from, Machine which) { return linkOf(from).machine(which); }
void setCurrentMachine(const engine::Component& from, engine::GameObject* m) { linkOf(from).setCurrentMachine(m); }
engine::GameObject* sandParticles(const engine::Component& from) { return linkOf(from).sandParticles(); }
void changeTask(const engine::Component& from) { linkOf(from).changeTask(); }
void resetShader(const engine::Component& from, engine::MeshRenderer* r) { linkOf(from).resetShader(r); }
void highlight(const engine::Component& from, engine::MeshRenderer* r) { linkOf(from).highlight(r); }
void resetParkingFill(const engine::Component& from) { linkOf(from).resetParkingFill(); }
void activatePlayerUI(const engine::Component& from) { linkOf(from).activatePlayerUI(); }
void showParkingBar(const engine::Component& from, bool shouldShow) { linkOf(from).showParkingBar(shouldShow); }
engine::GameObject* drillButton(const engine::Component& from) { return linkOf(from).drillButton(); }
engine::GameObject* cuttingButton(const engine::Component& from) { return linkOf(from).cuttingButton(); }
void resetPlayerControls(const engine::Component& from) { linkOf(from).resetPlayerControls(); }
int addCanCarryListener(const engine::Component& from, std::function<void(bool)> l) {
  // The listener arrives by value, so moving it on avoids another copy. The returned id is what
  // removeCanCarryListener() needs later.
  return linkOf(from).addCanCarryListener(std::move(l));
}
void removeCanCarryListener(const engine::Component& from, int id) { linkOf(from).removeCanCarryListener(id); }
ArmState armState(const engine::Component& from, const engine::GameObject* tool) { return linkOf(from).armState(tool); }
void setPlayerUIConfigEnabled(const engine::Component& from, engine::GameObject* m, bool enabled) {
  linkOf(from).setPlayerUIConfigEnabled(m, enabled);
}

}  // namespace game::links
