/*
 * Switches the arena menu between its panels and dresses the turntable with the equipped bike,
 * rider and weapon. openPanel hides the shared extras, prepares the turntable and hands over to
 * turnOffAllPanelsAndTurnOn, which activates one panel and tells its handler. Panel numbers are
 * both PanelType values and positions in allPanels, so the two must stay in the same order.
 * setBikeActive and setAppropriateRiderEnabled record the current models that the skin and weapon
 * methods then work on, so they must run first. Matches are entered through loadGamePlay, which
 * checks the remaining lives.
 */
#include "arena_menus/MainMenuUIHandler.h"

#include "arena_menus/ArenaSelectionPanelHandler.h"
#include "arena_menus/GaragePanelHandler.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MainMenuPanelHandler.h"
#include "state/MatHandler.h"
#include "arena_menus/MenuCommon.h"
#include "arena_menus/MenuSound.h"
#include "arena_menus/PermenentUIPanelHandler.h"
#include "arena_menus/SectionPanelHandler.h"
#include "arena_menus/SkinPanelHandler.h"
#include "arena_menus/WeaponPanelHandler.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "state/GlobalDataHandler.h"
#include "state/SkinTextures.h"

namespace game {

using namespace menus;

// Supplies the screen names that openPanel pushes to the analytics flow. The switch has no
// default, so compilers can warn when a new panel type is not handled; the final return covers a
// number cast to PanelType that matches no enumerator.
const char* panelTypeName(PanelType type) {
  switch (type) {
    case PanelType::mainPanel: return "mainPanel";
    case PanelType::garagePanel: return "garagePanel";
    case PanelType::arenaPanel: return "arenaPanel";
    case PanelType::tutorialPanel: return "tutorialPanel";
    case PanelType::sectionPanel: return "sectionPanel";
  }
  return "unknown";
}

void MainMenuUIHandler::Awake() {
  // Other panels find the menu through this per-world entry, so it is set in Awake, ahead of
  // Start.
  instance.set(world(), this);
  carSelectPressed = false;
  arenaSelectPressed = false;
  world().service<MenuSound>().playBgSound("mainMenuBg");
}

void MainMenuUIHandler::OnDestroy() {
  // Clears the entry only while it still points here, so that destroying an old menu cannot remove
  // a newer one's registration.
  if (instance(world()) == this) instance.set(world(), nullptr);
}

void MainMenuUIHandler::Start() {
  // Opened straight from the command line the catalogue may still be loading.
  GlobalDataHandler* store = GlobalDataHandler::Instance();
  // A failed load counts as finished, since waiting for isReady would then never end. A missing
  // store does not hold the menu back either.
  if (store && !store->isReady && !store->loadFailed) {
    startCoroutine(startWhenLoaded());
    return;
  }
  startMenu();
}

engine::Routine MainMenuUIHandler::startWhenLoaded() {
  // The store is fetched again each frame instead of being kept across the wait, so the loop also
  // ends if it goes away.
  for (;;) {
    GlobalDataHandler* store = GlobalDataHandler::Instance();
    if (!store || store->isReady || store->loadFailed) break;
    co_await engine::NextFrame{};
  }
  startMenu();
}

void MainMenuUIHandler::startMenu() {
  // Lets the menu start only once, even if this is reached again.
  if (started_) return;
  started_ = true;
  currentPanel = PanelType::mainPanel;
  showEquippedOnDisplay();
  openPanel(static_cast<int>(PanelType::mainPanel));
  if (auto* p = PermenentUIPanelHandler::instance(world()))
    if (HudPanelHandler* hud = p->hud.get()) hud->refreshView();
}

// Goes from bike to rider to weapon. A bike missing from the catalogue is logged and leaves the
// turntable unchanged, while a missing rider or weapon merely skips its own step.
void MainMenuUIHandler::showEquippedOnDisplay() {
  GlobalGameManager* gm = manager();
  GameStateController* gs = gameState();
  if (!gm || !gs || !gs->stateModel.gameStateTable) return;
  const std::string carKey = gs->getEquippedCarKey();
  CarModelController* car = gm->carFactory->getCarModelControllerForKey(carKey);
  if (!car) {
    engine::Log::error("Menus", "the equipped vehicle \"", carKey, "\" is not in the catalogue");
    return;
  }
  setBikeActive(car->getCarIndex());
  SetBikeMat(car->getCarIndex(), gs->getEquippedSkinIndex(carKey));
  const std::string riderKey = gs->getEquippedPlayerKey();
  if (PlayerModelController* rider = gm->playerFactory->getPlayerModelControllerForKey(riderKey)) {
    setAppropriateRiderEnabled(rider->getPlayerIndex());
    SetPlayerMat(rider->getPlayerIndex(), gs->getEquippedSkinIndex(riderKey));
  }
  // The weapon comes last because it is looked up on the bike that setBikeActive made current.
  if (gm->WeaponFactory->getweaponModelControllerForKey(gs->getEquippedWeaponKey()))
    setWeaponActive(gs->getEquippedWeaponIndex());
}

// Ignores numbers outside allPanels. The bike toggle buttons, bottom skin panels and stats are
// hidden before the switch, so the new panel can bring back what it needs; the garage's
// panelEnabled, for one, shows the buttons and stats again.
void MainMenuUIHandler::openPanel(int panelType) {
  if (panelType < 0 || panelType >= static_cast<int>(allPanels.size())) return;
  currentPanel = static_cast<PanelType>(panelType);
  if (GaragePanelHandler* garage = garagePanel.get()) show(garage->BikeToggleButtons, false);
  if (SkinPanelHandler* skins = skinPanelHandler.get()) skins->UnToggleallBottomPanel();
  PermenentUIPanelHandler* overlay = PermenentUIPanelHandler::instance(world());
  if (overlay) overlay->showStatsPanel(false);
  switch (currentPanel) {
    case PanelType::arenaPanel:
    case PanelType::tutorialPanel:
      // Passing -1 empties the turntable: plate, bikes and riders are all hidden.
      setBikeActive(-1);
      break;
    case PanelType::mainPanel:
    case PanelType::garagePanel:
      if (currentPanel == PanelType::garagePanel && overlay && overlay->hud) overlay->hud->showHudPanel(true);
      // Puts the equipped set back on display, replacing a bike or rider that was only being
      // previewed in the garage.
      showEquippedOnDisplay();
      break;
    case PanelType::sectionPanel:
      break;
  }
  turnOffAllPanelsAndTurnOn(panelType);
  if (GlobalGameManager* gm = manager()) gm->analyticsScreenFlowReporting.push(panelTypeName(currentPanel));
}

void MainMenuUIHandler::turnOffAllPanelsAndTurnOn(int panelType) {
  if (panelType < 0 || panelType >= static_cast<int>(allPanels.size())) return;
  for (size_t i = 0; i < allPanels.size(); ++i)
    if (static_cast<int>(i) != panelType) show(allPanels[i], false);
  // The panel is made active before its panelEnabled runs below, so the handler works on a visible
  // panel.
  show(allPanels[static_cast<size_t>(panelType)], true);
  currentPanel = static_cast<PanelType>(panelType);
  // The HUD's back button leads home from every panel but home itself.
  if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->hud)
    overlay->hud->showHudPanel(currentPanel != PanelType::mainPanel);
  switch (currentPanel) {
    case PanelType::garagePanel:
      show(SkinPanel, true);
      // The skin panel goes first, because the garage's panelEnabled selects a bike, and that
      // selection passes the model to the skin panel and refreshes it.
      if (SkinPanelHandler* skins = skinPanelHandler.get()) skins->panelEnabled();
      if (GaragePanelHandler* garage = garagePanel.get()) garage->panelEnabled();
      break;
    case PanelType::arenaPanel:
      if (ArenaSelectionPanelHandler* arena = arenaSelectionPanel.get()) arena->panelEnabled();
      break;
    case PanelType::tutorialPanel:
      // The menu holds this panel only as a plain object, so it is told by method name. Renaming
      // the receiving method means changing this string too.
      if (engine::GameObject* t = tutorialPanel.get()) t->sendMessage("panelEnabled");
      break;
    case PanelType::sectionPanel:
      if (SectionPanelHandler* sections = sectionPanelHandler.get()) sections->panelEnabled();
      break;
    case PanelType::mainPanel:
      if (MainMenuPanelHandler* home = mainMenuPanel.get()) home->panelEnabled();
      break;
  }
}

