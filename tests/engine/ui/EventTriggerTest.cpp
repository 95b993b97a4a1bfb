// Event triggers hear a finger's press, release, click and drag next to the
// widgets that handle it, wired in the scene and from code.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

// Records what a trigger's scene events deliver.
class TriggerLog : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Down() { calls.push_back("down"); }
  void Up() { calls.push_back("up"); }
  void Click() { calls.push_back("click"); }
  void BeginDrag() { calls.push_back("begin"); }
  void Drag() { calls.push_back("drag"); }
  void EndDrag() { calls.push_back("end"); }
  // The calls with repeated drags folded into one.
  std::vector<std::string> folded() const {
    std::vector<std::string> out;
    for (auto& c : calls)
      if (out.empty() || c != "drag" || out.back() != "drag") out.push_back(c);
    return out;
  }
};

void registerTriggerLog() {
  static bool done = false;
  if (done) return;
  done = true;
  registerType<TriggerLog>("TriggerLog")
      .method("Down", &TriggerLog::Down)
      .method("Up", &TriggerLog::Up)
      .method("Click", &TriggerLog::Click)
      .method("BeginDrag", &TriggerLog::BeginDrag)
      .method("Drag", &TriggerLog::Drag)
      .method("EndDrag", &TriggerLog::EndDrag);
}

std::string wired(const std::string& target) {
  auto call = [&](const char* m) {
    return std::string(R"([{"target": ")") + target + R"(", "type": "TriggerLog", "method": ")" + m + "\"}]";
  };
  return R"({"type": "EventTrigger", "pointerDown": )" + call("Down") + R"(, "pointerUp": )" + call("Up") +
         R"(, "pointerClick": )" + call("Click") + R"(, "beginDrag": )" + call("BeginDrag") + R"(, "drag": )" +
         call("Drag") + R"(, "endDrag": )" + call("EndDrag") + "}";
}

// A scroll view with a trigger on it and a button in its list, and a plain
// pad that has nothing but a trigger.
std::string scene() {
  return R"({"name": "T", "objects": [
    {"name": "Log", "components": [{"type": "EventLog"}]},
    {"name": "ListLog", "components": [{"type": "TriggerLog"}]},
    {"name": "PadLog", "components": [{"type": "TriggerLog"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
     "children": [
      {"name": "Scroll", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 500], "anchoredPosition": [-300, 0]}, {"type": "Image"},
        {"type": "ScrollRect", "content": "Canvas/Scroll/Content", "horizontal": false, "inertia": false}, )" +
         wired("ListLog") + R"(],
       "children": [{"name": "Content", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 2000]}],
        "children": [{"name": "Item", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
           "sizeDelta": [300, 100], "anchoredPosition": [0, -20]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}]}]}]}]},
      {"name": "Pad", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 300], "anchoredPosition": [300, 0]}, {"type": "Image"}, )" +
         wired("PadLog") + R"(]}]}]})";
}

class Triggers : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTriggerLog();
    ASSERT_TRUE(ui.load(scene()));
  }
  TriggerLog* log(const char* name) { return ui.find(name)->getComponent<TriggerLog>(); }
  UiWorld ui;
};

TEST_F(Triggers, TouchingAScrollViewRaisesItsTriggerWhileTheListScrolls) {
  auto* content = ui.rect("Canvas/Scroll/Content");
  auto* trigger = ui.find("Canvas/Scroll")->getComponent<EventTrigger>();
  std::vector<PointerEvent> drags;
  trigger->addListener(TriggerType::Drag, [&](const PointerEvent& e) { drags.push_back(e); });
  std::vector<PointerEvent> downs;
  int downId = trigger->addListener(TriggerType::PointerDown, [&](const PointerEvent& e) { downs.push_back(e); });

  // Down on a button in the list: the trigger on the scroll view hears it at once.
  Vec2 p = ui.centre("Canvas/Scroll/Content/Item");
  int f = ui.down(p);
  ui.step();
  EXPECT_EQ(log("ListLog")->calls, (std::vector<std::string>{"down"}));
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].fingerId, f);
  EXPECT_EQ(downs[0].position, p);

  ui.drag(f, p, p + Vec2(0, 300), 6);
  EXPECT_NEAR(content->anchoredPosition.y, 300.f, 0.5f) << "the list still scrolls";
  ui.up(f);
  ui.step();
  EXPECT_EQ(log("ListLog")->folded(), (std::vector<std::string>{"down", "begin", "drag", "up", "end"}))
      << "a scroll is no click";
  EXPECT_EQ(ui.log()->count("click"), 0) << "nor a click of the button";
  ASSERT_FALSE(drags.empty());
  Vec2 moved(0, 0);
  for (auto& e : drags) moved += e.delta;
  EXPECT_NEAR(moved.y, 300.f, 0.01f) << "deltas add up to the drag";
  EXPECT_EQ(drags.back().position, p + Vec2(0, 300));
  EXPECT_EQ(drags.back().pressPosition, p);

  // A tap on the button clicks it and the trigger above it.
  trigger->removeListener(downId);
  log("ListLog")->calls.clear();
  ui.tap(ui.centre("Canvas/Scroll/Content/Item"));
  EXPECT_EQ(ui.log()->count("click"), 1);
  EXPECT_EQ(log("ListLog")->calls, (std::vector<std::string>{"down", "up", "click"}));
  EXPECT_EQ(downs.size(), 1u) << "removed listeners hear nothing";
  EXPECT_TRUE(log("PadLog")->calls.empty()) << "the other trigger heard nothing";
}

TEST_F(Triggers, ATriggerAloneTakesTapsAndDragsAndClicksOnlyWhenLiftedOverIt) {
  Vec2 c = ui.centre("Canvas/Pad");
  ui.tap(c);
  EXPECT_EQ(log("PadLog")->calls, (std::vector<std::string>{"down", "up", "click"}));

  // Dragged about and lifted on the pad: a drag, then a click.
  log("PadLog")->calls.clear();
  int f = ui.down(c);
  ui.step();
  ui.drag(f, c, c + Vec2(60, 0), 3);
  ui.up(f);
  ui.step();
  EXPECT_EQ(log("PadLog")->folded(), (std::vector<std::string>{"down", "begin", "drag", "up", "click", "end"}));

  // Lifted off the pad: no click. A small wobble is no drag.
  log("PadLog")->calls.clear();
  f = ui.down(c);
  ui.step();
  ui.move(f, c + Vec2(3, 0));
  ui.step();
  ui.move(f, c + Vec2(0, 400));
  ui.step();
  ui.up(f);
  ui.step();
  EXPECT_EQ(log("PadLog")->folded(), (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
  log("PadLog")->calls.clear();
  f = ui.down(c);
  ui.step();
  ui.move(f, c + Vec2(3, 0));
  ui.step();
  ui.up(f);
  ui.step();
  EXPECT_EQ(log("PadLog")->calls, (std::vector<std::string>{"down", "up", "click"}));

  // Disabled, it hears nothing.
  log("PadLog")->calls.clear();
  ui.find("Canvas/Pad")->getComponent<EventTrigger>()->setEnabled(false);
  ui.tap(c);
  EXPECT_TRUE(log("PadLog")->calls.empty());
}

}  // namespace
