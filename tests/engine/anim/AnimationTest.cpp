// Clips, the clip player and the animator, stepped in headless worlds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// A component with fields of several kinds and methods that clips call.
struct Dial : Behaviour {
  // The clips in these tests write the five fields below by the names given in registerDial, as in
  // "Dial.level". A float, an int, a bool, a colour and a vector each take a different conversion
  // from the curve's float.
  float level = 0;
  int notches = 0;
  bool lit = false;
  Color tint = Color::white();
  Vec3 offset{0, 0, 0};
  // Keeps the calls in the order they came, so a test can check order, arguments and repeats with
  // one comparison.
  std::vector<std::string> heard;
  void Ping() { heard.push_back("Ping"); }
  // The argument is joined to the name, so an event with "arg": 2 shows up as "Count2" and a wrong
  // argument fails the comparison.
  void Count(int n) { heard.push_back("Count" + std::to_string(n)); }
  void Say(std::string s) { heard.push_back(s); }
};

void registerDial() {
  // The fixture's SetUp calls this before each of its tests, all in one process; the flag keeps
  // Dial from being registered a second time.
  static bool done = false;
  if (done) return;
  done = true;
  registerType<Dial>("Dial")
      .field("level", &Dial::level)
      .field("notches", &Dial::notches)
      .field("lit", &Dial::lit)
      .field("tint", &Dial::tint)
      .field("offset", &Dial::offset)
      .method("Ping", &Dial::Ping)
      .method("Count", &Dial::Count)
      .method("Say", &Dial::Say);
}

// Builds a clip from JSON text. A bad document fails the test with the parser's message but still
// returns null, because ASSERT cannot be used in a function that returns a value. Callers that use
// the result at once rely on the text being valid.
std::shared_ptr<AnimationClip> clipFrom(const std::string& text) {
  std::string err;
  auto clip = AnimationClip::fromJson(Json::parse(text), err);
  EXPECT_TRUE(clip) << err;
  return clip;
}

// ---- curves ----

TEST(AnimationCurveTest, Interpolations) {
  AnimationCurve c;
  c.keys = {{0, 0}, {1, 10}, {2, 0}};
  struct Case {
    AnimationCurve::Interpolation mode;
    float at, expected;
  };
  using I = AnimationCurve::Interpolation;
  c.computeTangents();  // auto: flat at the middle key (neighbours level), 10/s and -10/s at the ends
  // Outside the keys the end values hold: Linear at -1 gives 0, where extending the line would
  // give -10. A constant curve takes a key's value exactly at its time, so 0.9 still gives 0 and 1
  // gives 10. Smooth at 0.5 adds 0.125 * 10 from the first tangent to 0.5 * 10 from the second
  // key, which makes 6.25.
  const Case cases[] = {
      {I::Linear, 0.5f, 5},   {I::Linear, 1.5f, 5},    {I::Linear, -1, 0},  {I::Linear, 3, 0},
      {I::Constant, 0.9f, 0}, {I::Constant, 1.f, 10},  {I::Constant, 1.5f, 10},
      {I::Smooth, 1.f, 10},   {I::Smooth, 0.5f, 6.25f},  // Hermite with tangents 10 and 0
  };
  for (const auto& k : cases) {
    // One curve serves all the cases: the tangents computed above belong to the keys, so changing
    // the mode does not call for computing them again.
    c.interpolation = k.mode;
    EXPECT_NEAR(c.evaluate(k.at), k.expected, 1e-4) << int(k.mode) << " at " << k.at;
  }
  // Given tangents win over automatic ones.
  AnimationCurve flat;
  flat.interpolation = I::Smooth;
  // The false marks the two zero tangents as given, not automatic. With level ends the curve is
  // 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
  flat.keys = {{0, 0, 0, 0, false}, {1, 1, 0, 0, false}};
  EXPECT_NEAR(flat.evaluate(0.5f), 0.5f, 1e-5);
  EXPECT_NEAR(flat.evaluate(0.25f), 0.15625f, 1e-5);  // smoothstep
}

