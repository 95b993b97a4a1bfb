#pragma once
// The arena menu's panel switcher: one of five full-screen panels over the
// turntable that shows the equipped bike with its rider and weapon.
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/audio/AudioSource.h"
#include "engine/tween/TweenAnimation.h"

namespace game {

class GaragePanelHandler;
class MainMenuPanelHandler;
class ArenaSelectionPanelHandler;
class SectionPanelHandler;
class SkinPanelHandler;
class WeaponPanelHandler;
class MatHandler;

enum class PanelType { mainPanel = 0, garagePanel = 1, arenaPanel = 2, tutorialPanel = 3, sectionPanel = 4 };
const char* panelTypeName(PanelType type);

class MainMenuUIHandler : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> allPanels;  // by PanelType
  engine::Ref<engine::GameObject> SkinPanel;
  std::vector<engine::Ref<engine::GameObject>> allBikes;  // by vehicle index
  engine::Ref<engine::GameObject> plate;
  engine::Ref<GaragePanelHandler> garagePanel;
  engine::Ref<MainMenuPanelHandler> mainMenuPanel;
  engine::Ref<ArenaSelectionPanelHandler> arenaSelectionPanel;
  engine::Ref<engine::GameObject> tutorialPanel;  // told "panelEnabled" when opened
  engine::Ref<SectionPanelHandler> sectionPanelHandler;
  engine::Ref<SkinPanelHandler> skinPanelHandler;
  engine::Ref<WeaponPanelHandler> weaponPanelHandler;
  engine::Ref<engine::GameObject> carsAttentionGraphics;
  engine::Ref<engine::GameObject> arenaAttentionGraphics;
  engine::Ref<engine::TweenAnimation> carButtonAnim;
  engine::Ref<engine::TweenAnimation> arenaButtonAnim;
  engine::Ref<engine::AudioSource> ButtonAS;
  std::vector<engine::Ref<engine::GameObject>> allRiders;  // by rider index
  engine::Ref<engine::GameObject> cameraAnim;

  PanelType currentPanel = PanelType::mainPanel;
  engine::Ref<MatHandler> CurrentBike;
  engine::Ref<MatHandler> CurrentPlayer;
  bool carSelectPressed = false;
  bool arenaSelectPressed = false;
  bool isGamePlay = false;

  // The menu of this world, or null.
  static inline engine::WorldInstance<MainMenuUIHandler> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void openPanel(int panelType);
  // Opens a panel from one of the menu's own buttons: the garage and arena
  // buttons stop drawing attention once the player has moved on.
  void openPanelAndStopHints(int panelType);
  void turnOffAllPanelsAndTurnOn(int panelType);
  void navigateBack();
  // The back key: home leaves for the excavator main menu, any other panel goes back.
  void backPressed();
  void setBikeActive(int bikeIndex);
  void setAppropriateRiderEnabled(int PlayerIndex);
  void setWeaponActive(int WeaponIndex);
  void SetBikeMat(int BikeIndex, int MatIndex);
  void SetPlayerMat(int PlayerIndex, int MatIndex);
  void stopCarButtonAnimation();
  void stopArenaButtonAnimation();
  engine::Routine showCarGraphic(float time);
  engine::Routine showTrackGraphic(float time);
  void ShowSetting();
  void loadGamePlay();
  // Development shortcuts: +1000 experience points / +1000 gold. Registered
  // for scene buttons only in development builds.
  void TestLevelXp();
  void TestCoins();

  // The equipped bike, rider and weapon on the turntable, in their skins.
  void showEquippedOnDisplay();

 private:
  engine::Routine startWhenLoaded();
  void startMenu();
  bool started_ = false;
};

}  // namespace game
