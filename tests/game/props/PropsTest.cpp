// The small behaviours on fixtures: pops grouped by name, the frame-rate
// display, the boost meter, the orbit camera's limits, the collider trail's
// expiry, the shared child lookup and the relays.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "props/CameraControls.h"
#include "props/Decorations.h"
#include "props/Effects.h"
#include "props/MetersAndRelays.h"
#include "props/PropsUtility.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;
using testing_support::stepFrames;
using testing_support::stepSeconds;

namespace {

// Gives a test its own World, with the game's types registered, the given scene loaded and one
// 1/60 s frame already stepped. Checks right after construction therefore see the state after that
// frame, and timings in a test start one frame late.
struct Fixture {
  World world{testing_support::testConfig()};
  // `before` runs in the new world before the scene loads (preferences).
  explicit Fixture(const std::string& objects = "[]", const std::function<void()>& before = {}) {
    registerGameTypes();
    // An empty std::function throws when called, so the default has to be tested for first.
    if (before) before();
    // A failed load is recorded but does not stop the test, because googletest's fatal ASSERT
    // macros cannot be used in a constructor. The lookups that follow then run against a scene
    // that did not load.
    EXPECT_TRUE(world.loadSceneFromString(R"({"name": "T", "objects": )" + objects + "}"));
    world.step(1.0 / 60);
  }
};

}  // namespace

// Checks the grouping first, then which pop becomes active for a key, a flag and an index.
// "Big_Bang_2" shows that the cut is at the first underscore: its key is "Big", not "Big_Bang".
TEST(GamePops, GroupsByTheNameBeforeTheFirstUnderscoreAndPlaysTheAskedOne) {
  Fixture f(R"([
    {"name": "Pops", "components": [{"type": "GamePops", "popsParent": "Pops/Effects"}], "children": [
      {"name": "Effects", "children": [
        {"name": "Coin_1", "active": false, "components": [{"type": "TweenAnimation", "animation": "scale", "endValue": [1.2]}]},
        {"name": "Coin_2", "active": false, "components": [{"type": "TweenAnimation", "animation": "scale", "endValue": [1.2]}]},
        {"name": "Star_1", "active": false, "components": [{"type": "TweenAnimation", "animation": "scale", "endValue": [1.2]}]},
        {"name": "Sparkle", "active": false, "components": [{"type": "TweenAnimation", "animation": "scale", "endValue": [1.2]}]},
        {"name": "Big_Bang_2", "active": false, "components": [{"type": "TweenAnimation", "animation": "scale", "endValue": [1.2]}]},
        {"name": "Label_1", "active": false}
      ]}
    ]}])");
  auto* pops = GameObject::find("Pops")->getComponent<GamePops>();
  ASSERT_NE(pops, nullptr);
  std::map<std::string, size_t> sizes;
  // Copying just the group sizes into an ordered map lets one comparison cover both the set of
  // keys and the counts.
  for (auto& [k, v] : pops->gamePopsDictionary) sizes[k] = v.size();
  // A name without "_" is its own group; objects with no tween are no pops.
  EXPECT_EQ(sizes, (std::map<std::string, size_t>{{"Big", 1}, {"Coin", 2}, {"Sparkle", 1}, {"Star", 1}}));

  // With the flag false the index decides: 1 is the second member in child order, so Coin_2 comes
  // on and Coin_1 stays off.
  pops->PlaySomeRandomPopForKey("Coin", false, 1);
  auto* effects = GameObject::find("Pops/Effects");
  // The lookup goes through the parent's transform, which also finds children that are switched
  // off, such as Coin_1.
  auto active = [&](const char* name) { return effects->transform().find(name)->gameObject()->activeSelf(); };
  EXPECT_TRUE(active("Coin_2"));
  EXPECT_FALSE(active("Coin_1"));
  pops->PlaySomeRandomPopForKey("Nothing", false, 0);  // an unknown key plays nothing
  pops->PlaySomeRandomPopForKey("Star", false, 3);     // nor an index past the group
  EXPECT_FALSE(active("Star_1"));
  // With the flag true the result must not depend on which member is picked, so the test uses
  // Star, a group of one.
  pops->PlaySomeRandomPopForKey("Star", true, 0);
  EXPECT_TRUE(active("Star_1"));
}

