// Component types of the mission tasks.
#include "engine/Registry.h"
#include "tasks/ClawController.h"
#include "tasks/ClawTreeParking.h"
#include "tasks/DumperMoveTaskController.h"
#include "tasks/DumperParking.h"
#include "tasks/EnableParticlesOnTrigger.h"
#include "tasks/MyTaskCharacterController.h"
#include "tasks/ParkingController.h"
#include "tasks/ParkingParentScript.h"
#include "tasks/PlayerArrowScript.h"
#include "tasks/RockDrilling.h"
#include "tasks/ScoopController.h"
#include "tasks/ScoopTaskController.h"
#include "tasks/StoneDetector.h"
#include "tasks/TankMoveTaskController.h"
#include "tasks/TankParkingController.h"
#include "tasks/TaskTargetGlow.h"
#include "tasks/ToolTaskControllers.h"
#include "tasks/TreeCuttingController.h"

namespace game::modules {

// Each call ties a type name to its class and lists the members reachable by name. The compiler
// checks the member pointers but not the strings, so renaming a member does not rename its entry.
// Private runtime state, such as the rock's timer, is left out.
void register_tasks() {
  using engine::registerType;
  // arrowTarget may stay null; the arrow then hides its mesh.
  registerType<PlayerArrowScript>("PlayerArrowScript").field("arrowTarget", &PlayerArrowScript::arrowTarget);
  // Registered ahead of the types below that name it through base.
  registerType<ParkingParentScript>("ParkingParentScript");
  registerType<TaskTargetGlow>("TaskTargetGlow");

  registerType<ScoopTaskController>("ScoopTaskController")
      .base<ParkingParentScript>()
      .field("hasStartingPoint", &ScoopTaskController::hasStartingPoint);
  // A StoneParkingInDumper value set through this entry lasts until ScoopTaskController::OnEnable
  // finds the bucket and overwrites it. TaskComplete is the name that OnTriggerEnter passes to
  // invoke.
  registerType<ScoopController>("ScoopController")
      .field("StoneParkingInDumper", &ScoopController::StoneParkingInDumper)
      .field("sandParticles", &ScoopController::sandParticles)
      .field("StoneParkingInDumperTransform", &ScoopController::StoneParkingInDumperTransform)
      .method("CanCarryEvent", &ScoopController::CanCarryEvent)
      .method("TaskComplete", &ScoopController::TaskComplete);
  // Without a _scoopController, stones leaving the pile still lose their bodies but are not moved
  // to a bucket.
  registerType<StoneDetector>("StoneDetector").field("_scoopController", &StoneDetector::_scoopController);
  registerType<EnableParticlesOnTrigger>("EnableParticlesOnTrigger")
      .field("sandTag", &EnableParticlesOnTrigger::sandTag)
      .field("particlesOffset", &EnableParticlesOnTrigger::particlesOffset);

  // hasStartingPoint defaults to false here, unlike in the scoop and tool tasks, so the machine
  // stays where it is unless the field is set.
  registerType<TankMoveTaskController>("TankMoveTaskController")
      .field("hasStartingPoint", &TankMoveTaskController::hasStartingPoint);
  registerType<DumperMoveTaskController>("DumperMoveTaskController")
      .field("hasStartingPoint", &DumperMoveTaskController::hasStartingPoint);
  registerType<TankParkingController>("TankParkingController")
      .base<ParkingParentScript>()
      .field("eventOnParkingComplete", &TankParkingController::eventOnParkingComplete);
  registerType<ParkingController>("ParkingController")
      .base<ParkingParentScript>()
      .field("eventOnTrigger", &ParkingController::eventOnTrigger);
  registerType<DumperParking>("DumperParking");
  registerType<MyTaskCharacterController>("MyTaskCharacterController")
      .field("m_Characters", &MyTaskCharacterController::m_Characters)
      .method("SetCharacters", &MyTaskCharacterController::SetCharacters);

  // No base entry, because this class derives directly from Behaviour, while CutterTaskController
  // below derives from ParkingParentScript.
  registerType<DrillingTaskController>("DrillingTaskController")
      .field("hasStartingPoint", &DrillingTaskController::hasStartingPoint);
  registerType<CutterTaskController>("CutterTaskController")
      .base<ParkingParentScript>()
      .field("hasStartingPoint", &CutterTaskController::hasStartingPoint);
  registerType<ClawTaskController>("ClawTaskController").field("hasStartingPoint", &ClawTaskController::hasStartingPoint);
  // Setting hasCrushed to true makes the rock ignore drill contacts, and
  // DrillingTaskController::OnDisable then passes over it as already broken.
  registerType<RockDrilling>("RockDrilling")
      .field("breakingTime", &RockDrilling::breakingTime)
      .field("hasCrushed", &RockDrilling::hasCrushed)
      .method("BreakToHalf", &RockDrilling::BreakToHalf);
  // TaskComplete has to keep this spelling to match the string BreakTree gives to invoke.
  registerType<TreeCuttingController>("TreeCuttingController")
      .field("breakingTime", &TreeCuttingController::breakingTime)
      .method("BreakTree", &TreeCuttingController::BreakTree)
      .method("TaskComplete", &TreeCuttingController::TaskComplete);
  // The ClawTreeParking field shares its name with the class registered next, but the pointer here
  // is to the member. ClawTaskController::OnEnable fills it with the drop zone object, or null if
  // the task has none.
  registerType<ClawController>("ClawController")
      .field("clawPulleyObject", &ClawController::clawPulleyObject)
      .field("clawFrontObject", &ClawController::clawFrontObject)
      .field("clawBackObject", &ClawController::clawBackObject)
      .field("isFrontCollision", &ClawController::isFrontCollision)
      .field("isBackCollision", &ClawController::isBackCollision)
      .field("ClawTreeParking", &ClawController::ClawTreeParking)
      .field("m_Tree", &ClawController::m_Tree);
  // ClawTaskController looks for this type on its child 2 and switches that object off when the
  // task starts.
  registerType<ClawTreeParking>("ClawTreeParking")
      .base<ParkingParentScript>()
      .field("invokeEventBeforeParkingComplete", &ClawTreeParking::invokeEventBeforeParkingComplete)
      .field("waitTimeBeforeParking", &ClawTreeParking::waitTimeBeforeParking)
      .field("eventBeforeParkingComplete", &ClawTreeParking::eventBeforeParkingComplete)
      .field("eventOnParkingComplete", &ClawTreeParking::eventOnParkingComplete)
      .method("ParkingComplete", &ClawTreeParking::ParkingComplete);
}

}  // namespace game::modules