// ---- documents ----

TEST(AnimationClipTest, VectorKeysExpandIntoChannels) {
  auto clip = clipFrom(R"({"wrap": "loop", "curves": [
      {"property": "localScale", "keys": [[0, [1, 2, 3]], [2, [4, 5, 6]]]},
      {"path": "A/B", "property": "Dial.tint", "keys": [[0, [1, 0, 0, 1]], [1, [0, 1, 0, 0.5]]]}],
      "events": [{"time": 1.5, "function": "Ping"}, {"time": 0.5, "function": "Count", "arg": 3}]})");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->wrapMode, WrapMode::Loop);
  // No length is given, so it comes from the latest key: 2 in localScale, beyond the last tint key
  // at 1 and the last event at 1.5.
  EXPECT_FLOAT_EQ(clip->length, 2.f);
  std::vector<std::string> props;
  for (auto& c : clip->curves) props.push_back(c.path + ":" + c.property);
  EXPECT_THAT(props, ElementsAre(":localScale.x", ":localScale.y", ":localScale.z", "A/B:Dial.tint.x",
                                 "A/B:Dial.tint.y", "A/B:Dial.tint.z", "A/B:Dial.tint.w"));
  // Four numbers become x, y, z, w for Dial.tint above, but a property called color gets colour
  // letters, so its fourth channel ends in ".a".
  auto colour = clipFrom(R"({"curves": [{"property": "Image.color", "keys": [[0, [1, 1, 1, 1]]]}]})");
  EXPECT_EQ(colour->curves[3].property, "Image.color.a");
  // Curve 1 is localScale.y, which runs from 2 to 5 over two seconds, so halfway it is 3.5.
  EXPECT_NEAR(clip->curves[1].curve.evaluate(1), 3.5f, 1e-5);
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].function, "Count");  // sorted by time
  EXPECT_EQ(std::get<int>(clip->events[0].arg), 3);
  // Ping came without an "arg". That is kept as an empty variant, which is distinct from a zero or
  // an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[1].arg));

  // A written length wins over the last key, here 5 against 1. The "active" curve asks for no
  // interpolation and still becomes constant, since an on/off value has nothing in between.
  auto explicitLength = clipFrom(R"({"length": 5, "curves": [{"property": "active", "keys": [[0, 1], [1, 0]]}]})");
  EXPECT_FLOAT_EQ(explicitLength->length, 5.f);
  EXPECT_EQ(explicitLength->curves[0].curve.interpolation, AnimationCurve::Interpolation::Constant);
}

TEST(AnimationClipTest, RejectsBadDocuments) {
  struct Case {
    const char* json;
    const char* errorHas;
  };
  // Each text is valid JSON that breaks one rule of the clip format, and the second string is the
  // part of the message that tells where. In the "keys[1]" case a single number is followed by a
  // pair; in the "keys[0]" case the time is negative.
  const Case cases[] = {
      {R"([])", "object"},
      {R"({"wrap": "sometimes"})", "wrap"},
      {R"({"curves": [{"keys": [[0, 1]]}]})", "property"},
      {R"({"curves": [{"property": "localPosition.x"}]})", "keys"},
      {R"({"curves": [{"property": "localPosition.x", "keys": [[0, 1], [1, [2, 3]]]}]})", "keys[1]"},
      {R"({"curves": [{"property": "localPosition.x", "keys": [[-1, 1]]}]})", "keys[0]"},
      {R"({"curves": [{"property": "x", "interpolation": "wiggly", "keys": [[0, 1]]}]})", "interpolation"},
      {R"({"events": [{"time": 1}]})", "events[0]"},
      {R"({"events": [{"time": 1, "function": "F", "arg": [1]}]})", "arg"},
      {R"({"length": "long"})", "length"},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, so a message left by the case before cannot satisfy the check.
    std::string err;
    EXPECT_FALSE(AnimationClip::fromJson(Json::parse(c.json), err)) << c.json;
    EXPECT_NE(err.find(c.errorHas), std::string::npos) << c.json << " -> " << err;
  }
}