// The direct children hold three tweens, one on A and two on C. Dropping the first leaves C's
// pair, so a child with several components contributes more than one entry.
TEST(UtilityExtensions, ComponentsOfTheDirectChildrenWithoutTheFirst) {
  Fixture f(R"([
    {"name": "Root", "components": [{"type": "TweenAnimation", "autoPlay": false}], "children": [
      {"name": "A", "components": [{"type": "TweenAnimation", "autoPlay": false}]},
      {"name": "B", "children": [{"name": "Deep", "components": [{"type": "TweenAnimation", "autoPlay": false}]}]},
      {"name": "C", "components": [{"type": "TweenAnimation", "autoPlay": false}, {"type": "TweenAnimation", "autoPlay": false}]}
    ]},
    {"name": "Lonely", "children": [{"name": "Only", "components": [{"type": "TweenAnimation", "autoPlay": false}]}]}])");
  GameObject* root = GameObject::find("Root");
  auto found = UtilityExtensions::GetComponentsOnlyInChildren<TweenAnimation>(root);
  // A's is the first found and left out; the root's own and B's grandchild's never count.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->gameObject()->name(), "C");
  EXPECT_EQ(found[1]->gameObject()->name(), "C");
  // One child with one tween gives an empty result, since that single find is the one left out.
  EXPECT_TRUE(UtilityExtensions::GetComponentsOnlyInChildren<TweenAnimation>(GameObject::find("Lonely")).empty());
  // A type that is no component and a null root both give an empty list instead of failing.
  EXPECT_TRUE(UtilityExtensions::GetComponentsOnlyInChildren<int>(root).empty());
  EXPECT_TRUE(UtilityExtensions::GetComponentsOnlyInChildren<TweenAnimation>(nullptr).empty());
}

TEST(DebugUtility, LogsWithItsPrefixInDevelopmentBuilds) {
  // The capture has to exist before the call, as it is what the checks below read.
  Log::Capture log;
  DebugUtility::DebugLog("flag spawned");
#ifdef EXCAVATOR_RELEASE_BUILD
  EXPECT_FALSE(log.contains("flag spawned"));
#else
  EXPECT_TRUE(log.contains("Testing :flag spawned"));
#endif
}

namespace {
const char* kDebugHud = R"([
  {"name": "Fps", "components": [{"type": "DebugHUD", "debugHUD": "Fps/Panel", "text": "Fps/Panel/Label"}], "children": [
    {"name": "Panel", "children": [{"name": "Label", "components": [{"type": "Text", "text": ""}]}]}]}])";
}

TEST(DebugHUD, ASteadySixtyFramesASecondIsWrittenOnceAndLeftAlone) {
  // The preference is set before the scene loads, because the panel's starting state is taken from
  // it. The scene itself ships the panel active.
  Fixture f(kDebugHud, [] { Prefs::setInt("DebugHUD", 1); });
  auto* label = GameObject::find("Fps/Panel/Label")->getComponent<ui::Text>();
  EXPECT_TRUE(GameObject::find("Fps/Panel")->activeSelf());
  stepSeconds(f.world, 0.55);
  EXPECT_EQ(label->text, "60.00 FPS");
  // Were it written again, this mark would be gone.
  label->setText("mark");
  stepSeconds(f.world, 3.0);
  EXPECT_EQ(label->text, "mark");
  // Half the rate shows at the next interval.
  stepSeconds(f.world, 1.0, 1.0 / 30);
  EXPECT_EQ(label->text, "30.00 FPS");
}

TEST(DebugHUD, TheKeyAndTheSettingSwitchItAndItCountsRealTimeWhilePaused) {
  Fixture f(kDebugHud, [] { Prefs::setInt("DebugHUD", 0); });
  // The panel is reached through its parent's transform because it is switched off at this point.
  GameObject* panel = GameObject::find("Fps")->transform().find("Panel")->gameObject();
  EXPECT_FALSE(panel->activeSelf());
  Input::injectKeyDown("F3");
  // The key stays down for two frames yet must count as one press. A toggle on both frames would
  // leave the panel off and the preference back at 0.
  stepFrames(f.world, 2);
  Input::injectKeyUp("F3");
  stepFrames(f.world, 1);
  // Where the HUD is not available the key does nothing, so panel and preference keep their
  // starting values. The expectations follow available() so that the test holds in both kinds of
  // build.
  EXPECT_EQ(panel->activeSelf(), DebugHUD::available());
  EXPECT_EQ(Prefs::getInt("DebugHUD"), DebugHUD::available() ? 1 : 0);

  // A frozen screen (time scale 0) still shows the real frame rate.
  auto* label = panel->transform().find("Label")->gameObject()->getComponent<ui::Text>();
  // The time scale is a static setting, so it is put back to 1 before the check and does not stay
  // frozen if the check fails.
  Time::setTimeScale(0);
  stepSeconds(f.world, 1.2);
  Time::setTimeScale(1);
  // Without the HUD the label keeps the empty text it has in the scene.
  EXPECT_EQ(label->text, DebugHUD::available() ? "60.00 FPS" : "");
}

