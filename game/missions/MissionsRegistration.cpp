// Component types of the missions.
#include "engine/Registry.h"
#include "engine/hud/MiniMap.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleCameraController.h"
#include "missions/GameManager.h"
#include "missions/LevelCompleteButtonClicked.h"
#include "missions/LevelsController.h"
#include "missions/LevelsUIManager.h"
#include "state/MatHandler.h"
#include "missions/ObjectiveManager.h"
#include "missions/PlayerManager.h"
#include "missions/PlayerUIConfig.h"
#include "missions/StarController.h"
#include "missions/Timer.h"

namespace engine {
// The task list is built at run time; the state dump shows it.
template <>
struct FieldCodec<game::Level> {
  // Accepts just an empty object, which leaves the Level untouched; anything with content is
  // refused with an error, so a scene cannot preset tasks or progress.
  static bool read(game::Level&, const Json& j, LoadContext&, std::string& err) {
    if (j.is_object() && j.empty()) return true;
    err = "the task list is built from the mission's children, not set in the scene";
    return false;
  }
  // The output is one-way: it carries three keys, so read would refuse it. Tasks appear as names,
  // the closing none included.
  static Json write(const game::Level& l) {
    Json tasks = Json::array();
    for (auto t : l.m_Tasks) tasks.push_back(game::taskName(t));
    // areAllTasksComplete is computed at write time, not stored. For m_Tasks {Scoop, Claw, none},
    // currentTaskNo 2 gives true, while 1 and the starting -1 give false.
    return {{"m_Tasks", tasks}, {"currentTaskNo", l.currentTaskNo}, {"areAllTasksComplete", l.areAllTasksComplete()}};
  }
  static const char* name() { return "Level"; }
};
}  // namespace engine