TEST(AnimationTimeTest, WrapModes) {
  struct Case {
    WrapMode mode;
    float t, expected;
  };
  // The clip is 2 seconds long. Ping-pong at 2.5 has gone 2 forward and 0.5 back, giving 1.5; at 5
  // a full round of 4 is over, giving 1. Loop at -0.5 counts back from the end to 1.5, while Once
  // and ClampForever stay within 0 and 2.
  const Case cases[] = {
      {WrapMode::Loop, 2.5f, 0.5f},       {WrapMode::Loop, -0.5f, 1.5f},       {WrapMode::PingPong, 2.5f, 1.5f},
      {WrapMode::PingPong, 5.f, 1.f},     {WrapMode::Once, 3.f, 2.f},          {WrapMode::ClampForever, -1.f, 0.f},
      {WrapMode::ClampForever, 9.f, 2.f},
  };
  for (const auto& c : cases) EXPECT_NEAR(wrapClipTime(c.t, 2.f, c.mode), c.expected, 1e-5) << int(c.mode) << " " << c.t;
}

TEST(AnimationTimeTest, EventsAreMetOncePerPass) {
  auto clip = clipFrom(R"({"length": 1, "events": [{"time": 0, "function": "A"}, {"time": 0.5, "function": "B"}]})");
  struct Case {
    const char* name;
    WrapMode mode;
    float from, to;
    bool includeFrom;
    std::vector<std::string> expected;
  };
  // The times are running times, not wrapped ones. A step leaves out its start unless includeFrom
  // is set and takes in its end, so two steps that meet at 0.5 report B once. Looping from 0.4 to
  // 2.6 meets B at 0.5, A at 1, B at 1.5, A at 2 and B at 2.5. Ping-pong meets B at 0.5 and again
  // at 1.5 on the way back.
  const Case cases[] = {
      {"first step", WrapMode::Once, 0, 0.1f, true, {"A"}},
      {"later step", WrapMode::Once, 0.1f, 0.6f, false, {"B"}},
      {"ends are inclusive", WrapMode::Once, 0.2f, 0.5f, false, {"B"}},
      {"not twice", WrapMode::Once, 0.5f, 0.9f, false, {}},
      {"backwards", WrapMode::Once, 1.f, 0.f, false, {"B", "A"}},
      {"loop across passes", WrapMode::Loop, 0.4f, 2.6f, false, {"B", "A", "B", "A", "B"}},
      {"loop backwards", WrapMode::Loop, 1.2f, 0.4f, false, {"A", "B"}},
      {"loop boundary", WrapMode::Loop, 0.9f, 1.1f, false, {"A"}},
      {"loop start skips the last pass's end", WrapMode::Loop, 0.f, 0.2f, true, {"A"}},
      {"pingpong", WrapMode::PingPong, 0.4f, 1.8f, false, {"B", "B"}},
      {"clamp past the end", WrapMode::ClampForever, 0.9f, 5.f, false, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    forEachEventBetween(*clip, c.mode, c.from, c.to, c.includeFrom,
                        [&](const AnimationEventInfo& e) { got.push_back(e.function); });
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

// ---- the clip player in a world ----

class AnimationWorldTest : public ::testing::Test {
 protected:
  // Must stay above world: members are built in this order, and the world's configuration needs
  // the folder's path. The world is also destroyed first, while the folder still exists.
  testing_support::TempDir dir;
  World world{testing_support::testConfig(dir.path)};
  void SetUp() override { registerDial(); }
  // With the default step, ten frames make one second, so in a one-second clip each frame is a
  // tenth of the way.
  void frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
};

TEST_F(AnimationWorldTest, PlayAloneSpeedsAndWrapModes) {
  GameObject* g = GameObject::create("Tracks");
  auto* anim = g->addComponent<Animation>();
  // Keeps the component from starting a clip by itself, so the positions below come from the
  // explicit play calls.
  anim->playAutomatically = false;
  anim->addClip(clipFrom(R"({"wrap": "loop", "curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]})"),
                "Both");
  anim->addClip(clipFrom(R"({"curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 10]]}]})"), "Left");
  Transform& t = g->transform();

  EXPECT_TRUE(anim->play("Both"));
  frames(3);
  EXPECT_NEAR(t.localPosition().x, 3.f, 1e-4);
  EXPECT_TRUE(anim->play("Both"));  // already playing: carries on
  frames(9);
  // 0.3 + 0.9 seconds is 1.2, which loops to 0.2 and gives x = 2. Had the second play restarted
  // the clip, x would be 9.
  EXPECT_NEAR(t.localPosition().x, 2.f, 1e-3);  // looped

  anim->play("Left");
  EXPECT_FALSE(anim->isPlaying("Both"));
  frames(4);
  EXPECT_NEAR(t.localPosition().y, 4.f, 1e-4);
  EXPECT_NEAR(t.localPosition().x, 2.f, 1e-3);  // the stopped clip no longer moves it
  // Twelve frames in all run past the one-second end, so the clip stops and leaves its last value,
  // 10, in place.
  frames(8);
  EXPECT_FALSE(anim->isPlaying());  // once: stopped at its end
  EXPECT_NEAR(t.localPosition().y, 10.f, 1e-4);

  // Negative speed: from the end, backwards.
  anim->state("Left")->speed = -2.f;
  // A clip with negative speed starts at its end: one frame at speed -2 moves 0.2 back from 1, so
  // y is 8. The five frames after it pass the start, where the clip stops at 0.
  anim->play("Left");
  frames(1);
  EXPECT_NEAR(t.localPosition().y, 8.f, 1e-4);
  frames(5);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(t.localPosition().y, 0.f, 1e-4);

  // Speed 0 stands still while playing; a looping clip may run backwards past its start.
  anim->state("Both")->speed = 0;
  // Both was stopped at 0.2 and starts over here, so x goes to 0 and does not stay at 2.
  anim->play("Both");
  frames(3);
  EXPECT_TRUE(anim->isPlaying("Both"));
  EXPECT_NEAR(t.localPosition().x, 0.f, 1e-4);
  // The new speed applies to the clip already playing, with no new play call. Two frames lead to
  // -0.2, which loops to 0.8 and gives 8.
  anim->state("Both")->speed = -1;
  frames(2);
  EXPECT_NEAR(t.localPosition().x, 8.f, 1e-3);

  EXPECT_EQ(anim->state("Nope"), nullptr);
  Log::Capture cap;
  EXPECT_FALSE(anim->play("Nope"));
  EXPECT_TRUE(cap.contains(LogLevel::Warning, "Nope"));
}