TEST(CarBoostScript, AnEmptyMeterLocksTheButtonAndRefillsInTenSeconds) {
  Fixture f(R"([
    {"name": "Boost", "components": [{"type": "CarBoostScript", "boostButton": "Boost/Button", "boostImage": "Boost/Meter"}],
     "children": [{"name": "Button", "components": [{"type": "Button"}]},
                  {"name": "Meter", "components": [{"type": "Image", "fillAmount": 0}]}]}])");
  auto* boost = GameObject::find("Boost")->getComponent<CarBoostScript>();
  auto* button = GameObject::find("Boost/Button")->getComponent<ui::Button>();
  auto* meter = GameObject::find("Boost/Meter")->getComponent<ui::Image>();
  // The fixture's first frame can already have refilled a little, so the meter is set to exactly 0
  // before the press.
  meter->setFillAmount(0);
  boost->boostPressed.invoke();
  // No frame is stepped in between: the press itself locks the button.
  EXPECT_FALSE(button->interactable);

  stepSeconds(f.world, 9.8);
  EXPECT_LT(meter->getFillAmount(), 1.f);
  // The refill is 0.1 a second, so 9.8 seconds give 0.98. A further 0.3 would reach 1.01, and the
  // next check shows that the meter stops at 1.
  EXPECT_NEAR(meter->getFillAmount(), 0.98f, 0.01f);
  stepSeconds(f.world, 0.3);
  EXPECT_FLOAT_EQ(meter->getFillAmount(), 1.f);

  // Held for a second (one press a frame), the boost spends 0.3 of the meter
  // and refills 0.1 meanwhile, and the button is usable again.
  for (int i = 0; i < 60; ++i) {
    boost->boostPressed.invoke();
    f.world.step(1.0 / 60);
  }
  EXPECT_TRUE(button->interactable);
  // Starting from a full meter, 1 - 0.3 + 0.1 = 0.8. The tolerance of 0.02 leaves room for when in
  // a frame the spending and the refill are applied.
  EXPECT_NEAR(meter->getFillAmount(), 0.8f, 0.02f);
}

TEST(MouseOrbitScript, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, expect;
  };
  // At most one turn is added or taken off before the clamp. -400 becomes -40 and then -20, and
  // 400 becomes 40. 725 becomes 365 and then 80, where a second wrap would have given 5. -360
  // gives -20, so exactly one turn is not wrapped; wrapped, it would be 0.
  for (Case c : {Case{-400, -20}, Case{400, 40}, Case{30, 30}, Case{-30, -20}, Case{90, 80}, Case{-360, -20}, Case{725, 80}}) {
    EXPECT_FLOAT_EQ(MouseOrbitScript::ClampAngle(c.angle, -20, 80), c.expect) << c.angle;
  }
}

