/*
 * Keeps one overlay alive per world and ties it to two event sources. Every scene load is passed
 * on to the HUD and hides the loading screen, and the player state's refresh signal redraws the
 * HUD. Both callbacks hold a Ref instead of a bare pointer, so one that fires after the overlay is
 * gone does nothing.
 */
#include "arena_menus/PermenentUIPanelHandler.h"

#include "arena_menus/CarStatePanelHandler.h"
#include "arena_menus/HudPanelHandler.h"
#include "arena_menus/MenuCommon.h"
#include "engine/Scene.h"

namespace game {

using namespace menus;

void PermenentUIPanelHandler::Awake() {
  PermenentUIPanelHandler* first = instance(world());
  if (first && first != this) {
    // The overlay of an earlier visit is still up: this copy goes.
    engine::destroy(gameObject());
    return;
  }
  instance.set(world(), this);
  engine::dontDestroyOnLoad(gameObject());
  sceneHook_ = engine::SceneManager::addSceneLoaded([self = engine::Ref<PermenentUIPanelHandler>(this)](engine::Scene& scene) {
    PermenentUIPanelHandler* p = self.get();
    if (!p) return;
    if (HudPanelHandler* h = p->hud.get()) h->activeSceneChanged(scene);
    show(p->loadingScreen, false);
  });
  connectHud();
}

void PermenentUIPanelHandler::Start() { connectHud(); }

void PermenentUIPanelHandler::connectHud() {
  // Awake and Start both call this, because the game manager may not be ready at Awake. Once
  // connected, further calls do nothing.
  if (hudRefresh_.connected()) return;
  GlobalGameManager* gm = manager();
  if (!gm || !gm->gameStateController) return;
  // Every counter change of the player state redraws the HUD.
  hudRefresh_ = gm->gameStateController->refreshHud.connect([self = engine::Ref<PermenentUIPanelHandler>(this)] {
    if (PermenentUIPanelHandler* p = self.get())
      if (HudPanelHandler* h = p->hud.get()) h->refreshView();
  });
}

void PermenentUIPanelHandler::OnDestroy() {
  // A duplicate destroyed in Awake must not clear the registration of the overlay that stays.
  if (instance(world()) != this) return;
  instance.set(world(), nullptr);
  if (sceneHook_ >= 0) engine::SceneManager::removeSceneLoaded(sceneHook_);
  hudRefresh_.disconnect();
}

void PermenentUIPanelHandler::enableLoadingScreen() { show(loadingScreen, true); }

void PermenentUIPanelHandler::showStatsPanel(bool visible) { showOwner(carStatsPanel, visible); }

}  // namespace game
