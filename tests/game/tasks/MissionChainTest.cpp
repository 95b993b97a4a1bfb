// Tasks played through the real mission components: the sequencer starts a
// TankMove task, the zone shows the mission's bar, the bar's completion moves
// on to a DumperMove task with the truck, and its zone ends the mission.
#include "TaskFixture.h"
#include "engine/Prefs.h"
#include "missions/LevelsController.h"
#include "missions/PlayerManager.h"

namespace tasks_test {
namespace {

// Both tasks start inactive, so one that is found active was switched on by the sequencer. The
// Excavator serves as the current player and as CutterTank, and the Truck waits inactive until the
// second task needs it.
const char* kGameplay = R"([
 {"name": "Scene Controller", "components": [{"type": "SceneController", "currentLevel": 1}]},
 {"name": "Excavator", "tag": "Vehicle", "transform": {"position": [0, 0, -20]},
  "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1, 3]}],
  "children": [{"name": "Arrow", "components": [{"type": "PlayerArrowScript"}], "children": [{"name": "Mesh"}]}]},
 {"name": "Truck", "tag": "DumperTruck", "active": false, "transform": {"position": [30, 0, 0]},
  "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [2, 1, 4]}],
  "children": [{"name": "Load", "active": false}]},
 {"name": "HUD", "components": [{"type": "LevelsUIManager", "ParkingBar": "HUD/Bar"}],
  "children": [{"name": "Bar", "active": false, "components": [{"type": "ParkingBarLoaded"}]}]},
 {"name": "Game Manager", "tag": "GameController",
  "components": [{"type": "GameManager", "playerManagerScript": "Game Manager"}, {"type": "EventManagerVuxel"},
   {"type": "PlayerManager", "m_player": "Excavator", "CutterTank": "Excavator", "DumperTruck": "Truck"}],
  "children": [{"name": "Levels", "components": [{"type": "LevelsController", "bestTime": [120]}], "children": [
   {"name": "Level 1", "active": false, "children": [
    {"name": "Drive TankMove", "active": false, "components": [{"type": "TankMoveTaskController", "hasStartingPoint": true}],
     "children": [{"name": "Start", "transform": {"position": [0, 0, -10]}},
      {"name": "Zone", "transform": {"position": [0, 0, 10]}, "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4]}, {"type": "TankParkingController"}]}]},
    {"name": "Haul DumperMove", "active": false, "components": [{"type": "DumperMoveTaskController", "hasStartingPoint": true}],
     "children": [{"name": "Start", "transform": {"position": [20, 0, 0]}},
      {"name": "Bay", "transform": {"position": [20, 0, 12]}, "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 6]}, {"type": "DumperParking"}]}]}]}]}]}
])";

class MissionChainTest : public TaskTest {};

TEST_F(MissionChainTest, TwoTasksPlayedThroughTheSequencer) {
  // Passing false leaves the recording mission out, so the fixture's mission pointer stays null
  // here and results must be read from the scene itself.
  load(kGameplay, false);
  steps(2);
  auto* bar = find("HUD/Bar");
  auto* excavator = find("Excavator");
  ASSERT_TRUE(find("Game Manager/Levels/Level 1/Drive TankMove")->activeSelf());
  // The scene places the excavator at z = -20 and the Start child lies at z = -10, so this value
  // shows that the task's start moved it.
  EXPECT_NEAR(excavator->transform().position().z, -10, 1e-3);
  EXPECT_EQ(get<game::PlayerArrowScript>("Excavator/Arrow")->arrowTarget.get(), find("Game Manager/Levels/Level 1/Drive TankMove/Zone"));

  // This is the centre of the 4 by 3 by 4 trigger. The jump replaces the drive, and the steps
  // after it let physics report the contact.
  excavator->transform().setPosition({0, 0, 10});
  steps(3);
  ASSERT_TRUE(bar->activeSelf());
  // Calling the completion directly spares the test the time the bar takes to fill.
  get<game::ParkingBarLoaded>("HUD/Bar")->ChangeTask();  // the bar is full
  steps(1);
  // The excavator that drove is put away; the truck comes out with its load.
  EXPECT_FALSE(excavator->activeSelf());
  auto* truck = find("Truck");
  EXPECT_TRUE(truck->activeSelf());
  EXPECT_TRUE(find("Truck/Load")->activeSelf());
  // The player reference has to follow the change of machine, or later tasks would act on the
  // excavator that was just put away.
  EXPECT_EQ(get<game::PlayerManager>("Game Manager")->m_player.get(), truck);
  EXPECT_FALSE(bar->activeSelf());

  // The Bay sits 12 units beyond the second Start. The truck is placed there without being given
  // any speed, which its zone requires before it shows the bar.
  truck->transform().setPosition({20, 0, 12});
  steps(3);
  ASSERT_TRUE(bar->activeSelf());
  get<game::ParkingBarLoaded>("HUD/Bar")->ChangeTask();
  steps(1);
  // The default of 0 cannot pass for the expected 2, so the value must have been stored when level
  // 1 ended.
  EXPECT_EQ(engine::Prefs::getInt("LevelsUnlocked", 0), 2);
  EXPECT_FALSE(truck->activeSelf());
}

}  // namespace
}  // namespace tasks_test
