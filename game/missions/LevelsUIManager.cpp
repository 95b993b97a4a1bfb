#include "missions/LevelsUIManager.h"

#include "shell/ButtonClicks.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/hud/MiniMap.h"
#include "engine/vehicle/VehicleCameraController.h"
#include "missions/GameManager.h"
#include "missions/LevelsController.h"
#include "missions/ObjectiveManager.h"
#include "missions/PlayerManager.h"
#include "missions/PlayerUIConfig.h"
#include "missions/Timer.h"
#include "services/AnalyticsManager.h"
#include "services/CindralAdsHelperClass.h"
#include "shell/CommonScript.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "shell/SceneController.h"
#include "shell/SoundManagerExcavator.h"

namespace game {

void LevelsUIManager::Awake() { instance.set(world(), this); }

void LevelsUIManager::Start() {
  addButtonClicks();
  int mode = SceneController::instance(world()) ? SceneController::instance(world())->CurrentSteeringMode : 0;
  SetSteeringMode(mode);
  // The tool buttons appear only while the drill or the saw touches its
  // rock or tree (the rock and the tree show them): a tool switched on in
  // the air must not run the task's progress bar.
  if (auto* b = drillButton.get()) b->setActive(false);
  if (auto* b = cuttingButton.get()) b->setActive(false);
}

void LevelsUIManager::Update() {}

// ---- screens ----

engine::GameObject* LevelsUIManager::getScreenObject(ScreenName name) const {
  // The first entry with the name wins here, while the activating calls below touch every entry
  // with it.
  for (auto& s : Screens)
    if (s._ScreenName == name) return s.ScreenObject.get();
  return nullptr;
}

// A screen that is not in the list, or has no object, counts as hidden.
bool LevelsUIManager::isScreenVisible(ScreenName name) const {
  auto* g = getScreenObject(name);
  return g && g->activeSelf();
}

// Other screens stay as they are; use LockScreens when only one may show. The level-complete
// screen also schedules the ad hook 2 seconds later.
void LevelsUIManager::SetActiveScreen(ScreenName name) {
  if (name == ScreenName::LevelCompleteScreen) invoke("ShowDelayLevelEndAd", 2.f);
  for (auto& s : Screens)
    if (s._ScreenName == name) setActive(s.ScreenObject.get(), true);
}

void LevelsUIManager::DeactiveScreen(ScreenName name) {
  for (auto& s : Screens)
    if (s._ScreenName == name) setActive(s.ScreenObject.get(), false);
}

// A name with no entry in the list hides every listed screen.
void LevelsUIManager::LockScreens(ScreenName name) {
  for (auto& s : Screens) setActive(s.ScreenObject.get(), s._ScreenName == name);
}

// ---- mission flow ----

bool LevelsUIManager::otherScreenShown() const {
  for (ScreenName n : {ScreenName::LevelCompleteScreen, ScreenName::LastLevelCompleteScreen, ScreenName::RateUsScreen,
                       ScreenName::TimesUpScreen, ScreenName::RewardedVideoScreen})
    if (isScreenVisible(n)) return true;
  return false;
}

void LevelsUIManager::Pause() {
  if (!pausePress) {
    // Pausing over a result or an offer would hide it behind the pause
    // screen, and resuming would then leave the mission up with no screen
    // at all (a won mission with its clock running on into time-up).
    if (otherScreenShown()) return;
    if (auto* sound = SoundManagerExcavator::instance(world())) sound->MuteSounds(true);
    pausePress = true;
    engine::Time::setTimeScale(0);
    LockScreens(ScreenName::PauseScreen);
  }
  if (auto* gm = GameManager::instance(world())) gm->ShowGPEndAd();
}

void LevelsUIManager::PauseGameforVideo() {
  if (pausePress) return;
  if (auto* sound = SoundManagerExcavator::instance(world())) sound->MuteSounds(true);
  pausePress = true;
  engine::Time::setTimeScale(0);
  LockScreens(ScreenName::PauseScreen);
}

void LevelsUIManager::PauseKey() {
  if (isScreenVisible(ScreenName::PauseScreen))
    Resume();
  else if (!pausePress)
    Pause();
}

void LevelsUIManager::Resume() {
  if (!pausePress) return;
  pausePress = false;
  engine::Time::setTimeScale(1);
  LockScreens(ScreenName::none);
  if (auto* sound = SoundManagerExcavator::instance(world())) sound->MuteSounds(false);
}

void LevelsUIManager::Restart() {
  // A pause leaves the time scale at 0, so it is restored before the scene loads again.
  engine::Time::setTimeScale(1);
  engine::SceneManager::loadScene(engine::SceneManager::activeScene().buildIndex());
}

void LevelsUIManager::GotoMainMenu() {
  engine::Time::setTimeScale(1);
  SceneController::GotoMainMenu();
}

void LevelsUIManager::GotoNextLevel() {
  if (SceneController::instance(world())) SceneController::instance(world())->currentLevel += 1;
  SceneController::PreviousScene();
}

void LevelsUIManager::ShowDelayLevelEndAd() {
  if (auto* gm = GameManager::instance(world())) gm->ShowGPEndAd();
}

// The stored 1 stops LevelsController from asking for a rating after later levels.
void LevelsUIManager::RateUs() {
  engine::Application::openURL(GlobalStringsContainerVuxel::RATEUS());
  engine::Prefs::setInt("RateUs", 1);
  DeactiveScreen(ScreenName::RateUsScreen);
  SetActiveScreen(ScreenName::LevelCompleteScreen);
}

// Nothing is stored on dismissal, so the prompt can come back after a later level.
void LevelsUIManager::RateUsDismiss() {
  DeactiveScreen(ScreenName::RateUsScreen);
  SetActiveScreen(ScreenName::LevelCompleteScreen);
}

void LevelsUIManager::RateUsLikeIt() {
  DeactiveScreen(ScreenName::RateUsScreen);
  SetActiveScreen(ScreenName::LevelCompleteScreen);
  RateUs();
}

void LevelsUIManager::RateUsScreen() {
  engine::Time::setTimeScale(0);
  SetActiveScreen(ScreenName::RateUsScreen);
}

// The 1.5 second delay leaves time for the mission to finish, which the delayed method checks.
void LevelsUIManager::ShowTimeRewardedVideoScreen() { invoke("ShowTimeRewardedScreen", 1.5f); }

void LevelsUIManager::ShowTimeRewardedScreen() {
  // If the mission was completed during the delay, the end screen stays and no offer appears.
  if (isScreenVisible(ScreenName::LevelCompleteScreen) || isScreenVisible(ScreenName::LastLevelCompleteScreen)) return;
  // The pause comes first because it opens the pause screen, which the next line replaces with the
  // offer. If the game is already paused, only the screen changes.
  PauseGameforVideo();
  LockScreens(ScreenName::RewardedVideoScreen);
}

void LevelsUIManager::WatchVideo() {
  if (!CindralAdsHelperClass::IsRewardedAvailable()) {
    engine::Log::info("Missions", "no rewarded video ready");
    return;
  }
  CindralAdsHelperClass::ShowRewardedVideo();
  GetReward();
}

// Reached from WatchVideo; it works with or without a sequencer, since the timer is also searched
// for in the scene.
void LevelsUIManager::GetReward() {
  auto* levels = LevelsController::instance(world());
  Timer* timer = levels ? levels->_timerScript.get() : nullptr;
  if (!timer) timer = engine::GameObject::findObjectOfType<Timer>();
  if (timer) {
    timer->TimesUp = false;
    // The limit is counted from level load, so the player gets 120 seconds from now: at 300
    // seconds it becomes 420. Time left under the old limit is not added.
    timer->LevelTime = static_cast<float>(engine::Time::timeSinceLevelLoad()) + 120.f;
  } else {
    engine::Log::warning("Missions", "reward with no mission timer");
  }
  // Runs even when no timer was found, so the player is not left on the offer screen.
  Resume();
}

// Only the screen changes; a paused game stays paused behind the time's-up screen.
void LevelsUIManager::NoRewardForUser() { LockScreens(ScreenName::TimesUpScreen); }

void LevelsUIManager::ReportGPEvent(const std::string& eve) { AnalyticsManager::ReportEvent(eve); }

void LevelsUIManager::Game1() { CommonScript::Game1(); }
void LevelsUIManager::Game2() { CommonScript::Game2(); }
void LevelsUIManager::Game3() { CommonScript::Game3(); }

bool LevelsUIManager::objectiveShown() const {
  auto* objective = engine::GameObject::findObjectOfType<ObjectiveManager>();
  return objective && objective->ObjectiveUI && objective->ObjectiveUI->activeInHierarchy();
}

void LevelsUIManager::Back() {
  // Back answers the topmost screen only, as its own button would.
  if (objectiveShown()) {
    // The mission's instructions: back starts it, as their button does.
    engine::GameObject::findObjectOfType<ObjectiveManager>()->ok();
  } else if (isScreenVisible(ScreenName::RateUsScreen)) {
    RateUsDismiss();  // "later": on to the mission's result
  } else if (isScreenVisible(ScreenName::RewardedVideoScreen)) {
    NoRewardForUser();  // "no thanks"
  } else if (isScreenVisible(ScreenName::LevelCompleteScreen) || isScreenVisible(ScreenName::LastLevelCompleteScreen) ||
             isScreenVisible(ScreenName::TimesUpScreen)) {
    GotoMainMenu();
  } else if (pausePress) {
    Resume();
  } else {
    Pause();
  }
}

// ---- HUD ----

namespace {
// Null when either the game manager or its player manager is absent.
PlayerManager* playerManager(engine::World& w) {
  auto* gm = GameManager::instance(w);
  return gm ? gm->playerManagerScript.get() : nullptr;
}
// Tolerates a missing machine or one without a PlayerUIConfig, so callers can pass optional
// machines directly.
void setConfig(engine::GameObject* machine, bool on) {
  if (!machine) return;
  if (auto* c = machine->getComponent<PlayerUIConfig>()) c->setEnabled(on);
}
}  // namespace

void LevelsUIManager::ActivatePlayerUI() {
  auto* pm = playerManager(world());
  if (!pm) {
    engine::Log::warning("Missions", "ActivatePlayerUI: no player manager");
    return;
  }
  for (auto* m : {pm->ScoopTank.get(), pm->DrillingTank.get(), pm->CutterTank.get(), pm->ClawTank.get()}) setConfig(m, false);
  setConfig(pm->m_player.get(), true);
  if (miniMapScript) miniMapScript->setTarget(pm->m_player.get());
  SwitchToTank();
  // The switch leaves the truck's driving controls as they were, but a task
  // that begins with the truck must hand them to the player: after a crane
  // task they are hidden, and the truck could not be driven at all.
  if (pm->m_player && pm->m_player.get() == pm->DumperTruck.get()) setActive(TankUI.get(), true);
}

void LevelsUIManager::SwitchToTank() {
  auto* pm = playerManager(world());
  engine::GameObject* player = pm ? pm->m_player.get() : nullptr;
  setActive(SwitchBarObject.get(), player && PlayerManager::hasTrackedDrive(player));
  setActive(SwitchtoTankOnButton.get(), true);
  setActive(SwitchtoCraneOffButton.get(), true);
  setActive(SwitchtoTankOffButton.get(), false);
  setActive(SwitchtoCraneOnButton.get(), false);
  if (auto* cam = m_VehicleCameraController.get()) {
    cam->setMode(1);
    cam->followInOrbit(nullptr, cam->yaw);  // driving: the orbit goes round the machine again
  }
  setConfig(player, false);
  if (!pm || player != pm->DumperTruck.get()) setActive(TankUI.get(), true);
}

void LevelsUIManager::SwitchToCrane() {
  auto* pm = playerManager(world());
  setActive(SwitchtoCraneOnButton.get(), true);
  setActive(SwitchtoTankOffButton.get(), true);
  setActive(SwitchtoCraneOffButton.get(), false);
  setActive(SwitchtoTankOnButton.get(), false);
  if (auto* cam = m_VehicleCameraController.get()) {
    // Frame the work: over the cab's left shoulder, looking down at the
    // ground in front of the machine where its tool and the tool's target
    // are (straight from behind the cab hides the bucket). The view turns
    // with the swinging upper, so the tool stays in sight as it is swung
    // round to the truck.
    cam->setMode(2);
    engine::GameObject* machine = pm ? pm->m_player.get() : nullptr;
    engine::Transform* upper = machine ? machine->transform().find(kSwingingPart) : nullptr;
    if (upper) {
      cam->followInOrbit(upper->gameObject(), kCraneCameraYawOffset);
    } else if (machine) {
      engine::Vec3 f = machine->transform().forward();
      cam->followInOrbit(nullptr, std::atan2(f.x, f.z) * engine::math::kRad2Deg + kCraneCameraYawOffset);
    }
    cam->pitch = kCraneCameraPitch;
    cam->orbitLookAhead = kCraneCameraLookAhead;
  }
  setConfig(pm ? pm->m_player.get() : nullptr, true);
  setActive(TankUI.get(), false);
}

// Toggles between modes 1 and 2; a camera in any other mode is left alone.
void LevelsUIManager::ChangeCamera() {
  if (!m_VehicleCameraController) return;
  if (m_VehicleCameraController->mode == 1)
    m_VehicleCameraController->setMode(2);
  else if (m_VehicleCameraController->mode == 2)
    m_VehicleCameraController->setMode(1);
}

void LevelsUIManager::ShowParkingBar(bool shouldShow) {
  if (!ParkingBar) return;
  // The state is compared first, so a bar already in the wanted state gets no further setActive
  // call.
  if (ParkingBar->activeSelf() != shouldShow) ParkingBar->setActive(shouldShow);
  // A shown bar may finish the task again; a hidden one may not.
  if (shouldShow)
    if (auto* loaded = ParkingBar->getComponent<ParkingBarLoaded>()) loaded->setEnabled(true);
}

void LevelsUIManager::SetSteeringMode(int steeringMode) {
  Resume();
  if (SceneController::instance(world())) SceneController::instance(world())->CurrentSteeringMode = steeringMode;
  SetSteeringMode();
  HighlightSelectedSteeringOption(steeringMode);
}

void LevelsUIManager::SetSteeringMode() {
  if (!SteeringWheelUI) return;
  int mode = SceneController::instance(world()) ? SceneController::instance(world())->CurrentSteeringMode : 0;
  switch (mode) {
    case 0:
      SteeringWheelUI->setActive(true);
      setActive(SteeringButtonsUI.get(), false);
      break;
    case 1:
      SteeringWheelUI->setActive(false);
      setActive(SteeringButtonsUI.get(), true);
      break;
    case 2:
      SteeringWheelUI->setActive(false);
      setActive(SteeringButtonsUI.get(), false);
      break;
    default: break;
  }
}

// Option i stands for mode i: value 1 shows only the second child. A value outside the range hides
// them all.
void LevelsUIManager::HighlightSelectedSteeringOption(int value) {
  if (!SteeringOptionsParent) return;
  auto& t = SteeringOptionsParent->transform();
  for (size_t i = 0; i < t.childCount(); ++i) t.child(i)->gameObject()->setActive(static_cast<int>(i) == value);
}

}  // namespace game