// Calls the drag handlers directly and feeds the pointer axes through overrides, so the angles
// depend on frame counts alone. The steps build on each other: later checks start from the angles
// the earlier ones leave.
TEST(MouseOrbitScript, DraggingTurnsWithinThePitchLimitsAndSetTargetLooksAlongZ) {
  Fixture f(R"([
    {"name": "Target", "transform": {"position": [3, 1, 5]}},
    {"name": "Cam", "transform": {"rotation": [10, 0, 0]},
     "components": [{"type": "Camera"}, {"type": "MouseOrbitScript", "target": "Target", "eventTrigger": "Canvas/Pad"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pad", "components": [{"type": "EventTrigger"}]}]}])");
  auto* orbit = GameObject::find("Cam")->getComponent<MouseOrbitScript>();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
  // The starting pitch is taken from the camera's own rotation of 10 degrees in the scene.
  EXPECT_NEAR(orbit->y, 10.f, 1e-3f);
  // Not dragging: the pointer axes are ignored.
  Input::setAxisOverride("Mouse Y", 1.f);
  stepFrames(f.world, 3);
  EXPECT_NEAR(orbit->y, 10.f, 1e-3f);

  orbit->OnPointerDrag();
  stepFrames(f.world, 10);
  // An axis value of 1 lowers the pitch by 2.4 degrees a frame, so ten frames go from 10 to -14.
  // Ten more would reach -38, and the limit holds it at -20.
  EXPECT_NEAR(orbit->y, -14.f, 1e-3f) << "10 frames at 1 lower the pitch by 24 degrees";
  stepFrames(f.world, 10);
  EXPECT_FLOAT_EQ(orbit->y, -20.f) << "never below the lower limit";
  Input::clearAxisOverride("Mouse Y");
  Input::setAxisOverride("Mouse X", 1.f);
  stepFrames(f.world, 2);
  // The yaw gains 5 degrees a frame at an axis value of 1.
  EXPECT_NEAR(orbit->x, 10.f, 1e-3f);
  // The axis override is still 1 here, so it is the end of the drag that stops the turning, not a
  // lack of input.
  orbit->OnEndDrag();
  stepFrames(f.world, 2);
  EXPECT_NEAR(orbit->x, 10.f, 1e-3f);
  Input::clearAxisOverride("Mouse X");

  // The camera stays `distance` from the target whichever way it looks.
  Vec3 target(3, 1, 5);
  EXPECT_NEAR(glm::length(orbit->transform().position() - target), 10.f, 1e-3f);

  orbit->SetTarget(true, GameObject::find("Target"), Vec3(0, 2, 0), 10);
  Vec3 p = orbit->transform().position();
  // The camera sits 10 behind the target plus its offset, looking along +z: (3, 1 + 2, 5 - 10) =
  // (3, 3, -5).
  EXPECT_NEAR(p.x, 3, 1e-4f);
  EXPECT_NEAR(p.y, 3, 1e-4f);
  EXPECT_NEAR(p.z, -5, 1e-4f);
  Vec3 fwd = orbit->transform().forward();
  EXPECT_NEAR(fwd.z, 1, 1e-4f);
  f.world.step(1.0 / 60);
  EXPECT_NEAR(orbit->transform().position().z, -5, 1e-4f) << "the next frame keeps it there";

  // A target switched off holds the camera still for drags.
  orbit->OnPointerDrag();
  GameObject::find("Target")->setActive(false);
  Input::setAxisOverride("Mouse X", 1.f);
  stepFrames(f.world, 5);
  Input::clearAxisOverride("Mouse X");
  // SetTarget has put the yaw back from 10 to 0. Five frames of dragging would have made it 25, so
  // 0 shows that they were ignored.
  EXPECT_FLOAT_EQ(orbit->x, 0.f);
}

// The previous test calls the handlers itself; this one raises the events on the pad, which covers
// the connection made through the "eventTrigger" path.
TEST(MouseOrbitScript, DragsOnTheTouchAreaReachIt) {
  Fixture f(R"([
    {"name": "Target"},
    {"name": "Cam", "components": [{"type": "Camera"}, {"type": "MouseOrbitScript", "target": "Target", "eventTrigger": "Canvas/Pad"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Pad", "components": [{"type": "EventTrigger"}]}]}])");
  auto* orbit = GameObject::find("Cam")->getComponent<MouseOrbitScript>();
  auto* pad = GameObject::find("Canvas/Pad")->getComponent<ui::EventTrigger>();
  pad->raise(ui::TriggerType::Drag, ui::PointerEvent{});
  EXPECT_TRUE(orbit->isDrag);
  pad->raise(ui::TriggerType::EndDrag, ui::PointerEvent{});
  EXPECT_FALSE(orbit->isDrag);
}

TEST(UnbreakableCollider, SegmentsJoinTheDotsAndExpire) {
  Fixture f(R"([{"name": "Runner", "components": [{"type": "UnbreakableCollider", "colliderKillTime": 1}]}])");
  GameObject* runner = GameObject::find("Runner");
  // Counts by name over the whole world, since the segments are objects created at run time that
  // the scene does not list.
  auto segments = [] {
    int n = 0;
    for (GameObject* g : GameObject::allObjects())
      if (g->name() == "Trail Collider") ++n;
    return n;
  };
  // Standing still lays no segments.
  stepSeconds(f.world, 0.5);
  EXPECT_EQ(segments(), 0);
  // At 10 m/s, a dot every 0.1 s: segments of about 1 m, ten a second, each
  // living one second, so about ten at a time however long it runs.
  for (int i = 0; i < 180; ++i) {
    runner->transform().setPosition(runner->transform().position() + Vec3(0, 0, 10.f / 60));
    f.world.step(1.0 / 60);
  }
  int live = segments();
  // The range allows for segments laid or expired around the last frame.
  EXPECT_GE(live, 9);
  EXPECT_LE(live, 12);
  GameObject* seg = nullptr;
  for (GameObject* g : GameObject::allObjects())
    if (g->name() == "Trail Collider") seg = g;
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->tag(), "TrailCollider");
  auto* box = seg->getComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The box's length lies along its local z, and the segment is turned so that z follows the run.
  EXPECT_NEAR(box->size().z, 1.f, 0.2f);
  EXPECT_NEAR(seg->transform().forward().z, 1.f, 1e-3f);
  EXPECT_NEAR(seg->transform().position().y, 1.f / 3, 1e-3f);
  // The runner stands still now, so no segments are added, and 1.2 seconds outlast the kill time
  // of 1.
  stepSeconds(f.world, 1.2);
  EXPECT_EQ(segments(), 0) << "stopped, the trail is gone a kill time later";
}

TEST(Relays, SwitchTheirObjectsWithTheirOwn) {
  // The relay starts switched off, so that its first activation happens under the test's control
  // and not while the scene loads.
  Fixture f(R"([
    {"name": "A"}, {"name": "B"}, {"name": "C", "active": false}, {"name": "D"},
    {"name": "Relay", "active": false, "components": [
      {"type": "EnableObjectOnEnable", "objectToEnable": "C"},
      {"type": "DisableObjectsOnEnable", "objectsToEnable": ["A"]},
      {"type": "PanelSetting", "obj": "B"},
      {"type": "DisableObjectOnDisable", "objectToDisable": "D"}]}])");
  // Searching the full object list also finds objects that are switched off, which C and the relay
  // are at the start.
  auto byName = [](const char* n) -> GameObject* {
    for (GameObject* g : GameObject::allObjects())
      if (g->name() == n) return g;
    return nullptr;
  };
  auto active = [&](const char* n) { return byName(n)->activeSelf(); };
  GameObject* relay = byName("Relay");
  ASSERT_NE(relay, nullptr);
  relay->setActive(true);
  f.world.step(1.0 / 60);
  EXPECT_TRUE(active("C"));
  EXPECT_FALSE(active("A"));
  EXPECT_FALSE(active("B"));
  // D reacts to the relay going off, not on, so it must still be active here.
  EXPECT_TRUE(active("D"));
  relay->setActive(false);
  f.world.step(1.0 / 60);
  // PanelSetting works both ways: it hides B while the relay is on and shows it again afterwards.
  EXPECT_TRUE(active("B"));
  EXPECT_FALSE(active("D"));
}

TEST(SpikesScript, RisesAndSinksInTurn) {
  Fixture f(R"([{"name": "Spikes", "components": [
    {"type": "TweenAnimation", "animation": "localMove", "endValue": [0, 1, 0], "duration": 0.25, "autoPlay": false},
    {"type": "SpikesScript", "spikesWaitTime": 1}]}])");
  Transform& t = GameObject::find("Spikes")->transform();
  // The tween does not play by itself; the script drives it. The samples fall near 0.5, 1.5 and
  // 2.5 seconds, when the quarter-second move of that turn is over and the spikes rest at one end.
  stepSeconds(f.world, 0.5);
  EXPECT_NEAR(t.localPosition().y, 1.f, 1e-3f);
  stepSeconds(f.world, 1.0);
  EXPECT_NEAR(t.localPosition().y, 0.f, 1e-3f);
  stepSeconds(f.world, 1.0);
  EXPECT_NEAR(t.localPosition().y, 1.f, 1e-3f) << "and up again";
}
