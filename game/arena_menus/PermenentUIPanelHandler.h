#pragma once
// The overlay that outlives the arena's scene changes: the HUD (gold, lives,
// fuel, experience), the vehicle stats dials and the loading screen. The
// first copy in a world stays; a later copy (the menu scene loaded again)
// destroys its own object. It points the player state's HUD refresh at its HUD.
#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/Signal.h"

namespace game {

class HudPanelHandler;
class CarStatePanelHandler;

class PermenentUIPanelHandler : public engine::Behaviour {
 public:
  engine::Ref<HudPanelHandler> hud;
  engine::Ref<CarStatePanelHandler> carStatsPanel;
  engine::Ref<engine::GameObject> loadingScreen;

  static inline engine::WorldInstance<PermenentUIPanelHandler> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void enableLoadingScreen();
  void showStatsPanel(bool visible);

 private:
  void connectHud();
  int sceneHook_ = -1;
  engine::Connection hudRefresh_;
};

}  // namespace game
