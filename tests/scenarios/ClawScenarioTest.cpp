// The claw excavator of the real gameplay scene (mission 6), worked headless
// through its HUD sliders: the grapple's two jaws open and close against each
// other, the grip ray looks down between them past the claw's own parts, and
// the log is taken only once both jaws have closed on it.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTypes.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/InputScript.h"
#include "engine/Prefs.h"
#include "machine/CraneOperator.h"
#include "missions/LevelsController.h"
#include "tasks/ClawController.h"
#include "support/TestWorld.h"
#include "support/ScenePaths.h"

using namespace engine;

namespace {

const char* kLog = "Game Manager/Levels/Level 6/Task 1 Claw/Log";
const char* kDropZone = "Game Manager/Levels/Level 6/Task 1 Claw/Drop Zone";

class ClawScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    game::registerGameTypes();
    Files::writeAtomic(data.path / "prefs.json", R"({"int": {"TermsShown": 1, "userConsent": 1}})");
    auto cfg = testing_support::testConfig(data.path);
    cfg.options["level"] = {"6"};
    cfg.options["seed"] = {"7"};
    world = std::make_unique<World>(cfg);
    ASSERT_TRUE(world->loadSceneNow("Gameplay"));
    machine = at("Machines/Claw Excavator");
    ASSERT_NE(machine, nullptr);
    crane = machine->getComponent<game::CraneOperator>();
    claw = machine->getComponent<game::ClawController>();
    ASSERT_TRUE(crane && claw);
  }
  void start() {
    play(R"([{"waitFor": "Canvas/Objective/Level 6/OK"}, {"wait": 2}, {"tap": "Canvas/Objective/Level 6/OK"}, {"wait": 10}])");
  }
  void TearDown() override { world.reset(); }

  void play(const std::string& text) { testing_support::playScript(*world, text); }
  static GameObject* at(const std::string& path) { return testing_support::objectAt(path); }
  // A jaw's turn about its hinge, signed, in degrees.
  static float hinge(GameObject* jaw) { return std::remainder(jaw->transform().localEulerAngles().x, 360.f); }
  // Where a jaw's tip is in the world (the jaw runs 0.85 m along its local -z).
  static Vec3 tip(GameObject* jaw) { return jaw->transform().transformPoint(Vec3(0, 0, -0.85f)); }
  static bool shown(const char* path) {
    auto* g = at(path);
    return g && g->activeInHierarchy();
  }

  testing_support::TempDir data;
  std::unique_ptr<World> world;
  GameObject* machine = nullptr;
  game::CraneOperator* crane = nullptr;
  game::ClawController* claw = nullptr;
};

}  // namespace

TEST_F(ClawScenario, TheJawsOpenAgainstEachOtherAndTheGripRaySeesPastTheClaw) {
  start();
  play(R"([{"tap": "Canvas/HUD/Switch Bar/Crane Off"}, {"wait": 10}])");
  auto* front = crane->GrappleFrontTeeth.get();
  auto* back = crane->GrappleBackTeeth.get();
  float f0 = hinge(front), b0 = hinge(back);
  float gap0 = glm::length(tip(front) - tip(back));

  play(R"([{"hold": "Canvas/HUD/Crane/Claw/Grapple", "at": [0.5, 0.02], "frames": 20}, {"wait": 2}])");
  float opened = hinge(front) - f0;
  EXPECT_GT(opened, 20) << "the grapple slider opens the front jaw";
  EXPECT_NEAR(hinge(back) - b0, -opened, 0.01) << "the back jaw turns as far the other way";
  EXPECT_GT(glm::length(tip(front) - tip(back)), gap0 + 0.5f) << "the tips spread apart";
  // Both jaws hang below the pulley and the grip frame sits between them.
  Vec3 grip = claw->clawPulleyObject->transform().position();
  EXPECT_LT(tip(front).y, grip.y);
  EXPECT_LT(tip(back).y, grip.y);
  // The grip ray points down and meets the ground, not the claw's own block or jaws.
  EXPECT_LT(claw->clawPulleyObject->transform().up().y, -0.99f);
  ASSERT_NE(claw->hit.collider, nullptr);
  EXPECT_NE(claw->hit.collider->attachedRigidbody(), machine->getComponent<Rigidbody>());

  play(R"([{"hold": "Canvas/HUD/Crane/Claw/Grapple", "at": [0.5, 0.98], "frames": 20}, {"wait": 2}])");
  EXPECT_NEAR(hinge(front), f0, 0.01);
  EXPECT_NEAR(hinge(back), b0, 0.01);
}