// On the way into a match, the first step back opens the section panel and clears isGamePlay, and
// a second step then goes home. The flag is cleared after openPanel, so anything run while the
// panel opens still sees it set.
void MainMenuUIHandler::navigateBack() {
  if (isGamePlay) {
    openPanel(static_cast<int>(PanelType::sectionPanel));
    isGamePlay = false;
  } else {
    currentPanel = PanelType::mainPanel;
    openPanel(static_cast<int>(PanelType::mainPanel));
  }
  if (MainMenuPanelHandler* home = mainMenuPanel.get()) home->EnableMMObjects(true);
}

void MainMenuUIHandler::backPressed() {
  if (currentPanel == PanelType::mainPanel) {
    engine::SceneManager::loadScene(std::string("VXMainMenu"));
    return;
  }
  navigateBack();
}

// Shows the one bike at this index and records its MatHandler. CurrentBike is reset first, so when
// no bike matches, later skin and weapon calls do nothing instead of changing a hidden model.
void MainMenuUIHandler::setBikeActive(int bikeIndex) {
  show(plate, bikeIndex != -1);
  CurrentBike = nullptr;
  for (size_t i = 0; i < allBikes.size(); ++i) {
    const bool on = static_cast<int>(i) == bikeIndex;
    show(allBikes[i], on);
    if (on && allBikes[i]) CurrentBike = allBikes[i]->getComponent<MatHandler>();
  }
  // The rider sits on the bike: no bike, no rider.
  if (bikeIndex == -1)
    for (auto& r : allRiders) show(r, false);
}