TEST_F(AnimationWorldTest, DefaultClipFromSceneFileEventsAndFields) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Gauge", "components": [
      {"type": "Dial"},
      {"type": "Animation", "wrapMode": "loop", "clip": null}],
     "children": [{"name": "Needle", "components": [{"type": "Dial"}]},
                  {"name": "Badge", "active": false}]}]})"));
  GameObject* g = GameObject::find("Gauge");
  auto* anim = g->getComponent<Animation>();
  auto* dial = g->getComponent<Dial>();
  auto* needle = g->transform().find("Needle")->gameObject()->getComponent<Dial>();
  GameObject* badge = g->transform().find("Badge")->gameObject();
  // The clip names no wrap mode, so the component's "loop" from the scene applies. Paths are
  // relative to Gauge, and an empty path means Gauge itself.
  anim->addClip(clipFrom(R"({"length": 1, "curves": [
      {"property": "Dial.level", "keys": [[0, 0], [1, 1]]},
      {"property": "Dial.notches", "keys": [[0, 0], [1, 10]]},
      {"property": "Dial.lit", "keys": [[0, 0], [0.5, 1]], "interpolation": "constant"},
      {"property": "Dial.tint.g", "keys": [[0, 1], [1, 0]]},
      {"path": "Needle", "property": "Dial.offset", "keys": [[0, [0, 0, 0]], [1, [2, 4, 6]]]},
      {"path": "Badge", "property": "active", "keys": [[0, 0], [0.5, 1]]}],
    "events": [{"time": 0, "function": "Ping"}, {"time": 0.5, "function": "Count", "arg": 2},
               {"time": 1, "function": "Say", "arg": "end"}]})"),
               "Sweep");
  ASSERT_TRUE(anim->play("Sweep"));
  // At 0.3 seconds the curves stand at 3/10 of their range: notches 3 of 10, offset.y 1.2 of 4.
  // The constant curves for lit and Badge change only at 0.5.
  frames(3);
  EXPECT_NEAR(dial->level, 0.3f, 1e-4);
  EXPECT_EQ(dial->notches, 3);
  EXPECT_FALSE(dial->lit);
  EXPECT_NEAR(dial->tint.g, 0.7f, 1e-4);
  EXPECT_NEAR(needle->offset.y, 1.2f, 1e-4);
  EXPECT_FALSE(badge->activeSelf());
  frames(3);
  // Badge was inactive in the scene, so its path must also resolve to an inactive child, or the
  // curve could never switch it on.
  EXPECT_TRUE(dial->lit);
  EXPECT_TRUE(badge->activeSelf());
  frames(5);  // 1.1: the component's wrap mode loops the clip
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_NEAR(dial->level, 0.1f, 1e-3);
  // Events reach every component of the object that has the method, once per pass.
  EXPECT_THAT(dial->heard, ElementsAre("Ping", "Count2", "end", "Ping"));
  // Needle has a Dial with the same methods, but events go to the object that holds the Animation
  // and not to its children.
  EXPECT_TRUE(needle->heard.empty());
}

