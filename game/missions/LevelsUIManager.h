#pragma once
// The mission's screens (pause, level complete, rate us, time up, rewarded
// video, ...) and the HUD controls that change with the task: steering set,
// tank/crane switch, camera mode, parking bar and the minimap's target.
//
// Back (Escape, Android back) answers the topmost screen only, as its own
// button would: it starts the mission from its instructions, pauses a running
// mission and resumes from the pause screen, declines the extra-time offer,
// goes on from the rate-us question to the result ("later") and leaves for the
// main menu from an end screen. A full-screen ad above them all takes back
// itself (it closes once it may).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "missions/MissionTypes.h"

namespace engine {
class VehicleCameraController;
namespace hud {
class MiniMap;
}
}  // namespace engine

namespace game {

struct DialogScreen {
  ScreenName _ScreenName = ScreenName::none;
  engine::Ref<engine::GameObject> ScreenObject;
};

class LevelsUIManager : public engine::Behaviour {
 public:
  // The last manager that woke in `world`, or null.
  static inline engine::WorldInstance<LevelsUIManager> instance;

  std::vector<DialogScreen> Screens;
  engine::Ref<engine::GameObject> cuttingButton, drillButton;
  bool pausePress = false;
  engine::Ref<engine::GameObject> SteeringWheelUI;
  engine::Ref<engine::GameObject> SteeringButtonsUI;
  engine::Ref<engine::hud::MiniMap> miniMapScript;
  engine::Ref<engine::GameObject> SteeringOptionsParent;
  engine::Ref<engine::GameObject> ParkingBar;
  engine::Ref<engine::VehicleCameraController> m_VehicleCameraController;
  engine::Ref<engine::GameObject> SwitchBarObject;
  engine::Ref<engine::GameObject> SwitchtoTankOnButton, SwitchtoTankOffButton, SwitchtoCraneOnButton, SwitchtoCraneOffButton;
  engine::Ref<engine::GameObject> TankUI;

  void Awake() override;
  void Start() override;
  void Update() override;

  // ---- screens ----
  engine::GameObject* getScreenObject(ScreenName name) const;
  bool isScreenVisible(ScreenName name) const;
  void SetActiveScreen(ScreenName name);
  void DeactiveScreen(ScreenName name);
  void LockScreens(ScreenName name);
  // Scene-button forms taking the screen's number.
  void SetActiveScreenAt(int name) { SetActiveScreen(static_cast<ScreenName>(name)); }
  void DeactiveScreenAt(int name) { DeactiveScreen(static_cast<ScreenName>(name)); }

  // ---- mission flow ----
  void Pause();
  void Resume();
  void PauseGameforVideo();
  void Restart();
  void GotoMainMenu();
  void GotoNextLevel();
  void ShowDelayLevelEndAd();
  void RateUs();
  void RateUsDismiss();
  void RateUsLikeIt();
  void RateUsScreen();
  void ShowTimeRewardedVideoScreen();
  void ShowTimeRewardedScreen();
  void WatchVideo();
  void GetReward();
  void onRewardedVideoCompleted() { GetReward(); }
  void NoRewardForUser();
  void ReportGPEvent(const std::string& eve);
  void Game1();
  void Game2();
  void Game3();
  // What Back does now (see the header comment).
  void Back();
  // The pause key: pauses the running mission and resumes from the pause
  // screen; over any other screen (a result, the extra-time offer, time-up)
  // it does nothing.
  void PauseKey();
  // A screen other than the pause screen is up: a result, the rate-us
  // question, the extra-time offer or the time-up screen.
  bool otherScreenShown() const;
  // Where crane mode puts the orbit camera: degrees from straight behind the
  // machine, its pitch, and metres ahead of the machine that it looks at.
  static constexpr float kCraneCameraYawOffset = 40.f;
  static constexpr float kCraneCameraPitch = 32.f;
  static constexpr float kCraneCameraLookAhead = 4.f;
  // The part of a tracked excavator that swings its arm round (each machine
  // prefab names it so); the crane view turns with it.
  static constexpr const char* kSwingingPart = "Upper";
  // The mission's instructions are up (the mission waits frozen behind them).
  bool objectiveShown() const;

  // ---- HUD ----
  void ActivatePlayerUI();
  void SwitchToTank();
  void SwitchToCrane();
  void ChangeCamera();
  void ShowParkingBar(bool shouldShow);
  void SetSteeringMode(int steeringMode);
  void SetSteeringMode();
  void HighlightSelectedSteeringOption(int value);

 private:
  static void setActive(engine::GameObject* g, bool active) {
    if (g) g->setActive(active);
  }
};

}  // namespace game

namespace engine {
template <>
struct FieldCodec<game::DialogScreen> {
  static bool read(game::DialogScreen& out, const Json& j, LoadContext& ctx, std::string& err);
  static Json write(const game::DialogScreen& v);
  static const char* name() { return "DialogScreen"; }
};
}  // namespace engine