TEST_F(ClawScenario, TheLogIsTakenOnlyWhenBothJawsCloseOnIt) {
  start();
  // Up to the log, grapple open, lowered over it until a jaw rests on it.
  play(R"([{"hold": "Canvas/HUD/TankUI/Accelerator", "seconds": 1.52}, {"hold": "Canvas/HUD/TankUI/Brake", "seconds": 1},
           {"tap": "Canvas/HUD/Switch Bar/Crane Off"}, {"wait": 10},
           {"hold": "Canvas/HUD/Crane/Claw/Grapple", "at": [0.5, 0.02], "frames": 40}, {"wait": 5},
           {"hold": "Canvas/HUD/Crane/Claw/Boom", "at": [0.5, 0.98], "frames": 14}, {"wait": 5}])");
  auto* log = at(kLog);
  ASSERT_NE(log, nullptr) << "one jaw on the log does not take it";
  EXPECT_TRUE(claw->isFrontCollision || claw->isBackCollision) << "the lowered grapple rests on the log";
  EXPECT_EQ(claw->m_Tree.get(), nullptr);
  EXPECT_FALSE(shown(kDropZone));

  play(R"([{"hold": "Canvas/HUD/Crane/Claw/Grapple", "at": [0.5, 0.98], "frames": 40}, {"wait": 5}])");
  EXPECT_EQ(claw->m_Tree.get(), log);
  EXPECT_EQ(log->transform().parent(), &claw->clawPulleyObject->transform());
  EXPECT_EQ(log->getComponent<Rigidbody>(), nullptr);
  EXPECT_FALSE(log->getComponent<CapsuleCollider>()->enabled());
  EXPECT_TRUE(shown(kDropZone)) << "the drop zone shows once the log is held";

  // Lifting the boom lifts the log with it.
  float y0 = log->transform().position().y;
  play(R"([{"hold": "Canvas/HUD/Crane/Claw/Boom", "at": [0.5, 0.02], "frames": 15}, {"wait": 5}])");
  EXPECT_GT(log->transform().position().y, y0 + 0.5f);
}

TEST_F(ClawScenario, TheKeyboardAloneFinishesTheClawMission) {
  // Enter accepts the objective; W holds the accelerator (which ramps up as
  // under a finger), D turns the wheel right, C switches between driving and
  // the crane, Y opens and H closes the grapple, K lowers and I raises the boom.
  play(R"([{"waitFor": "Canvas/Objective/Level 6/OK"}, {"wait": 2}, {"key": "Return"}, {"wait": 10},
           {"key": "W", "seconds": 1.5}, {"wait": 60},
           {"key": "C"}, {"wait": 10},
           {"key": "Y", "frames": 40}, {"wait": 5},
           {"key": "K", "frames": 14}, {"wait": 5},
           {"key": "H", "frames": 40}, {"wait": 5},
           {"key": "I", "frames": 30}, {"wait": 5},
           {"key": "C"}, {"wait": 10},
           {"key": "D", "seconds": 2.35}, {"wait": 10},
           {"key": "W", "seconds": 2.63}, {"wait": 60},
           {"waitSeconds": 6}])");
  EXPECT_TRUE(game::LevelsController::instance(*world)->m_level.areAllTasksComplete());
  EXPECT_EQ(Prefs::getInt("LevelsUnlocked", 0), 7);
  EXPECT_EQ(Prefs::getInt("StarLevel6", 0), 3);
}