TEST_F(AnimationWorldTest, ScaledAndUnscaledTime) {
  // Both components share this one clip, so the playing time has to be kept per component and not
  // in the clip.
  auto clip = clipFrom(R"({"curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]})");
  GameObject* a = GameObject::create("Scaled");
  GameObject* b = GameObject::create("Unscaled");
  auto* aa = a->addComponent<Animation>();
  auto* ab = b->addComponent<Animation>();
  ab->unscaledTime = true;
  aa->addClip(clip, "Move");
  ab->addClip(clip, "Move");
  aa->play("Move");
  ab->play("Move");
  world.time().timeScale = 0.1f;
  // Five frames are 0.5 seconds unscaled but 0.05 scaled, so x is 5 on one object and 0.5 on the
  // other. At time scale 0 the first stands still while the second goes on to 7.
  frames(5);
  EXPECT_NEAR(a->transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().x, 5.f, 1e-4);
  world.time().timeScale = 0;
  frames(2);
  EXPECT_NEAR(a->transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(b->transform().localPosition().x, 7.f, 1e-4);
}

TEST_F(AnimationWorldTest, MissingTargetsAndReceiversAreReportedOnce) {
  GameObject* g = GameObject::create("Lonely");
  auto* anim = g->addComponent<Animation>();
  // The child Ghost, the Dial component and a receiver for Nobody are all missing. The clip is 0.2
  // seconds long, so ten frames loop it several times and would repeat a warning that was not held
  // back.
  anim->addClip(clipFrom(R"({"wrap": "loop", "length": 0.2, "curves": [
      {"path": "Ghost", "property": "localPosition.x", "keys": [[0, 0], [1, 1]]},
      {"property": "Dial.level", "keys": [[0, 0], [1, 1]]},
      {"property": "localScale.x", "keys": [[0, 1], [0.2, 2]]}],
    "events": [{"time": 0.1, "function": "Nobody"}]})"),
               "Odd");
  Log::Capture cap;
  anim->play("Odd");
  frames(10);
  // An exact count: one warning for each of the three missing things, however many frames and
  // passes have met them.
  EXPECT_EQ(cap.count(LogLevel::Warning), 3u);
  EXPECT_TRUE(cap.contains("Ghost"));
  EXPECT_TRUE(cap.contains("Dial.level"));
  EXPECT_TRUE(cap.contains("Nobody"));
  EXPECT_GT(g->transform().localScale().x, 1.f);  // the good curve still plays
}

