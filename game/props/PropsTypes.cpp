// Component types of the cameras, computer drivers and small behaviours.
#include "engine/Registry.h"
#include "engine/hud/MiniMap.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/WaypointPath.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Skidmarks.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/WheelCollider.h"
#include "engine/vehiclesim/VehicleAssist.h"
#include "engine/vehiclesim/VehicleParent.h"
#include "engine/vehiclesim/VehicleWaypoint.h"
#include "props/AICarControllerVuxel.h"
#include "props/CameraControls.h"
#include "props/Decorations.h"
#include "props/Effects.h"
#include "props/FollowAIVuxel.h"
#include "props/InertComponents.h"
#include "props/MetersAndRelays.h"

namespace game::modules {

// Ties each component type, and the members listed for it, to string names. The compiler checks
// the member pointers but not the strings, so a misspelt string still builds, and renaming a C++
// member leaves its string as it was. Odd spellings such as yRotaion, myTransfrom and
// PEDestoryTimed are therefore names in their own right: changing one here changes the name that
// the type or member is registered under.
void register_props() {
  using engine::registerType;

  // ---- cameras and orientation ----
  registerType<MouseOrbitScript>("MouseOrbitScript")
      .field("target", &MouseOrbitScript::target)
      .field("distance", &MouseOrbitScript::distance)
      .field("xSpeed", &MouseOrbitScript::xSpeed)
      .field("ySpeed", &MouseOrbitScript::ySpeed)
      .field("yMinLimit", &MouseOrbitScript::yMinLimit)
      .field("yMaxLimit", &MouseOrbitScript::yMaxLimit)
      .field("offset", &MouseOrbitScript::offset)
      .field("eventTrigger", &MouseOrbitScript::eventTrigger)
      .field("canRotate", &MouseOrbitScript::canRotate)
      .field("cam", &MouseOrbitScript::cam)
      .field("minDistance", &MouseOrbitScript::minDistance)
      .field("maxDistance", &MouseOrbitScript::maxDistance)
      .field("mouseEvent", &MouseOrbitScript::mouseEvent)
      .field("yRotaion", &MouseOrbitScript::yRotaion)
      .method("OnPointerDrag", &MouseOrbitScript::OnPointerDrag)
      .method("OnEndDrag", &MouseOrbitScript::OnEndDrag);
  // Field names are given per type, so the same string can recur with another meaning or C++ type:
  // offset is listed here and for MouseOrbitScript, and speed for both FollowAIVuxel and
  // LoadingWheel.
  registerType<CameraController>("CameraController")
      .field("player", &CameraController::player)
      .field("rotationSpeed", &CameraController::rotationSpeed)
      .field("offset", &CameraController::offset);
  registerType<CanvasLookAt>("CanvasLookAt").field("canvas", &CanvasLookAt::canvas);
  registerType<LookAtScript>("LookAtScript").field("target", &LookAtScript::target);
  registerType<LookAtTwoDUI>("LookAtTwoDUI")
      .field("toLookAt", &LookAtTwoDUI::toLookAt)
      .field("player", &LookAtTwoDUI::player);
  // Listed by type name alone, with no field or method, as are Rotate, Waypoint and
  // WeaponSystemWaypointManager further down.
  registerType<StayVertical>("StayVertical");

  // ---- computer drivers ----
  registerType<AICarControllerVuxel>("AICarControllerVuxel")
      .field("carController", &AICarControllerVuxel::carController)
      .field("rigid", &AICarControllerVuxel::rigid)
      .field("waypointsContainer", &AICarControllerVuxel::waypointsContainer)
      .field("currentWaypoint", &AICarControllerVuxel::currentWaypoint)
      .field("targetChase", &AICarControllerVuxel::targetChase)
      .field("_AIType", &AICarControllerVuxel::_AIType)
      .field("obstacleLayers", &AICarControllerVuxel::obstacleLayers)
      .field("wideRayLength", &AICarControllerVuxel::wideRayLength)
      .field("tightRayLength", &AICarControllerVuxel::tightRayLength)
      .field("sideRayLength", &AICarControllerVuxel::sideRayLength)
      .field("limitSpeed", &AICarControllerVuxel::limitSpeed)
      .field("maximumSpeed", &AICarControllerVuxel::maximumSpeed)
      .field("smoothedSteer", &AICarControllerVuxel::smoothedSteer)
      .field("nextWaypointPassRadius", &AICarControllerVuxel::nextWaypointPassRadius)
      .field("lap", &AICarControllerVuxel::lap)
      .field("totalWaypointPassed", &AICarControllerVuxel::totalWaypointPassed);
  // Lists the driver's settings and leaves out its running state, such as stoppedTime,
  // reverseAttempts and rolledOverTime, which starts from the initialisers in the header. A path
  // can come in two ways: through the pathContainer field, taken up when the driver starts, or
  // through a call to SetPathContainer later. SetTarget, which takes a position, is not listed and
  // is left to C++ callers.
  registerType<FollowAIVuxel>("FollowAIVuxel")
      .field("pathContainer", &FollowAIVuxel::pathContainer)
      .field("target", &FollowAIVuxel::target)
      .field("followDistance", &FollowAIVuxel::followDistance)
      .field("speed", &FollowAIVuxel::speed)
      .field("targetVelocity", &FollowAIVuxel::targetVelocity)
      .field("viewBlockMask", &FollowAIVuxel::viewBlockMask)
      .field("stopTimeReverse", &FollowAIVuxel::stopTimeReverse)
      .field("reverseAttemptTime", &FollowAIVuxel::reverseAttemptTime)
      .field("resetReverseCount", &FollowAIVuxel::resetReverseCount)
      .field("rollResetTime", &FollowAIVuxel::rollResetTime)
      .method("SetPathContainer", &FollowAIVuxel::SetPathContainer);

  // ---- moving and decorative ----
  registerType<SpikesScript>("SpikesScript")
      .field("spikeAnimation", &SpikesScript::spikeAnimation)
      .field("spikesWaitTime", &SpikesScript::spikesWaitTime)
      .method("MoveSpikes", &SpikesScript::MoveSpikes)
      .method("MoveUp", &SpikesScript::MoveUp)
      .method("MoveDown", &SpikesScript::MoveDown);
  registerType<Rotate>("Rotate");
  registerType<RandomRotationAfter>("RandomRotationAfter").field("time", &RandomRotationAfter::time);
  registerType<Pulsator>("Pulsator")
      .field("myTransfrom", &Pulsator::myTransfrom)
      .method("stopPulsing", &Pulsator::stopPulsing);
  registerType<LoadingWheel>("LoadingWheel")
      .field("loadingWheel", &LoadingWheel::loadingWheel)
      .field("speed", &LoadingWheel::speed);

  // ---- meters and relays ----
  registerType<ButtonFillTweener>("ButtonFillTweener").field("image", &ButtonFillTweener::image);
  // UpdateBoost is listed although Awake already makes it a listener of boostPressed. An event
  // should reach it by one of the two routes: wired to both, it would run twice a frame and spend
  // 0.6 of the meter a second at the default rate instead of 0.3.
  registerType<CarBoostScript>("CarBoostScript")
      .field("boostPressed", &CarBoostScript::boostPressed)
      .field("boostButton", &CarBoostScript::boostButton)
      .field("boostImage", &CarBoostScript::boostImage)
      .field("boostDecelerationRate", &CarBoostScript::boostDecelerationRate)
      .field("boostRefillRate", &CarBoostScript::boostRefillRate)
      .method("UpdateBoost", &CarBoostScript::UpdateBoost);
  // Neither this class nor CarBoostScript refers to the other in C++, so a held button drains the
  // boost meter only when something connects whileHeld to it. Events are listed with field, like
  // plain values.
  registerType<ButtonHoldRelay>("ButtonHoldRelay")
      .field("button", &ButtonHoldRelay::button)
      .field("whileHeld", &ButtonHoldRelay::whileHeld);
  // The listed onEnable and onDisable are the events; the callbacks that fire them differ from
  // them only in the capital letter and are not listed.
  registerType<EnableDisableHelper>("EnableDisableHelper")
      .field("onEnable", &EnableDisableHelper::onEnable)
      .field("onDisable", &EnableDisableHelper::onDisable);
  // Works as EnableDisableHelper does but under other event names, so settings written for one
  // type do not fit the other.
  registerType<EnableDisableScript>("EnableDisableScript")
      .field("whenIEnable", &EnableDisableScript::whenIEnable)
      .field("whenIDisable", &EnableDisableScript::whenIDisable);
  registerType<EnableObjectOnEnable>("EnableObjectOnEnable").field("objectToEnable", &EnableObjectOnEnable::objectToEnable);
  // Takes a list where EnableObjectOnEnable takes one object; empty entries are skipped, so a gap
  // in the list does not stop the rest.
  registerType<EnableObjectsOnEnable>("EnableObjectsOnEnable")
      .field("objectsToEnable", &EnableObjectsOnEnable::objectsToEnable);
  registerType<DisableObjectOnEnable>("DisableObjectOnEnable")
      .field("objectToDisable", &DisableObjectOnEnable::objectToDisable);
  // The string objectsToEnable is the one EnableObjectsOnEnable uses too, but here the listed
  // objects are switched off. Changing just the type name on an object would therefore turn its
  // effect round while the list still fits.
  registerType<DisableObjectsOnEnable>("DisableObjectsOnEnable")
      .field("objectsToEnable", &DisableObjectsOnEnable::objectsToEnable);
  // Has the same field as DisableObjectOnEnable and differs in the moment it acts: when its own
  // object or component goes off, not when it comes on.
  registerType<DisableObjectOnDisable>("DisableObjectOnDisable")
      .field("objectToDisable", &DisableObjectOnDisable::objectToDisable);
  // The class overrides no lifecycle callback, so it does nothing until DisableObject is called.
  // The method entry gives that call a name to go by; the field alone would have no effect.
  registerType<DisableObjectAfterAnimation>("DisableObjectAfterAnimation")
      .field("objectToDisable", &DisableObjectAfterAnimation::objectToDisable)
      .method("DisableObject", &DisableObjectAfterAnimation::DisableObject);
  registerType<PanelSetting>("PanelSetting").field("obj", &PanelSetting::obj);
  // showPanel is not listed as a method, so it is reached from C++, where callers pass its two
  // arguments.
  registerType<InfoPanel>("InfoPanel")
      .field("childPanels", &InfoPanel::childPanels)
      .field("okButtonImage", &InfoPanel::okButtonImage);
  // The car may be left unset when the CarController sits on the same object, since Start looks
  // for it there; if none is found, no engine is started.
  registerType<EnableRccController>("EnableRccController").field("car", &EnableRccController::car);
  // A value given for currentCar is replaced in Start once an object tagged "Ship" is found. The
  // minimap and its compass have no such search: one left unset is passed over and gets no target
  // from here.
  registerType<MiniMapCurrentCarTarget>("MiniMapCurrentCarTarget")
      .field("currentCar", &MiniMapCurrentCarTarget::currentCar)
      .field("minimap", &MiniMapCurrentCarTarget::minimap)
      .field("minimapCompass", &MiniMapCurrentCarTarget::minimapCompass);

  // ---- effects and markers ----
  registerType<DebugHUD>("DebugHUD")
      .field("debugHUD", &DebugHUD::debugHUD)
      .field("text", &DebugHUD::text)
      .field("updateInterval", &DebugHUD::updateInterval)
      .field("toggleKey", &DebugHUD::toggleKey)
      .field("settingKey", &DebugHUD::settingKey)
      .method("setShown", &DebugHUD::setShown);
  registerType<WheelSkidmarks>("WheelSkidmarks")
      .field("skidCaller", &WheelSkidmarks::skidCaller)
      .field("startSlipValue", &WheelSkidmarks::startSlipValue)
      .field("forwardSlipValue", &WheelSkidmarks::forwardSlipValue)
      .field("skidmarks", &WheelSkidmarks::skidmarks)
      .field("wheel_col", &WheelSkidmarks::wheel_col);
  registerType<Waypoint>("Waypoint");
  registerType<WeaponSystemWaypointManager>("WeaponSystemWaypointManager");
  registerType<UnbreakableCollider>("UnbreakableCollider")
      .field("colliderKillTime", &UnbreakableCollider::colliderKillTime)
      .field("colliderResolution", &UnbreakableCollider::colliderResolution)
      .field("colliderTemplate", &UnbreakableCollider::colliderTemplate)
      .field("dotTemplate", &UnbreakableCollider::dotTemplate);
  registerType<GamePops>("GamePops")
      .field("popsParent", &GamePops::popsParent)
      .method("PlayRandomPop", &GamePops::PlayRandomPop)
      .method("PlayEveryPop", &GamePops::PlayEveryPop);

  // ---- markers with no behaviour here ----
  registerType<ActionCamera>("ActionCamera");
  // The marker types come from one macro in InertComponents.h that gives them no members and turns
  // their frame callbacks off, so the name is all there is to list. A new marker needs a line
  // there, before the macro is undefined, and an entry here.
  registerType<FollowScriptForCutScene>("FollowScriptForCutScene");
  registerType<DestroyAfterLifeTime>("DestroyAfterLifeTime");
  registerType<ObjectSpawner>("ObjectSpawner");
  registerType<PEDestoryTimed>("PEDestoryTimed");
  registerType<csAnimationPlay>("csAnimationPlay");
  // Written out as a class and not made by the marker macro because it carries a value, waitTime,
  // which starts at 2 seconds.
  registerType<WaitTimeAfterAnimation>("WaitTimeAfterAnimation").field("waitTime", &WaitTimeAfterAnimation::waitTime);
}

}  // namespace game::modules
