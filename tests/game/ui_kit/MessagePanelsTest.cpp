// Message panels on a small canvas, stepped frame by frame: live text,
// timed hides in real time with their callback, priorities, fall-backs and
// the places panels slide to.
#include <gtest/gtest.h>

#include "GameTypes.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"
#include "ui_kit/QelMessagingSystem.h"

using namespace engine;
using namespace game;

namespace {

// Two panels share message type 1, so one can stand in for the other, while the third has type 3
// and must not. The second edge panel starts and ends at the same placement and differs from the
// first by its vertical offset.
const char* kScene = R"({"name": "T", "objects": [
  {"name": "Messages", "layer": 5, "components": [
     {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5}, {"type": "QelMessagingSystem"}],
   "children": [
     {"name": "EdgeMessageCenter", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 300]}, {"type": "CanvasGroup"},
        {"type": "QELUIPanel", "messageType": 1, "initialPlacement": 0, "finalPlacement": 5, "transitionDuration": 0.3}],
      "children": [
        {"name": "heading", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "content", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "OK", "components": [{"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"}, {"type": "Button"}]}]},
     {"name": "EdgeMessageCenterFlag", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 300]},
        {"type": "QELUIPanel", "messageType": 1, "initialPlacement": 0, "finalPlacement": 0, "yOffset": -0.1}],
      "children": [{"name": "content", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
     {"name": "OnScreenMessageCenter", "components": [{"type": "RectTransform", "sizeDelta": [400, 80]},
        {"type": "QELUIPanel", "messageType": 3, "transitionDuration": 0.2}],
      "children": [{"name": "content", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";

class MessagePanels : public ::testing::Test {
 protected:
  // Types are registered before loading because the scene names its components by string. The two
  // frames let the panels finish their set-up and hide, so each test starts with all of them idle.
  void SetUp() override {
    registerGameTypes();
    world = std::make_unique<World>(testing_support::testConfig());
    ASSERT_TRUE(world->loadSceneFromString(kScene));
    step(2);
    ms = QelMessagingSystem::instance();
    ASSERT_NE(ms, nullptr);
  }
  void step(int frames = 1) { testing_support::stepFrames(*world, frames); }
  QELUIPanel* panel(const char* name) { return ms->panel(name); }
  // Shortens showPanel to what the tests vary. The live-text function is last here but second in
  // showPanel, and the heading is left empty. A turnOff of -1 sets no timed hide, so the panel
  // stays until it is closed.
  void show(const char* name, const std::string& content, int turnOff = -1, std::function<void(bool)> cb = nullptr, int priority = 0,
            std::function<std::string()> var = nullptr) {
    ms->showPanel(name, std::move(var), "", content, turnOff, ShowAnimationType::none, std::move(cb), priority, false);
  }
  std::unique_ptr<World> world;
  // Not owned: it points at a component of the loaded world and is valid only as long as that
  // world.
  QelMessagingSystem* ms = nullptr;
};

}  // namespace

TEST_F(MessagePanels, RegisteredHiddenAndFoundByName) {
  EXPECT_EQ(ms->panels().size(), 3u);
  for (auto& [name, p] : ms->panels()) {
    EXPECT_EQ(p->messageState, QELMessageState::idle) << name;
    EXPECT_FALSE(p->gameObject()->activeSelf()) << name << " hides itself after its set-up";
  }
  show("NoSuchPanel", "x");  // nothing happens
  EXPECT_FALSE(ms->showPanelWithFallBack("NoSuchPanel", nullptr, "", "x", -1, ShowAnimationType::none, nullptr, 0, false));
}

TEST_F(MessagePanels, LiveTextReplacesTheMarkerEveryFrame) {
  int value = 12;
  // The function captures value by reference, so changing the variable below is enough to change
  // the text, with no new request to the panel.
  show("EdgeMessageCenter", "Time Left %=", -1, nullptr, 0, [&] { return std::to_string(value); });
  step();
  EXPECT_EQ(panel("EdgeMessageCenter")->contentText->getText(), "Time Left 12");
  value = 11;
  step();
  EXPECT_EQ(panel("EdgeMessageCenter")->contentText->getText(), "Time Left 11");
  // Without a function to fill it, the marker is replaced by nothing instead of being shown to the
  // player.
  show("OnScreenMessageCenter", "Time Left %=");
  step();
  EXPECT_EQ(panel("OnScreenMessageCenter")->contentText->getText(), "Time Left ");
  EXPECT_EQ(QELUIPanel::substitute("%=a%=", "b"), "bab");
}

// Timed hides count real seconds and call back, so a message shown while
// the game is frozen (time scale 0.0001) still goes away on time.
TEST_F(MessagePanels, TimedHideRunsInRealTimeRestartsAndCallsBack) {
  struct Case {
    float timeScale;
  };
  for (Case c : {Case{1.f}, Case{0.0001f}}) {
    SCOPED_TRACE(c.timeScale);
    // The scale is global and outlives the world, so it is put back to 1 after the loop. At
    // 0.0001, 1.5 real seconds are only 0.00015 s of game time, and a hide counted in game time
    // would not come.
    Time::setTimeScale(c.timeScale);
    int calls = 0;
    bool answer = false;
    show("OnScreenMessageCenter", "first", 2, [&](bool ok) { ++calls, answer = ok; });
    testing_support::stepSeconds(*world, 1.0);
    show("OnScreenMessageCenter", "second", 2, [&](bool ok) { ++calls, answer = ok; });  // restarts the count
    // This is 2.5 s after the first request, whose own two seconds would have run out by now. No
    // call yet means that its timer and callback were dropped; the next 0.6 s take the second
    // request to 2.1 s.
    testing_support::stepSeconds(*world, 1.5);
    EXPECT_EQ(calls, 0) << "1.5 s after the second request";
    EXPECT_NE(panel("OnScreenMessageCenter")->messageState, QELMessageState::animatingOut);
    testing_support::stepSeconds(*world, 0.6);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer);
    // Leaves time for the 0.2 s transition to end, so the next case starts with an idle panel.
    testing_support::stepSeconds(*world, 0.5);
    EXPECT_EQ(panel("OnScreenMessageCenter")->messageState, QELMessageState::idle);
  }
  Time::setTimeScale(1.f);
}

TEST_F(MessagePanels, PriorityDecidesWhetherABusyPanelTakesAMessage) {
  struct Case {
    int showing, request;
    bool replaced;
  };
  // The smaller number is the more urgent. A request replaces the message shown when its number is
  // equal or lower: 1 does not displace 0, but -1 and 0 do, and 1 displaces 2.
  for (Case c : {Case{0, 1, false}, Case{0, -1, true}, Case{0, 0, true}, Case{2, 1, true}}) {
    SCOPED_TRACE(std::to_string(c.showing) + " then " + std::to_string(c.request));
    show("EdgeMessageCenter", "first", -1, nullptr, c.showing);
    show("EdgeMessageCenter", "second", -1, nullptr, c.request);  // same frame: the panel is busy
    step();
    EXPECT_EQ(panel("EdgeMessageCenter")->contentText->getText(), c.replaced ? "second" : "first");
    // Closes the panel and waits out its 0.3 s transition; otherwise the next case's first message
    // would be judged against this one's priority.
    panel("EdgeMessageCenter")->closeButtonPressed();
    testing_support::stepSeconds(*world, 0.5);
  }
}

TEST_F(MessagePanels, OkAndCloseAnswerTheCallbackOnce) {
  std::vector<bool> answers;
  show("EdgeMessageCenter", "a", -1, [&](bool ok) { answers.push_back(ok); });
  step(30);
  // The OK button found by its name ("ok" in any case).
  ASSERT_TRUE(panel("EdgeMessageCenter")->okButton);
  panel("EdgeMessageCenter")->okButton->press();
  panel("EdgeMessageCenter")->okButtonPressed();  // a second press while it slides out
  show("EdgeMessageCenterFlag", "b", -1, [&](bool ok) { answers.push_back(ok); });
  // Closed in the same frame it was asked for, and the answer still arrives at once as false.
  // Comparing the whole list also shows that the second OK press added nothing.
  panel("EdgeMessageCenterFlag")->closeButtonPressed();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(MessagePanels, FallBackUsesAnIdlePanelOfTheSameType) {
  show("EdgeMessageCenter", "busy");
  EXPECT_TRUE(ms->showPanelWithFallBack("EdgeMessageCenter", nullptr, "", "elsewhere", -1, ShowAnimationType::none, nullptr, 0, false));
  step();
  EXPECT_EQ(panel("EdgeMessageCenterFlag")->contentText->getText(), "elsewhere");
  // Both panels of type 1 are now busy. The on-screen panel is idle but of another type, so it is
  // not used and the request fails.
  EXPECT_FALSE(ms->showPanelWithFallBack("EdgeMessageCenter", nullptr, "", "none left", -1, ShowAnimationType::none, nullptr, 0, false));
  EXPECT_EQ(ms->getFreePanelOfType(QELUIMessageType::onScreenMessage), panel("OnScreenMessageCenter"));
}

TEST(MessagePanelPlaces, EveryPlacementHiddenAndShown) {
  // Places are panel centres with y pointing up. A hidden panel sits half its size beyond the edge
  // and a shown one half its size inside: for Top, 1000 + 50 = 1050 and 1000 - 50 = 950. Corner
  // places at the top and bottom move only vertically, Middle does not move, and none keeps the
  // position passed in.
  const Vec2 canvas(1600, 1000), size(200, 100), here(300, 400);
  struct Case {
    PlacementLocation p;
    Vec2 hidden, shown;
  };
  for (Case c : {Case{PlacementLocation::Top, {800, 1050}, {800, 950}}, Case{PlacementLocation::TopLeft, {100, 1050}, {100, 950}},
                 Case{PlacementLocation::TopRight, {1500, 1050}, {1500, 950}}, Case{PlacementLocation::MiddleLeft, {-100, 500}, {100, 500}},
                 Case{PlacementLocation::MiddleRight, {1700, 500}, {1500, 500}}, Case{PlacementLocation::Middle, {800, 500}, {800, 500}},
                 Case{PlacementLocation::Bottom, {800, -50}, {800, 50}}, Case{PlacementLocation::BottomLeft, {100, -50}, {100, 50}},
                 Case{PlacementLocation::BottomRight, {1500, -50}, {1500, 50}}, Case{PlacementLocation::none, here, here}}) {
    SCOPED_TRACE(int(c.p));
    EXPECT_EQ(QELUIAnimator::hiddenPlace(c.p, canvas, size, here), c.hidden);
    EXPECT_EQ(QELUIAnimator::shownPlace(c.p, canvas, size, here), c.shown);
  }
}

TEST_F(MessagePanels, ASlideEndsAtTheShownPlaceWithItsOffset) {
  QELUIPanel* p = panel("EdgeMessageCenterFlag");
  show("EdgeMessageCenterFlag", "x");
  testing_support::stepSeconds(*world, 1.5);
  EXPECT_EQ(p->messageState, QELMessageState::showing);
  auto* canvas = p->myCanvas.get();
  ASSERT_NE(canvas, nullptr);
  // Canvas units times the scale give screen pixels, the unit of screenPosition. At a scale of 1
  // and a height of 1080, the expected centre would be 1080 - 150 - 108 = 822.
  float H = canvas->size().y * canvas->scale();
  float h = 300 * canvas->scale();
  // Top, less a tenth of the canvas height: H - h/2 - 0.1 H.
  EXPECT_NEAR(p->getComponent<ui::RectTransform>()->screenPosition().y, H - h / 2 - 0.1f * H, 1.0f);
}