// ---- the animator ----

const char* kController = R"({
  "defaultState": "Idle",
  "parameters": {"Show": "trigger", "Fast": "bool", "Speed": {"type": "float", "default": 0.5}, "Mode": "int"},
  "states": [
    {"name": "Idle"},
    {"name": "Pop", "clip": {"curves": [{"property": "localScale.x", "keys": [[0, 0], [0.5, 2]]}],
                             "events": [{"time": 0.5, "function": "Ping"}]}},
    {"name": "Spin", "speed": 2, "loop": true,
     "clip": {"length": 1, "curves": [{"property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]}],
              "events": [{"time": 0.25, "function": "Count", "arg": 1}]}},
    {"name": "Rest"}],
  "transitions": [
    {"from": "Idle", "to": "Pop", "conditions": [{"parameter": "Show", "mode": "if"}]},
    {"from": "Pop", "to": "Spin", "exitTime": 1, "conditions": [{"parameter": "Fast", "mode": "if"}]},
    {"from": "any", "to": "Rest", "conditions": [{"parameter": "Mode", "mode": "equals", "threshold": 3}]},
    {"from": "Rest", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.9}]}]
})";

TEST_F(AnimationWorldTest, AnimatorStatesTriggersAndTransitions) {
  std::string err;
  auto ctrl = AnimatorController::fromJson(Json::parse(kController), err);
  ASSERT_TRUE(ctrl) << err;
  GameObject* g = GameObject::create("Star");
  auto* dial = g->addComponent<Dial>();
  auto* animator = g->addComponent<Animator>();
  // Setting the controller enters the default state and fills in the parameter defaults at once;
  // the two checks below run before any frame.
  animator->setController(ctrl);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 0.5f);

  frames(2);
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->setTrigger("Show");
  frames(1);
  EXPECT_EQ(animator->currentState(), "Pop");
  // The frame that takes the transition also advances the new state: 0.1 of 0.5 seconds gives 2 *
  // 0.2 = 0.4.
  EXPECT_NEAR(g->transform().localScale().x, 0.4f, 1e-4);
  frames(6);  // past the end: holds the last frame; Fast not set, so it stays
  EXPECT_EQ(animator->currentState(), "Pop");
  EXPECT_NEAR(g->transform().localScale().x, 2.f, 1e-4);
  EXPECT_THAT(dial->heard, ElementsAre("Ping"));
  // The trigger was used up.
  animator->setBool("Fast", true);
  frames(1);
  EXPECT_EQ(animator->currentState(), "Spin");
  // Spin loops at speed 2: its event fires once per pass, also across long
  // frames (this one is capped at 1/3 s of game time) and quarter-second ones.
  world.step(1.3);
  frames(4, 0.25);
  // At speed 2 the clip time goes from about 0.2 by 0.67 to 0.87, then by four steps of 0.5 to
  // 2.87. That passes the event at 0.25, 1.25 and 2.25: three calls.
  EXPECT_EQ(std::count(dial->heard.begin(), dial->heard.end(), "Count1"), 3);

  // Spin has no transition of its own; the one from "any" takes it to Rest.
  animator->setInteger("Mode", 3);
  frames(1);
  EXPECT_EQ(animator->currentState(), "Rest");
  frames(2);
  EXPECT_EQ(animator->currentState(), "Rest");  // no transition into itself
  animator->setFloat("Speed", 1);
  // Mode has to leave 3 as well, or the "any" transition would hold again in Idle and lead back to
  // Rest.
  animator->setInteger("Mode", 0);
  frames(1);
  EXPECT_EQ(animator->currentState(), "Idle");

  // Playing a state by name needs no transition, and the second argument is the starting point as
  // a fraction of the clip. It can be read back before a frame has run.
  EXPECT_TRUE(animator->play("Spin", 0.5f));
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5);
  Log::Capture cap;
  EXPECT_FALSE(animator->play("Dance"));
  animator->setTrigger("Jump");
  EXPECT_EQ(cap.count(LogLevel::Warning), 2u);

  // Coming back from inactive starts at the default state.
  g->setActive(false);
  g->setActive(true);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST(AnimatorControllerTest, RejectsBadControllers) {
  struct Case {
    const char* json;
    const char* errorHas;
  };
  // These are checked while loading, so a controller with a wrong name never reaches an Animator.
  // A fault inside a state's clip is reported with the state's place in front, "states[0].clip".
  const Case cases[] = {
      {R"({"states": []})", "states"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "second state"},
      {R"({"defaultState": "B", "states": [{"name": "A"}]})", "defaultState"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z"}]})", "does not exist"},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "P"}]}]})",
       "no parameter"},
      {R"({"parameters": {"P": "colour"}, "states": [{"name": "A"}]})", "parameters.P"},
      {R"({"parameters": {"P": "int"}, "states": [{"name": "A"}],
           "transitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "around"}]}]})", "around"},
      {R"({"states": [{"name": "A", "clip": {"wrap": 3}}]})", "states[0].clip"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(AnimatorController::fromJson(Json::parse(c.json), err)) << c.json;
    EXPECT_NE(err.find(c.errorHas), std::string::npos) << c.json << " -> " << err;
  }
}