// Works like setBikeActive for riders: CurrentPlayer ends up null when no rider has this index,
// and SetPlayerMat then returns early.
void MainMenuUIHandler::setAppropriateRiderEnabled(int PlayerIndex) {
  CurrentPlayer = nullptr;
  for (size_t i = 0; i < allRiders.size(); ++i) {
    const bool on = static_cast<int>(i) == PlayerIndex;
    show(allRiders[i], on);
    if (on && allRiders[i]) CurrentPlayer = allRiders[i]->getComponent<MatHandler>();
  }
}

// Acts only on the current bike's own weapon objects, so it must be called again after a change of
// bike. An index that matches none of them hides them all.
void MainMenuUIHandler::setWeaponActive(int WeaponIndex) {
  MatHandler* bike = CurrentBike.get();
  if (!bike) return;
  for (size_t i = 0; i < bike->AllWeapons.size(); ++i) show(bike->AllWeapons[i], static_cast<int>(i) == WeaponIndex);
}

namespace {
// The renderer's own copy of its material; the model's other parts that wore
// the same material take the copy too.
engine::Material* ownMaterial(engine::MeshRenderer* renderer) {
  if (!renderer) return nullptr;
  // Read before material() is called, because that call can put the copy in place, and the
  // original is needed to recognise the other slots that used it. If both are the same object,
  // there is nothing to replace.
  std::shared_ptr<engine::Material> original = renderer->sharedMaterial();
  std::shared_ptr<engine::Material> m = renderer->material();
  if (!m) return nullptr;
  if (original && original != m)
    for (size_t i = 1; i < renderer->materials.size(); ++i)
      if (renderer->materials[i].get() == original) renderer->materials[i] = engine::MaterialRef(m);
  return m.get();
}

// A missing texture leaves the slot empty rather than showing the old skin.
void setSlot(engine::Material* m, const char* slot, const std::string& path) {
  m->setTexture(slot, engine::Resources::load<engine::Texture>(path));
}

// The glow map gets the same picture as the main texture, but only where the material has emission
// switched on.
void applyTexture(engine::MeshRenderer* renderer, const std::string& path) {
  engine::Material* m = ownMaterial(renderer);
  if (!m) return;
  setSlot(m, "_MainTex", path);
  if (m->isKeywordEnabled("_EMISSION")) setSlot(m, "_EmissionMap", path);
}
}  // namespace

