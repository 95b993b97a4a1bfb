// Component types of the excavator shell, and the --level option.
#include "engine/Application.h"
#include "engine/Registry.h"
#include "shell/CommonScript.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "shell/HrefManager.h"
#include "shell/LevelMenuController.h"
#include "shell/MainMenuController.h"
#include "shell/SceneController.h"
#include "shell/SoundSettings.h"
#include "shell/SelectionManager.h"
#include "shell/SelectionObject.h"
#include "shell/SettingOfSoundManager.h"
#include "shell/ShowHide.h"
#include "shell/Turntable.h"
#include "shell/SoundManagerExcavator.h"
#include "shell/Splash.h"
#include "shell/SplashController.h"
#include "shell/SplashScreen.h"
#include "shell/UserConsentManager.h"

namespace game::modules {

void register_shell() {
  using engine::registerType;
  // The saved settings are on the buses before the first scene makes a sound.
  engine::AudioSystem::configure = [](engine::AudioSystem& audio) { applySoundSettings(audio); };
  engine::Application::addOption({"level", "N", "start the excavator game at mission N", SceneController::checkLevelOption});

  registerType<GlobalStringsContainerVuxel>("GlobalStringsContainerVuxel");
  registerType<ShowHide>("ShowHide").method("Show", &ShowHide::Show).method("Hide", &ShowHide::Hide);
  registerType<Turntable>("Turntable").field("axis", &Turntable::axis).field("degreesPerSecond", &Turntable::degreesPerSecond);
  registerType<SceneController>("SceneController")
      .field("currentLevel", &SceneController::currentLevel)
      .field("CurrentSteeringMode", &SceneController::CurrentSteeringMode);

  registerType<UserConsentManager>("UserConsentManager")
      .field("TermsPanel", &UserConsentManager::TermsPanel)
      .field("PrivacyButton", &UserConsentManager::PrivacyButton)
      .field("Background", &UserConsentManager::Background)
      .field("userConsent", &UserConsentManager::userConsent)
      .method("OnClickYes", &UserConsentManager::OnClickYes)
      .method("OnClickNo", &UserConsentManager::OnClickNo)
      .method("LoadNextScene", &UserConsentManager::LoadNextScene)
      .method("ShowTermsPanel", &UserConsentManager::ShowTermsPanel);

  registerType<HrefManager>("HrefManager")
      .field("hyperLinkDetails", &HrefManager::hyperLinkDetails)
      .method("OnHrefClick", &HrefManager::OnHrefClick);

  registerType<SplashController>("SplashController").method("gotoNextScene", &SplashController::gotoNextScene);

  registerType<Splash>("Splash")
      .field("timepassStrings", &Splash::timepassStrings)
      .field("TapToStart", &Splash::TapToStart)
      .method("OnTapToStartClick", &Splash::OnTapToStartClick)
      .method("StartCutSceneButton", &Splash::StartCutSceneButton);

  registerType<SplashScreen>("SplashScreen")
      .field("timepassStrings", &SplashScreen::timepassStrings)
      .field("waitBeforeNextScene", &SplashScreen::waitBeforeNextScene);

  registerType<MainMenuController>("MainMenuController")
      .field("SettingScreen", &MainMenuController::SettingScreen)
      .field("ExitScreen", &MainMenuController::ExitScreen)
      .field("_AudioSource", &MainMenuController::_AudioSource)
      .field("_MusicAudioSource", &MainMenuController::_MusicAudioSource)
      .field("SoundsOffButton", &MainMenuController::SoundsOffButton)
      .field("SoundsOnButton", &MainMenuController::SoundsOnButton)
      .field("MusicOffButton", &MainMenuController::MusicOffButton)
      .field("MusicOnButton", &MainMenuController::MusicOnButton)
      .field("SteeringOptionsParent", &MainMenuController::SteeringOptionsParent)
      .field("SteeringOptionsButtons", &MainMenuController::SteeringOptionsButtons)
      .method("SetSteeringMode", &MainMenuController::SetSteeringMode)
      .method("HighlightSelectedSteeringOption", &MainMenuController::HighlightSelectedSteeringOption)
      .method("setAudio", &MainMenuController::setAudio)
      .method("setMusic", &MainMenuController::setMusic)
      .method("TurnOnSounds", &MainMenuController::TurnOnSounds)
      .method("TurnOffSounds", &MainMenuController::TurnOffSounds)
      .method("TurnOnMusic", &MainMenuController::TurnOnMusic)
      .method("TurnOffMusic", &MainMenuController::TurnOffMusic)
      .method("Settings", &MainMenuController::Settings)
      .method("Exit", &MainMenuController::Exit)
      .method("DontExit", &MainMenuController::DontExit)
      .method("DoExit", &MainMenuController::DoExit)
      .method("RateUs", &MainMenuController::RateUs)
      .method("MoreAppsYes", &MainMenuController::MoreAppsYes)
      .method("Game1", &MainMenuController::Game1)
      .method("Game2", &MainMenuController::Game2)
      .method("Game3", &MainMenuController::Game3)
      .method("Play", &MainMenuController::Play)
      .method("ShowBikeSelectionAd", &MainMenuController::ShowBikeSelectionAd)
      .method("ShowRobotSelectionAd", &MainMenuController::ShowRobotSelectionAd)
      .method("ShowLevelSelectionAd", &MainMenuController::ShowLevelSelectionAd)
      .method("ShowGamePlayStartAd", &MainMenuController::ShowGamePlayStartAd)
      .method("OpenArenaMenu", &MainMenuController::OpenArenaMenu);

  registerType<CommonScript>("CommonScript");

  registerType<SettingOfSoundManager>("SettingOfSoundManager")
      .field("audioSound", &SettingOfSoundManager::audioSound)
      .field("sfxSound", &SettingOfSoundManager::sfxSound)
      .field("musicBar", &SettingOfSoundManager::musicBar)
      .field("sfxBar", &SettingOfSoundManager::sfxBar)
      .method("OnMusicValueChange", &SettingOfSoundManager::OnMusicValueChange)
      .method("OnSfxValueChange", &SettingOfSoundManager::OnSfxValueChange)
      .method("OnSoundValueChangeSlider", &SettingOfSoundManager::OnSoundValueChangeSlider)
      .method("OnSfxValueSlider", &SettingOfSoundManager::OnSfxValueSlider);

  registerType<LevelMenuController>("LevelMenuController")
      .field("Content", &LevelMenuController::Content)
      .field("SelectLevelButton", &LevelMenuController::SelectLevelButton)
      .field("selected_index", &LevelMenuController::selected_index)
      .field("button_index", &LevelMenuController::button_index)
      .field("locks_index", &LevelMenuController::locks_index)
      .field("selected", &LevelMenuController::selected)
      .field("_AudioSources", &LevelMenuController::_AudioSources)
      .field("_MusicAudioSources", &LevelMenuController::_MusicAudioSources)
      .field("lockedNote", &LevelMenuController::lockedNote)
      .field("lockedNoteSeconds", &LevelMenuController::lockedNoteSeconds)
      .method("LockUnlockLevels", static_cast<void (LevelMenuController::*)()>(&LevelMenuController::LockUnlockLevels))
      .method("LockUnlockLevelsAt", static_cast<void (LevelMenuController::*)(int)>(&LevelMenuController::LockUnlockLevels))
      .method("LockView", &LevelMenuController::LockView)
      .method("SelectLevel", &LevelMenuController::SelectLevel)
      .method("NextScene", &LevelMenuController::NextScene)
      .method("PreviousScene", &LevelMenuController::PreviousScene)
      .method("setAudio", &LevelMenuController::setAudio)
      .method("setMusic", &LevelMenuController::setMusic);

  registerType<SelectionObject>("SelectionObject")
      .field("id", &SelectionObject::id)
      .field("objectName", &SelectionObject::objectName)
      .field("skinData", &SelectionObject::skinData);

  registerType<SelectionManager>("SelectionManager")
      .field("changeMultipleTextures", &SelectionManager::changeMultipleTextures)
      .field("materialToChange", &SelectionManager::materialToChange)
      .field("texturesToChange", &SelectionManager::texturesToChange)
      .field("multipleTexturesToChange", &SelectionManager::multipleTexturesToChange)
      .field("materialsToChange", &SelectionManager::materialsToChange)
      .field("lockedCanvas", &SelectionManager::lockedCanvas)
      .field("watchVideoButton", &SelectionManager::watchVideoButton)
      .field("nextButton", &SelectionManager::nextButton)
      .field("selectionObjects", &SelectionManager::selectionObjects)
      .field("insufficientCoinsPanel", &SelectionManager::insufficientCoinsPanel)
      .field("skinObjects", &SelectionManager::skinObjects)
      .field("scrollViewButtons", &SelectionManager::scrollViewButtons)
      .field("skinPriceText", &SelectionManager::skinPriceText)
      .field("earningText", &SelectionManager::earningText)
      .method("ButtonPressed", &SelectionManager::ButtonPressed)
      .method("LeftButtonPressed", &SelectionManager::LeftButtonPressed)
      .method("RightButtonPressed", &SelectionManager::RightButtonPressed)
      .method("ChangeTextures", &SelectionManager::ChangeTextures)
      .method("PopulateSkins", &SelectionManager::PopulateSkins)
      .method("LockUnlock", &SelectionManager::LockUnlock)
      .method("SkinButtonClicked", &SelectionManager::SkinButtonClicked)
      .method("BuySkinPressed", &SelectionManager::BuySkinPressed);

  registerType<SoundManagerExcavator>("SoundManagerExcavator")
      .field("_AudioSources", &SoundManagerExcavator::_AudioSources)
      .field("_MusicAudioSources", &SoundManagerExcavator::_MusicAudioSources)
      .field("SoundsOffButton", &SoundManagerExcavator::SoundsOffButton)
      .field("SoundsOnButton", &SoundManagerExcavator::SoundsOnButton)
      .field("MusicOffButton", &SoundManagerExcavator::MusicOffButton)
      .field("MusicOnButton", &SoundManagerExcavator::MusicOnButton)
      .field("AchievementSound", &SoundManagerExcavator::AchievementSound)
      .field("LevelCompleteClip", &SoundManagerExcavator::LevelCompleteClip)
      .field("PressureBrakeClip", &SoundManagerExcavator::PressureBrakeClip)
      .field("SoundAudioSource", &SoundManagerExcavator::SoundAudioSource)
      .field("CraneOperatingAudioSource", &SoundManagerExcavator::CraneOperatingAudioSource)
      .field("TreeCuttingAudioSource", &SoundManagerExcavator::TreeCuttingAudioSource)
      .field("DrillerAudioSource", &SoundManagerExcavator::DrillerAudioSource)
      .field("PressureBrakeAudioSource", &SoundManagerExcavator::PressureBrakeAudioSource)
      .field("TankEngineAudioSource", &SoundManagerExcavator::TankEngineAudioSource)
      .field("isPressureBrake", &SoundManagerExcavator::isPressureBrake)
      .field("engineIdlePitch", &SoundManagerExcavator::engineIdlePitch)
      .method("setAudio", &SoundManagerExcavator::setAudio)
      .method("setMusic", &SoundManagerExcavator::setMusic)
      .method("TurnOnSounds", &SoundManagerExcavator::TurnOnSounds)
      .method("TurnOffSounds", &SoundManagerExcavator::TurnOffSounds)
      .method("TurnOnMusic", &SoundManagerExcavator::TurnOnMusic)
      .method("TurnOffMusic", &SoundManagerExcavator::TurnOffMusic)
      .method("MuteSounds", &SoundManagerExcavator::MuteSounds)
      .method("MuteMusicSounds", &SoundManagerExcavator::MuteMusicSounds)
      .method("PlayCraneOperateSound", &SoundManagerExcavator::PlayCraneOperateSound)
      .method("PlayTreeCuttingSound", &SoundManagerExcavator::PlayTreeCuttingSound)
      .method("PlayDrillingSound", &SoundManagerExcavator::PlayDrillingSound)
      .method("SetAchievementSound", &SoundManagerExcavator::SetAchievementSound)
      .method("SetLevelCompleteSound", &SoundManagerExcavator::SetLevelCompleteSound)
      .method("SetHandBrakeSound", &SoundManagerExcavator::SetHandBrakeSound);
}

}  // namespace game::modules
