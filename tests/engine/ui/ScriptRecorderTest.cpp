// A recorded session replays as it was played: holds, drags on a spring
// slider, a tap on a button and keys land on the same frames and widgets.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/InputScript.h"
#include "engine/ui/ScriptRecorder.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace engine::ui;
using ui_test::UiWorld;

namespace {

const char* kHud = R"({"name": "Hud", "objects": [
  {"name": "Log", "components": [{"type": "EventLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}],
   "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 100], "anchoredPosition": [0, 300]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Log", "type": "EventLog", "method": "Clicked"}]}]},
    {"name": "Accelerator", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 200],
       "anchoredPosition": [-200, 200]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Boom", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 60], "anchoredPosition": [0, -300]}, {"type": "Image"},
      {"type": "Slider", "minValue": -1, "maxValue": 1, "value": 0}]}
  ]}]})";

// The hold is async, so the steps after it run while its 40 frames are still passing. The key
// press and the 20-frame drag therefore overlap it, giving the recorder two fingers and a key to
// keep apart.
const char* kSession = R"([
  {"wait": 5},
  {"hold": "Canvas/Accelerator", "at": [0.3, 0.7], "frames": 40, "async": true},
  {"wait": 10},
  {"keyDown": "W"},
  {"drag": "Canvas/Boom", "at": [0.5, 0.5], "by": [150, 0], "frames": 20},
  {"keyUp": "W"},
  {"tap": "Canvas/Play"},
  {"wait": 12}
])";

// What the player did, frame by frame, as the widgets and keys saw it.
struct Trace {
  // One entry for each step: accelerator pressed, boom value in hundredths, W held, clicks so far.
  // "1 25 1 0" means pressed, boom at 0.25, W down and no click yet.
  std::vector<std::string> frames;
  // Call this after a step, so that it sees the state the frame ended with. Rounding the slider to
  // hundredths keeps tiny float differences from counting as a mismatch.
  void take(UiWorld& ui) {
    auto* accel = ui.find("Canvas/Accelerator")->getComponent<Button>();
    auto* boom = ui.find("Canvas/Boom")->getComponent<Slider>();
    auto* log = ui.find("Log")->getComponent<ui_test::EventLog>();
    frames.push_back(std::to_string(accel->isPressed()) + " " + std::to_string(std::lround(boom->value() * 100)) + " " +
                     std::to_string(Input::getKey("W")) + " " + std::to_string(log->count("click")));
  }
};

// Each call builds a fresh world, so a replay starts from the same state as the session. Passing
// null for recorded plays the script without recording it.
Trace play(const std::string& script, std::string* recorded) {
  UiWorld ui;
  EXPECT_TRUE(ui.load(kHud));
  auto* recorder = ui.world->system<ScriptRecorder>();
  // Recording starts before the script is loaded, so the waiting frames at the beginning are part
  // of it and the replay keeps its timing.
  if (recorded) recorder->start(testing::TempDir() + "/recorded.json");
  auto* player = ui.world->system<ScriptPlayer>();
  EXPECT_TRUE(player->load(script, "session"));
  Trace t;
  // The limit of 400 frames ends the loop even if the script gets stuck.
  for (int i = 0; i < 400 && player->running(); ++i) {
    ui.step();
    t.take(ui);
  }
  EXPECT_EQ(player->failures(), 0);
  // The text is copied out while the world that owns the recorder still exists.
  if (recorded) *recorded = recorder->script();
  return t;
}

TEST(ScriptRecorder, ARecordedSessionReplaysFrameForFrame) {
  std::string recorded;
  Trace played = play(kSession, &recorded);
  ASSERT_FALSE(recorded.empty());
  // These searches expect JSON without spaces around the colon. They show that gestures were
  // recorded against widget paths and not just as raw pixels.
  EXPECT_NE(recorded.find("\"hold\":\"Canvas/Accelerator\""), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("\"drag\":\"Canvas/Boom\""), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("\"keyDown\":\"W\""), std::string::npos) << recorded;
  Trace replayed = play(recorded, nullptr);
  // The recording ends where the session ended; compare the frames both ran.
  size_t n = std::min(played.frames.size(), replayed.frames.size());
  // The waits and the drag in the session alone make 5 + 10 + 20 + 12 = 47 frames, so a shorter
  // comparison would mean that one run broke off early.
  ASSERT_GE(n, 48u);
  // The first difference stops the test, since later frames would most likely differ as a result
  // of it.
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(played.frames[i], replayed.frames[i]) << "frame " << i << "\n" << recorded;
  // The last character of a trace line is the final digit of the click count.
  EXPECT_EQ(played.frames.back().back(), '1');  // the tap clicked
}

}  // namespace
