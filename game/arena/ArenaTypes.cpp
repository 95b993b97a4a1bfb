// Component types of the arena match, and its --tutorial option.
#include "arena/BikeControl.h"
#include "arena/GamePowerupsManager.h"
#include "arena/GuidanceArrow.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrailAndColliderScript.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikGamePlayUIManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena/TrovikScoreManager.h"
#include "engine/Application.h"
#include "engine/Registry.h"
#include "engine/anim/Animator.h"
#include "engine/video/VideoPlayer.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/motorbike/RiderAnimation.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/vehicle/WheelCollider.h"
#include "engine/weapons/DamageManager.h"
#include "engine/weapons/WeaponController.h"
#include "engine/hud/MiniMap.h"

namespace game::modules {

// Ties the members of each arena component to the strings they are registered under. The compiler
// checks the member pointers but not the strings, so renaming a member breaks the build here while
// a misspelt string goes unnoticed. Names belong to their type: flagObject, damageAmount and
// mainBody each appear under more than one. A new field or method has to be added to its chain by
// hand. The chains do not use each other's results and are grouped by subject.
void register_arena() {
  using engine::registerType;
  // The option sits with the arena's types so that everything the arena adds at registration is in
  // one function. Its help text ties it to --scene Arena.
  engine::Application::addOption({"tutorial", "", "play the arena's tutorial level (with --scene Arena)"});

  // No effect clips are listed among the fields: ArenaTypes.h names each request in AudioClipName,
  // and that name is also the clip's resource name under "Sounds/Arena/Clips/". A new effect
  // therefore starts in that enumeration, where kAudioClipCount must stay one above the last value
  // (27 now, so 28).
  registerType<SoundManager>("SoundManager")
      .field("bgAudioSource", &SoundManager::bgAudioSource)
      .field("sfxAudioSource", &SoundManager::sfxAudioSource)
      .field("mainMenuBg", &SoundManager::mainMenuBg)
      .field("gamePlayBg", &SoundManager::gamePlayBg)
      .method("StopbgSound", &SoundManager::StopbgSound)
      .method("StartbgSound", &SoundManager::StartbgSound)
      .method("playSfx", &SoundManager::playSfx);

  registerType<TrovikGameManager>("TrovikGameManager")
      .field("minNumberOfEnemies", &TrovikGameManager::minNumberOfEnemies)
      .field("livesTransform", &TrovikGameManager::livesTransform)
      .field("ownGoalsTransform", &TrovikGameManager::ownGoalsTransform)
      .field("aiGoalsTransform", &TrovikGameManager::aiGoalsTransform)
      .field("nitroButtonTransform", &TrovikGameManager::nitroButtonTransform)
      .field("jumpButtonTransform", &TrovikGameManager::jumpButtonTransform)
      .field("cameraButtonTransform", &TrovikGameManager::cameraButtonTransform)
      .field("miniMap", &TrovikGameManager::miniMap)
      .field("fallbackLevelKey", &TrovikGameManager::fallbackLevelKey)
      .method("playGameOverSoundAfterDelay", &TrovikGameManager::playGameOverSoundAfterDelay)
      .method("completeTutorial", &TrovikGameManager::completeTutorial)
      .method("TurnOffAllUI", &TrovikGameManager::TurnOffAllUI);

  registerType<SmallTrailBlock>("SmallTrailBlock").field("playerTrail", &SmallTrailBlock::playerTrail);
  registerType<TrailCollider>("TrailCollider").field("destroyAfter", &TrailCollider::destroyAfter);
  // The layer names and the trail tag that the arena's code uses are constants in ArenaTypes.h,
  // while layerMask and tagOfTrail are fields of the component. Renaming a layer or the tag means
  // keeping both in step, along with the collision matrix in content/layers.json.
  registerType<TrailAndColliderScript>("TrailAndColliderScript")
      .field("colliderWaitTime", &TrailAndColliderScript::colliderWaitTime)
      .field("colliderLifeTime", &TrailAndColliderScript::colliderLifeTime)
      .field("layerMask", &TrailAndColliderScript::layerMask)
      .field("tagOfTrail", &TrailAndColliderScript::tagOfTrail)
      .field("aiVehicle", &TrailAndColliderScript::aiVehicle)
      .field("trailColliderContaner", &TrailAndColliderScript::trailColliderContaner)
      .method("stopDrawingTrails", &TrailAndColliderScript::stopDrawingTrails);

  registerType<TrovikFlagManager>("TrovikFlagManager").field("flagPrefab", &TrovikFlagManager::flagPrefab);
  // A chain with no fields or methods still has a purpose: it makes the type known under its name.
  registerType<TrovikFlagScript>("TrovikFlagScript");
  registerType<TrovikGoalManager>("TrovikGoalManager").field("goalPrefab", &TrovikGoalManager::goalPrefab);
  registerType<TrovikGoalScript>("TrovikGoalScript");
  // The multipliers come in pairs, one plain and one Xp for each of flag, kills and goal, so a new
  // kind of event needs both entries.
  registerType<TrovikScoreManager>("TrovikScoreManager")
      .field("flagMultiplier", &TrovikScoreManager::flagMultiplier)
      .field("killsMultiplier", &TrovikScoreManager::killsMultiplier)
      .field("goalMultiplier", &TrovikScoreManager::goalMultiplier)
      .field("flagXpMultiplier", &TrovikScoreManager::flagXpMultiplier)
      .field("killsXpMultiplier", &TrovikScoreManager::killsXpMultiplier)
      .field("goalXpMultiplier", &TrovikScoreManager::goalXpMultiplier);
  // BikeControl::keepInsideArena() finds this component through its world instance and asks it for
  // the floor's bounds. Without the component, or when floorBounds() returns false, no bike is put
  // back. It has no fields to set here; the tolerance is BikeControl's outsideMargin.
  registerType<TrovikArenaManager>("TrovikArenaManager");

  registerType<TrovikAiManager>("TrovikAiManager").field("aiPrefab", &TrovikAiManager::aiPrefab);
  // DamageManager sends "ActivateFighting" and "OnEnemyDie" by these exact strings, so they must
  // change together. A hit that kills sends both, in that order: with HP 30 and damage 40, HP
  // becomes -10, ActivateFighting goes out first and OnEnemyDie follows from Die(). The next hit
  // finds HP below 0 and sends neither. The message goes to the object that holds the
  // DamageManager, and to the root only if nothing there took it.
  registerType<TrovikAiVehicle>("TrovikAiVehicle")
      .field("flagObject", &TrovikAiVehicle::flagObject)
      .field("deadParticles", &TrovikAiVehicle::deadParticles)
      .field("navMeshAgent", &TrovikAiVehicle::navMeshAgent)
      .field("navMove", &TrovikAiVehicle::navMove)
      .field("aiName", &TrovikAiVehicle::aiName)
      .field("rb", &TrovikAiVehicle::rb)
      .field("canvas", &TrovikAiVehicle::canvas)
      .field("thumbImage", &TrovikAiVehicle::thumbImage)
      .field("nameText", &TrovikAiVehicle::nameText)
      .field("m_DamageManager", &TrovikAiVehicle::m_DamageManager)
      .field("damageAmount", &TrovikAiVehicle::damageAmount)
      .field("resetHitPoints", &TrovikAiVehicle::resetHitPoints)
      .method("triggeredFlag", &TrovikAiVehicle::triggeredFlag)
      .method("triggeredGoal", &TrovikAiVehicle::triggeredGoal)
      .method("ActivateFighting", &TrovikAiVehicle::ActivateFighting)
      .method("OnEnemyDie", &TrovikAiVehicle::OnEnemyDie);

  registerType<PlayerSpawnManager>("PlayerSpawnManager")
      .field("bikeCamera", &PlayerSpawnManager::bikeCamera)
      .field("vehicleCamera", &PlayerSpawnManager::vehicleCamera)
      .field("fallbackVehicle", &PlayerSpawnManager::fallbackVehicle);
  // "TakeDamage" and "OnPlayerDie" are the strings DamageManager sends for a player's bike. On
  // that path ApplyDamage() leaves its own HP alone and passes the damage on as the argument of
  // TakeDamage. BikeControl uses this component directly instead: it switches jumpParticle on and
  // landParticle off at take-off, the reverse on landing, and calls relocatePlayer() when a living
  // rider leaves the arena.
  registerType<TrovikPlayerScript>("TrovikPlayerScript")
      .field("jumpParticle", &TrovikPlayerScript::jumpParticle)
      .field("deadParticle", &TrovikPlayerScript::deadParticle)
      .field("invulnerableParticle", &TrovikPlayerScript::invulnerableParticle)
      .field("landParticle", &TrovikPlayerScript::landParticle)
      .field("boostParticle", &TrovikPlayerScript::boostParticle)
      .field("flagObject", &TrovikPlayerScript::flagObject)
      .field("headFollow", &TrovikPlayerScript::headFollow)
      .field("damageAmount", &TrovikPlayerScript::damageAmount)
      .field("riderAnimation", &TrovikPlayerScript::riderAnimation)
      .method("triggeredFlag", &TrovikPlayerScript::triggeredFlag)
      .method("triggeredGoal", &TrovikPlayerScript::triggeredGoal)
      .method("TakeDamage", &TrovikPlayerScript::TakeDamage)
      .method("OnPlayerDie", &TrovikPlayerScript::OnPlayerDie)
      .method("relocatePlayer", &TrovikPlayerScript::relocatePlayer)
      .method("respawn", &TrovikPlayerScript::respawn);
  registerType<PlayerShootingScript>("PlayerShootingScript")
      .method("ShootButton", &PlayerShootingScript::ShootButton)
      .method("ToggleAutoAiming", &PlayerShootingScript::ToggleAutoAiming);
  registerType<PlayerHealthImage>("PlayerHealthImage")
      .field("flashSpeed", &PlayerHealthImage::flashSpeed)
      .field("flashColour", &PlayerHealthImage::flashColour)
      .field("playerAudio", &PlayerHealthImage::playerAudio);
  registerType<VuxelGameManager>("VuxelGameManager").field("damageImage", &VuxelGameManager::damageImage);
  // TakeDamage is also a method of TrovikPlayerScript, and ApplyDamage shares its name with
  // DamageManager's entry point. Check which components sit on the object before sending either
  // name as a message.
  registerType<PlayerHealth>("PlayerHealth")
      .field("startingHealth", &PlayerHealth::startingHealth)
      .field("healthZeroEvent", &PlayerHealth::healthZeroEvent)
      .method("TakeDamage", &PlayerHealth::TakeDamage)
      .method("ApplyDamage", &PlayerHealth::ApplyDamage);
  registerType<GuidanceArrow>("GuidanceArrow").field("model", &GuidanceArrow::model);

  // Awake() copies mainBody, shiftCentre, airCentre and brakeLights into the bike's settings and
  // lights, and Start() copies maxPowerShiftValue into powerShift, so later changes to these
  // fields have no effect there. The wheels list needs its first two entries set: both must touch
  // the ground to count as grounded, and their distance is the wheelbase for the steering limit.
  // maxRideSpeed and maxClimbSpeed are in units per second, while the displayed speed is 2.7 times
  // that: a maxRideSpeed of 40 reads as 108. wallTurnRate is in degrees per second, wallKeepSpeed
  // is a share of the speed, and wallLeaveSpeed is a speed.
  registerType<BikeControl>("BikeControl")
      .field("speedlock", &BikeControl::speedlock)
      .field("controlMode", &BikeControl::controlMode)
      .field("activeControl", &BikeControl::activeControl)
      .field("engineSound", &BikeControl::engineSound)
      .field("engineTopSpeed", &BikeControl::engineTopSpeed)
      .field("speedText", &BikeControl::speedText)
      .field("speedImage", &BikeControl::speedImage)
      .field("nitroImage", &BikeControl::nitroImage)
      .field("brakeLights", &BikeControl::brakeLights)
      .field("jumpSound", &BikeControl::jumpSound)
      .field("lowCrash", &BikeControl::lowCrash)
      .field("switchGear", &BikeControl::switchGear)
      .field("mainBody", &BikeControl::mainBody)
      .field("shiftCentre", &BikeControl::shiftCentre)
      .field("airCentre", &BikeControl::airCentre)
      .field("maxPowerShiftValue", &BikeControl::maxPowerShiftValue)
      .field("myRigidbody", &BikeControl::myRigidbody)
      .field("bikeAnimation", &BikeControl::bikeAnimation)
      .field("wheels", &BikeControl::wheels)
      .field("com", &BikeControl::com)
      .field("stability", &BikeControl::stability)
      .field("jumpUpImpulse", &BikeControl::jumpUpImpulse)
      .field("jumpForwardImpulse", &BikeControl::jumpForwardImpulse)
      .field("airDownForce", &BikeControl::airDownForce)
      .field("maxCornerAccel", &BikeControl::maxCornerAccel)
      .field("wallTurnRate", &BikeControl::wallTurnRate)
      .field("wallKeepSpeed", &BikeControl::wallKeepSpeed)
      .field("wallLeaveSpeed", &BikeControl::wallLeaveSpeed)
      .field("maxRideSpeed", &BikeControl::maxRideSpeed)
      .field("maxClimbSpeed", &BikeControl::maxClimbSpeed)
      .field("maxSpin", &BikeControl::maxSpin)
      .field("outsideMargin", &BikeControl::outsideMargin)
      .method("giveJump", &BikeControl::giveJump)
      .method("ShiftUp", &BikeControl::ShiftUp)
      .method("ShiftDown", &BikeControl::ShiftDown)
      .method("ToggleSpeedLock", &BikeControl::ToggleSpeedLock);
  // maxTilt is a factor, not an angle. Full steer eases toward 30, which is multiplied by maxTilt
  // and by speed / 100 capped at 1: with maxTilt 1 and a displayed speed of 50, the lean settles
  // at 15 degrees. The bike link works both ways, since steer and speed are read from it and
  // MotorRotation is written back for BikeControl to add to the body's roll. Without it, the
  // tilter keeps the steer and speed it already holds.
  registerType<MotorCycleTilter>("MotorCycleTilter")
      .field("maxTilt", &MotorCycleTilter::maxTilt)
      .field("mainBody", &MotorCycleTilter::mainBody)
      .field("mainRider", &MotorCycleTilter::mainRider)
      .field("bike", &MotorCycleTilter::bike);

  registerType<GenericPowerup>("GenericPowerup")
      .field("powerUpType", &GenericPowerup::powerUpType)
      .field("powerupPosition", &GenericPowerup::powerupPosition)
      .field("powerupDuration", &GenericPowerup::powerupDuration)
      .field("powerupValue", &GenericPowerup::powerupValue);
  // Both methods are registered beside the fields, so a spawn can be asked for by name as well as
  // from C++.
  registerType<GamePowerupsManager>("GamePowerupsManager")
      .field("powerups", &GamePowerupsManager::powerups)
      .field("totalNoOfPowerUp", &GamePowerupsManager::totalNoOfPowerUp)
      .method("StartNow", &GamePowerupsManager::StartNow)
      .method("spawnARandomPowerupAtRandomPosition", &GamePowerupsManager::spawnARandomPowerupAtRandomPosition);
  registerType<PortalHandler>("PortalHandler")
      .field("PortalsPrefab", &PortalHandler::PortalsPrefab)
      .field("MaxTimeToEnable", &PortalHandler::MaxTimeToEnable)
      .field("MinTimeToEnable", &PortalHandler::MinTimeToEnable);
  registerType<PortalScript>("PortalScript").field("Holo", &PortalScript::Holo);

  using H = TrovikGamePlayUIManager;
  // The alias H shortens only the member pointers; the registered name is still written out in
  // full. The strings repeat each member's own capitals, which follow no single pattern:
  // autoShootOn stands beside AutoShootOff, so copy a name rather than infer it. BikeControl finds
  // this component through its world instance and asks isPaused() before it accepts the jump key;
  // in a world without it, the key works as if the game were not paused.
  registerType<H>("TrovikGamePlayUIManager")
      .field("playerScore", &H::playerScore)
      .field("aiScore", &H::aiScore)
      .field("leftFlag", &H::leftFlag)
      .field("livesText", &H::livesText)
      .field("speedNumber", &H::speedNumber)
      .field("TachometerNeedle", &H::TachometerNeedle)
      .field("skipTutorialButton", &H::skipTutorialButton)
      .field("XpLevelText", &H::XpLevelText)
      .field("PlayerHealthBar", &H::PlayerHealthBar)
      .field("BulletText", &H::BulletText)
      .field("RewardText", &H::RewardText)
      .field("HealthEffect", &H::HealthEffect)
      .field("WeaponImage", &H::WeaponImage)
      .field("AutoAimImage", &H::AutoAimImage)
      .field("AutoShootImage", &H::AutoShootImage)
      .field("CruiseSpeedImage", &H::CruiseSpeedImage)
      .field("autoAimOn", &H::autoAimOn)
      .field("autoAimOff", &H::autoAimOff)
      .field("autoShootOn", &H::autoShootOn)
      .field("AutoShootOff", &H::AutoShootOff)
      .field("CruiseSpeedOn", &H::CruiseSpeedOn)
      .field("CruiseSpeedOff", &H::CruiseSpeedOff)
      .field("pausePanel", &H::pausePanel)
      .field("gameSuccessPanel", &H::gameSuccessPanel)
      .field("gameFailPanel", &H::gameFailPanel)
      .field("livesPanel", &H::livesPanel)
      .field("rateUsPanel", &H::rateUsPanel)
      .field("enemyThumb", &H::enemyThumb)
      .field("xplevelPopup", &H::xplevelPopup)
      .field("VehiclePopup", &H::VehiclePopup)
      .field("Sparkles", &H::Sparkles)
      .field("rateUsUrl", &H::rateUsUrl)
      .method("EquipNextGun", &H::EquipNextGun)
      .method("EquipPreviousGun", &H::EquipPreviousGun)
      .method("SettingPanelOn", &H::SettingPanelOn)
      .method("skipPressedTutorial", &H::skipPressedTutorial)
      .method("relocatePressed", &H::relocatePressed)
      .method("pauseButtonPressed", &H::pauseButtonPressed)
      .method("pauseHomeButtonPressed", &H::pauseHomeButtonPressed)
      .method("pauseRestartButtonPressed", &H::pauseRestartButtonPressed)
      .method("pauseResumePressed", &H::pauseResumePressed)
      .method("failedHomeButtonPressed", &H::failedHomeButtonPressed)
      .method("failedRestartButtonPressed", &H::failedRestartButtonPressed)
      .method("successHomeButtonPressed", &H::successHomeButtonPressed)
      .method("OnNextButtonSuccessScreen", &H::OnNextButtonSuccessScreen)
      .method("successRestartButtonPressed", &H::successRestartButtonPressed)
      .method("successGiftPressed", &H::successGiftPressed)
      .method("rateUsYesPressed", &H::rateUsYesPressed)
      .method("rateUsNoPressed", &H::rateUsNoPressed)
      .method("getLivesOkPressed", &H::getLivesOkPressed)
      .method("getLivesNoPressedPressed", &H::getLivesNoPressedPressed)
      .method("OnNosAdsButtonPressed", &H::OnNosAdsButtonPressed)
      .method("YesNosAdsPressed", &H::YesNosAdsPressed)
      .method("NoNosAdsPressed", &H::NoNosAdsPressed)
      .method("jumpPressed", &H::jumpPressed)
      .method("cameraPressed", &H::cameraPressed)
      .method("nitroPressed", &H::nitroPressed)
      .method("throttlePressed", &H::throttlePressed)
      .method("brakePressed", &H::brakePressed)
      .method("leftPressed", &H::leftPressed)
      .method("rightPressed", &H::rightPressed)
      .method("firePressed", &H::firePressed);
  // xpLevelText here and XpLevelText on TrovikGamePlayUIManager differ only in their first letter
  // and belong to different components.
  registerType<RewardsPanelUIManager>("RewardsPanelUIManager")
      .field("xpLevelText", &RewardsPanelUIManager::xpLevelText)
      .field("positionText", &RewardsPanelUIManager::positionText)
      .field("enemiesKilledText", &RewardsPanelUIManager::enemiesKilledText)
      .field("FlagText", &RewardsPanelUIManager::FlagText)
      .field("GoalText", &RewardsPanelUIManager::GoalText)
      .field("totalScore", &RewardsPanelUIManager::totalScore)
      .field("TotalXp", &RewardsPanelUIManager::TotalXp)
      .field("XpLoading", &RewardsPanelUIManager::XpLoading);
  // skipButtonPressed belongs to this type, while the similar skipPressedTutorial belongs to
  // TrovikGamePlayUIManager. They are separate entries, so a button must name the one its target
  // component has.
  registerType<TutorialUIManager>("TutorialUIManager")
      .field("player", &TutorialUIManager::player)
      .field("tutorialPanel", &TutorialUIManager::tutorialPanel)
      .field("skipButton", &TutorialUIManager::skipButton)
      .field("tipsPanel", &TutorialUIManager::tipsPanel)
      .field("tipsText", &TutorialUIManager::tipsText)
      .field("firstClip", &TutorialUIManager::firstClip)
      .field("secondClip", &TutorialUIManager::secondClip)
      .method("panelEnabled", &TutorialUIManager::panelEnabled)
      .method("skipButtonPressed", &TutorialUIManager::skipButtonPressed)
      .method("startLoadingProcess", &TutorialUIManager::startLoadingProcess);
}

}  // namespace game::modules