namespace engine {
// Either key may be absent, in which case that field keeps its value. On failure, fields read
// before the bad key have already been changed, so the caller should discard the result.
bool FieldCodec<game::DialogScreen>::read(game::DialogScreen& out, const Json& j, LoadContext& ctx, std::string& err) {
  if (!j.is_object()) {
    err = "expected {\"_ScreenName\": number, \"ScreenObject\": path}";
    return false;
  }
  for (auto& [k, v] : j.items()) {
    if (k == "_ScreenName") {
      if (!FieldCodec<game::ScreenName>::read(out._ScreenName, v, ctx, err)) return false;
    } else if (k == "ScreenObject") {
      if (!FieldCodec<Ref<GameObject>>::read(out.ScreenObject, v, ctx, err)) return false;
    } else {
      // Unknown keys are an error, so a misspelled key in scene data is reported instead of
      // ignored.
      err = "unknown key '" + k + "' (expected _ScreenName, ScreenObject)";
      return false;
    }
  }
  return true;
}
// The name is written as its number, under the same two keys that read accepts.
Json FieldCodec<game::DialogScreen>::write(const game::DialogScreen& v) {
  return {{"_ScreenName", static_cast<int>(v._ScreenName)}, {"ScreenObject", FieldCodec<Ref<GameObject>>::write(v.ScreenObject)}};
}
}  // namespace engine