namespace game::modules {

// Each chain ties outside names to C++ members. The member pointers are checked by the compiler,
// but the strings are not: a C++ member can be renamed by updating its pointer alone, while
// changing a string breaks whatever refers to the old name.
void register_missions() {
  using engine::registerType;
  // m_level goes through the FieldCodec<game::Level> specialization above, which has to be
  // declared before this use; it makes the field visible in dumps while a scene that fills it is
  // refused.
  registerType<LevelsController>("LevelsController")
      .field("currentLevel", &LevelsController::currentLevel)
      .field("m_VehicleInputController", &LevelsController::m_VehicleInputController)
      .field("m_level", &LevelsController::m_level)
      .field("bestTime", &LevelsController::bestTime)
      .field("shouldShowLevelCompleteStars", &LevelsController::shouldShowLevelCompleteStars)
      .field("_timerScript", &LevelsController::_timerScript)
      .method("ActivateLevel", &LevelsController::ActivateLevel)
      .method("ChangeTask", &LevelsController::ChangeTask)
      .method("RateUs", &LevelsController::RateUs);
  // LevelsController, this type and the next all expose a method named ChangeTask. Each name is
  // bound to its own class's member, so the component addressed decides which one runs.
  registerType<ChangeTaskCallerScript>("ChangeTaskCallerScript").method("ChangeTask", &ChangeTaskCallerScript::ChangeTask);
  registerType<ParkingBarLoaded>("ParkingBarLoaded").method("ChangeTask", &ParkingBarLoaded::ChangeTask);

  // The names SetActiveScreen and DeactiveScreen are bound to the ...At forms, which take an int
  // and cast it without a range check: 5 means TimesUpScreen, and 7 matches no named screen.
  // SetSteeringMode is overloaded, so its address is ambiguous until the static_cast picks the int
  // version; the version without arguments has no entry here. onRewardedVideoCompleted and
  // GetReward end in the same code, since the first merely forwards. LockScreens and the two
  // screen queries are reachable from C++ only.
  registerType<LevelsUIManager>("LevelsUIManager")
      .field("Screens", &LevelsUIManager::Screens)
      .field("cuttingButton", &LevelsUIManager::cuttingButton)
      .field("drillButton", &LevelsUIManager::drillButton)
      .field("pausePress", &LevelsUIManager::pausePress)
      .field("SteeringWheelUI", &LevelsUIManager::SteeringWheelUI)
      .field("SteeringButtonsUI", &LevelsUIManager::SteeringButtonsUI)
      .field("miniMapScript", &LevelsUIManager::miniMapScript)
      .field("SteeringOptionsParent", &LevelsUIManager::SteeringOptionsParent)
      .field("ParkingBar", &LevelsUIManager::ParkingBar)
      .field("m_VehicleCameraController", &LevelsUIManager::m_VehicleCameraController)
      .field("SwitchBarObject", &LevelsUIManager::SwitchBarObject)
      .field("SwitchtoTankOnButton", &LevelsUIManager::SwitchtoTankOnButton)
      .field("SwitchtoTankOffButton", &LevelsUIManager::SwitchtoTankOffButton)
      .field("SwitchtoCraneOnButton", &LevelsUIManager::SwitchtoCraneOnButton)
      .field("SwitchtoCraneOffButton", &LevelsUIManager::SwitchtoCraneOffButton)
      .field("TankUI", &LevelsUIManager::TankUI)
      .method("SetActiveScreen", &LevelsUIManager::SetActiveScreenAt)
      .method("DeactiveScreen", &LevelsUIManager::DeactiveScreenAt)
      .method("Pause", &LevelsUIManager::Pause)
      .method("Resume", &LevelsUIManager::Resume)
      .method("PauseGameforVideo", &LevelsUIManager::PauseGameforVideo)
      .method("Restart", &LevelsUIManager::Restart)
      .method("GotoMainMenu", &LevelsUIManager::GotoMainMenu)
      .method("GotoNextLevel", &LevelsUIManager::GotoNextLevel)
      .method("ShowDelayLevelEndAd", &LevelsUIManager::ShowDelayLevelEndAd)
      .method("RateUs", &LevelsUIManager::RateUs)
      .method("RateUsDismiss", &LevelsUIManager::RateUsDismiss)
      .method("RateUsLikeIt", &LevelsUIManager::RateUsLikeIt)
      .method("RateUsScreen", &LevelsUIManager::RateUsScreen)
      .method("ShowTimeRewardedVideoScreen", &LevelsUIManager::ShowTimeRewardedVideoScreen)
      .method("ShowTimeRewardedScreen", &LevelsUIManager::ShowTimeRewardedScreen)
      .method("WatchVideo", &LevelsUIManager::WatchVideo)
      .method("GetReward", &LevelsUIManager::GetReward)
      .method("onRewardedVideoCompleted", &LevelsUIManager::onRewardedVideoCompleted)
      .method("NoRewardForUser", &LevelsUIManager::NoRewardForUser)
      .method("ReportGPEvent", &LevelsUIManager::ReportGPEvent)
      .method("Game1", &LevelsUIManager::Game1)
      .method("Game2", &LevelsUIManager::Game2)
      .method("Game3", &LevelsUIManager::Game3)
      .method("Back", &LevelsUIManager::Back)
      .method("ActivatePlayerUI", &LevelsUIManager::ActivatePlayerUI)
      .method("SwitchToTank", &LevelsUIManager::SwitchToTank)
      .method("SwitchToCrane", &LevelsUIManager::SwitchToCrane)
      .method("ChangeCamera", &LevelsUIManager::ChangeCamera)
      .method("ShowParkingBar", &LevelsUIManager::ShowParkingBar)
      .method("SetSteeringMode", static_cast<void (LevelsUIManager::*)(int)>(&LevelsUIManager::SetSteeringMode))
      .method("HighlightSelectedSteeringOption", &LevelsUIManager::HighlightSelectedSteeringOption);
  registerType<LevelCompleteButtonClicked>("LevelCompleteButtonClicked")
      .field("buttonName", &LevelCompleteButtonClicked::buttonName)
      .method("LevelCompleteBtnClick", &LevelCompleteButtonClicked::LevelCompleteBtnClick)
      .method("ContinueFromLevelComplete", &LevelCompleteButtonClicked::ContinueFromLevelComplete);

  registerType<Timer>("Timer")
      .field("LevelCompleteTimer", &Timer::LevelCompleteTimer)
      .field("LevelCompleteBestTime", &Timer::LevelCompleteBestTime)
      .field("BestTime", &Timer::BestTime)
      .field("LevelTime", &Timer::LevelTime)
      .field("TimesUp", &Timer::TimesUp)
      .method("SetLevelCompleteTime", &Timer::SetLevelCompleteTime);
  // levelNumber and levelBestTime are overwritten in StarController::Start, so values set in a
  // scene do not last past it. SaveStars passes PlayStar1 to PlayStar3 to invoke as strings, so a
  // rename has to be made there and here together.
  registerType<StarController>("StarController")
      .field("levelNumber", &StarController::levelNumber)
      .field("levelBestTime", &StarController::levelBestTime)
      .field("Stars", &StarController::Stars)
      .field("LevelCompleteStarUI", &StarController::LevelCompleteStarUI)
      .field("StarCount", &StarController::StarCount)
      .method("SaveStars", &StarController::SaveStars)
      .method("PlayStar1", &StarController::PlayStar1)
      .method("PlayStar2", &StarController::PlayStar2)
      .method("PlayStar3", &StarController::PlayStar3);

  // m_levelController, which StarController::Start reads from this component, is not among the
  // fields, so it cannot be set through this table.
  registerType<GameManager>("GameManager")
      .field("sandColor", &GameManager::sandColor)
      .field("sandTexture", &GameManager::sandTexture)
      .field("treeTexture", &GameManager::treeTexture)
      .field("rockTexture", &GameManager::rockTexture)
      .field("glowMaterial", &GameManager::glowMaterial)
      .field("parkingBarImage", &GameManager::parkingBarImage)
      .field("sandParticles", &GameManager::sandParticles)
      .field("playerManagerScript", &GameManager::playerManagerScript)
      .method("ResetParkingFill", &GameManager::ResetParkingFill)
      .method("ShowGPEndAd", &GameManager::ShowGPEndAd);
  registerType<UpdateShaderRimPower>("UpdateShaderRimPower").field("glowSpeed", &UpdateShaderRimPower::glowSpeed);
  // Registered by name alone, with no fields to set and no methods to call.
  registerType<EnableDisableTimeManager>("EnableDisableTimeManager");
  // setAudio and setMusic read the preferences again on each call, so calling them by name after a
  // setting changes applies it at once. ok is the call that unfreezes the mission. LockObjects has
  // no entry; Start calls it directly with an object pointer.
  registerType<ObjectiveManager>("ObjectiveManager")
      .field("LoadingScreenUI", &ObjectiveManager::LoadingScreenUI)
      .field("ObjectiveUI", &ObjectiveManager::ObjectiveUI)
      .field("_AudioSources", &ObjectiveManager::_AudioSources)
      .field("_MusicAudioSources", &ObjectiveManager::_MusicAudioSources)
      .method("setAudio", &ObjectiveManager::setAudio)
      .method("setMusic", &ObjectiveManager::setMusic)
      .method("ok", &ObjectiveManager::ok);

  // m_player should refer to one of the machine objects listed after it: dress() compares it with
  // DumperTruck by pointer to decide whether to skip the skin.
  registerType<PlayerManager>("PlayerManager")
      .field("m_player", &PlayerManager::m_player)
      .field("ScoopTank", &PlayerManager::ScoopTank)
      .field("DrillingTank", &PlayerManager::DrillingTank)
      .field("CutterTank", &PlayerManager::CutterTank)
      .field("ClawTank", &PlayerManager::ClawTank)
      .field("DumperTruck", &PlayerManager::DumperTruck);
  // OnEnable and OnDisable are virtual overrides, so the list of UI objects is all that needs a
  // name here.
  registerType<PlayerUIConfig>("PlayerUIConfig").field("UIParent", &PlayerUIConfig::UIParent);
}

}  // namespace game::modules