// ---- the shipped star animation ----

// The level-complete star only pops: its clip calls nothing on the star, so
// playing it on the level-complete screen leaves no warning behind.
TEST_F(AnimationWorldTest, StarAnimPopsTheStarAndCallsNothing) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Stars", "children": [{"name": "Star1", "children": [
      {"name": "Filled", "active": false, "components": [
        {"type": "Animator", "controller": "Animations/StarAnimator"}]}]}]}]})"));
  // Filled starts inactive, so it is reached by its path from the active parent. Its controller
  // must be loaded already, as the state is looked up before the object is switched on.
  GameObject* filled = GameObject::find("Stars")->transform().find("Star1/Filled")->gameObject();
  auto* animator = filled->getComponent<Animator>();
  ASSERT_TRUE(animator->hasState("StarAnim"));

  // What the star controller does: show the filled image and play its state.
  Log::Capture capture;
  // The order matters: switching an object on puts its animator in the default state, so a play
  // call made earlier would be undone.
  filled->setActive(true);
  ASSERT_TRUE(animator->play("StarAnim"));
  float peak = 0;
  // One second in sixty frames. The largest scale is noted on the way because the pop is over by
  // the end: it must go above 1.3 and settle back at 1.
  for (int i = 0; i < 60; ++i) {
    world.step(1.0 / 60);
    peak = std::max(peak, filled->transform().localScale().x);
  }
  EXPECT_GT(peak, 1.3f);
  EXPECT_NEAR(filled->transform().localScale().x, 1.f, 1e-4);
  EXPECT_NEAR(filled->transform().localEulerAngles().z, 0.f, 0.01f);
  EXPECT_FALSE(capture.contains(LogLevel::Warning, "has no receiver"));
}

}  // namespace