// Expects setBikeActive to have run with the same BikeIndex, since the index only chooses the
// textures while CurrentBike chooses the model. For bike 3 with texture set t, the body wears
// texture (3, t) and glows with (0, t), while the trim uses (3, t) for both.
void MainMenuUIHandler::SetBikeMat(int BikeIndex, int MatIndex) {
  MatHandler* bike = CurrentBike.get();
  if (!bike) return;
  // The skin's texture set: the last skin of a bike wears set 0.
  const int t = bike->GetTireMaterialIndex(MatIndex);
  if (engine::Material* body = ownMaterial(bike->MyMaterials.get())) {
    // The glow always comes from the first bike's textures.
    if (body->isKeywordEnabled("_EMISSION")) setSlot(body, "_EmissionMap", skins::bikeBodyTexture(0, t));
    setSlot(body, "_MainTex", skins::bikeBodyTexture(BikeIndex, t));
  }
  if (engine::Material* trim = ownMaterial(bike->tireMaterial.get())) {
    if (trim->isKeywordEnabled("_EMISSION")) setSlot(trim, "_EmissionMap", skins::bikeTrimTexture(BikeIndex, t));
    setSlot(trim, "_MainTex", skins::bikeTrimTexture(BikeIndex, t));
  }
}

// Uses the skin number directly, without the texture set lookup that bikes go through.
void MainMenuUIHandler::SetPlayerMat(int PlayerIndex, int MatIndex) {
  MatHandler* rider = CurrentPlayer.get();
  if (!rider) return;
  applyTexture(rider->MyMaterials.get(), skins::riderTexture(PlayerIndex, MatIndex));
}

void MainMenuUIHandler::stopCarButtonAnimation() {
  show(carsAttentionGraphics, false);
  if (auto* a = carButtonAnim.get()) a->rewind();
}
void MainMenuUIHandler::stopArenaButtonAnimation() {
  show(arenaAttentionGraphics, false);
  if (auto* a = arenaButtonAnim.get()) a->rewind();
}

// Stopping the hints here does not end a showCarGraphic or showTrackGraphic that is still waiting.
// Its own stop call at the end merely hides and rewinds once more.
void MainMenuUIHandler::openPanelAndStopHints(int panelType) {
  openPanel(panelType);
  stopCarButtonAnimation();
  stopArenaButtonAnimation();
}

engine::Routine MainMenuUIHandler::showCarGraphic(float time) {
  show(carsAttentionGraphics, true);
  if (auto* a = carButtonAnim.get()) a->play();
  co_await engine::WaitForSeconds{time};
  stopCarButtonAnimation();
}
engine::Routine MainMenuUIHandler::showTrackGraphic(float time) {
  show(arenaAttentionGraphics, true);
  if (auto* a = arenaButtonAnim.get()) a->play();
  co_await engine::WaitForSeconds{time};
  stopArenaButtonAnimation();
}

// The settings belong to the overlay's HUD and not to allPanels, so they open without changing
// currentPanel.
void MainMenuUIHandler::ShowSetting() {
  if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->hud)
    show(overlay->hud->SettingPanel, true);
}

void MainMenuUIHandler::loadGamePlay() {
  // Every way into a match passes here: with no lives left the lives panel
  // comes first, and the ride waits for another press.
  GameStateController* gs = gameState();
  // One life is enough to pass. The lives are only read here, not reduced.
  if (gs && gs->stateModel.gameStateTable && gs->getCurrentLives() <= 0) {
    if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->hud) overlay->hud->showLivesPanel();
    return;
  }
  if (auto* overlay = PermenentUIPanelHandler::instance(world())) {
    overlay->enableLoadingScreen();
    overlay->showStatsPanel(false);
  }
  // Loads the scene that follows this one in the build order: from index 4 it loads 5. The match
  // scene must therefore stay directly after the menu in that list.
  engine::SceneManager::loadScene(engine::SceneManager::activeScene().buildIndex() + 1);
}

void MainMenuUIHandler::TestLevelXp() {
  // Adds nothing until the player state is loaded, though the HUD is refreshed either way.
  if (GameStateController* gs = gameState()) gs->addToCurrentXP(1000);
  if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->hud) overlay->hud->refreshView();
}
void MainMenuUIHandler::TestCoins() {
  if (GameStateController* gs = gameState()) gs->addToCoins(1000);
  if (auto* overlay = PermenentUIPanelHandler::instance(world()); overlay && overlay->hud) overlay->hud->refreshView();
}

}  // namespace game
