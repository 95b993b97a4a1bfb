// The order of component callbacks, activation, destroys and scene loads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "Recorder.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace core_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::testConfig;

namespace {

// Writes an entry before and after it activates `other`. Whatever lands between the two ran inside
// the `setActive` call, which is how the test tells immediate waking from deferred waking.
struct ActivatesOther : Behaviour {
  Ref<GameObject> other;
  void Awake() override {
    events().push_back("Activator.Awake");
    if (other) other->setActive(true);
    events().push_back("Activator.AwakeDone");
  }
};

// Calls the base first, so the Awake entry is recorded before the object switches itself off.
struct DeactivatesSelfInAwake : Recorder {
  void Awake() override {
    Recorder::Awake();
    gameObject()->setActive(false);
  }
};

// The same for Start: by then the component is already enabled, so switching off also brings an
// OnDisable.
struct DeactivatesSelfInStart : Recorder {
  void Start() override {
    Recorder::Start();
    gameObject()->setActive(false);
  }
};

// Asks for the destroy in the middle of a frame, after recording its own Update. The reference
// turns false once the victim is gone, so later frames do not ask again.
struct DestroysOther : Recorder {
  Ref<GameObject> victim;
  void Update() override {
    Recorder::Update();
    if (victim) destroy(victim.get());
  }
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scene text names components and fields by string, so every type has to be registered before
    // a test loads a scene.
    registerRecorder();
    registerType<ActivatesOther>("ActivatesOther").field("other", &ActivatesOther::other);
    registerType<DeactivatesSelfInAwake>("DeactivatesSelfInAwake").field("label", &Recorder::label);
    registerType<DeactivatesSelfInStart>("DeactivatesSelfInStart").field("label", &Recorder::label);
    registerType<DestroysOther>("DestroysOther").field("label", &Recorder::label).field("victim", &DestroysOther::victim);
    // The event list is shared by all tests in the program. Taking it here drops anything an
    // earlier test left behind.
    take();
  }
  World world{testConfig({}, {})};
};

TEST_F(Lifecycle, SceneWakesParentsBeforeChildrenAndStartsBeforeFirstUpdate) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "P", "components": [{"type": "Recorder", "label": "P"}],
     "children": [{"name": "C", "components": [{"type": "Recorder", "label": "C"}]}]}]})"));
  // Each object finishes both Awake and OnEnable before its child begins, instead of all objects
  // waking first and being enabled afterwards.
  EXPECT_THAT(take(), ElementsAre("P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"));
  // A step of 0.02 s is exactly one fixed step. The phases run one after another across all
  // objects: every Start comes before the first FixedUpdate, and every Update before the first
  // LateUpdate.
  world.step(0.02);
  EXPECT_THAT(take(), ElementsAre("P.Start", "C.Start", "P.FixedUpdate", "C.FixedUpdate", "P.Update", "C.Update", "P.LateUpdate",
                                  "C.LateUpdate"));
  world.step(0.01);  // no fixed step due yet
  EXPECT_THAT(take(), ElementsAre("P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"));
}

TEST_F(Lifecycle, ActivatingAnotherObjectDuringAwakeWakesItAtOnce) {
  // B is inactive and comes after A in the text, yet A's reference to it must already be filled in
  // when A wakes.
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "A", "components": [{"type": "ActivatesOther", "other": "B"}]},
    {"name": "B", "active": false, "components": [{"type": "Recorder", "label": "B"}]}]})"));
  EXPECT_THAT(take(), ElementsAre("Activator.Awake", "B.Awake", "B.OnEnable", "Activator.AwakeDone"));
}

TEST_F(Lifecycle, DeactivationDuringAwakeSkipsEnableAndStartUntilReactivated) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "X", "components": [{"type": "DeactivatesSelfInAwake", "label": "X"}]}]})"));
  world.step(0.02);
  // There is no OnDisable either: the component was never enabled, so there is nothing to undo.
  EXPECT_THAT(take(), ElementsAre("X.Awake"));
  GameObject* x = GameObject::allObjects().front();
  x->setActive(true);
  world.step(0.02);
  // "X.Awake" is in the filter although it is not expected, so a second Awake on reactivation
  // would fail the test.
  EXPECT_THAT(only(take(), {"X.Awake", "OnEnable", "Start", "X.Update"}), ElementsAre("X.OnEnable", "X.Start", "X.Update"));
}

TEST_F(Lifecycle, DeactivationDuringStartStopsUpdates) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "X", "components": [{"type": "DeactivatesSelfInStart", "label": "X"}]}]})"));
  take();
  world.step(0.02);
  world.step(0.02);
  // The object switches off during Start, and even the remaining phases of that same frame skip
  // it.
  EXPECT_THAT(take(), ElementsAre("X.Start", "X.OnDisable"));
}

TEST_F(Lifecycle, DestroyDuringUpdateTakesEffectAtTheEndOfTheFrame) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Killer", "components": [{"type": "DestroysOther", "label": "K", "victim": "Victim"}]},
    {"name": "Victim", "components": [{"type": "Recorder", "label": "V"}]}]})"));
  // Holds a reference and not a plain pointer, so the test can ask after the frame whether the
  // object is gone without touching freed memory.
  Ref<GameObject> victim = GameObject::find("Victim");
  ASSERT_TRUE(victim);
  take();
  world.step(0.01);
  // The victim still runs this frame; it is gone when the frame ends.
  EXPECT_THAT(take(), ElementsAre("K.Start", "V.Start", "K.Update", "V.Update", "K.LateUpdate", "V.LateUpdate", "V.OnDisable",
                                  "V.OnDestroy"));
  EXPECT_FALSE(victim);
  world.step(0.01);
  // The filter matches part of a name, so "Update" also keeps FixedUpdate and LateUpdate. Two
  // steps of 0.01 s add up to one fixed step, which is why FixedUpdate shows up only now.
  EXPECT_THAT(only(take(), {"Update"}), ElementsAre("K.FixedUpdate", "K.Update", "K.LateUpdate"));
}

TEST_F(Lifecycle, DisabledBehaviourWakesButNeitherEnablesNorStartsUntilEnabled) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "X", "components": [{"type": "Recorder", "label": "X", "enabled": false}]}]})"));
  world.step(0.01);
  EXPECT_THAT(take(), ElementsAre("X.Awake"));
  auto* r = GameObject::find("X")->getComponent<Recorder>();
  r->setEnabled(true);
  // Enabling calls OnEnable at once, before any step, but Start waits for the next frame.
  EXPECT_THAT(take(), ElementsAre("X.OnEnable"));
  // The world has now run 0.015 s in all, still short of the first fixed step at 0.02 s, so no
  // FixedUpdate is expected.
  world.step(0.005);
  EXPECT_THAT(take(), ElementsAre("X.Start", "X.Update", "X.LateUpdate"));
  r->setEnabled(false);
  // This step takes the total to 0.025 s, so a fixed step is due, but a disabled component gets
  // neither that nor an Update.
  world.step(0.01);
  EXPECT_THAT(take(), ElementsAre("X.OnDisable"));
}

TEST_F(Lifecycle, ComponentsAddedAtRunTimeWakeAtOnceAndStartNextPhase) {
  GameObject* g = GameObject::create("G");
  auto* r = g->addComponent<Recorder>();
  EXPECT_THAT(take(), ElementsAre("R.Awake", "R.OnEnable"));
  // Awake and OnEnable ran inside `addComponent`, before this assignment, so the "R" in the
  // entries above is the recorder's default label.
  r->label = "R";
  world.step(0.01);
  EXPECT_THAT(take(), ElementsAre("R.Start", "R.Update", "R.LateUpdate"));
  GameObject* hidden = GameObject::create("H");
  // The object must be off before the component is added, because adding one to an active object
  // wakes it straight away.
  hidden->setActive(false);
  hidden->addComponent<Recorder>();
  EXPECT_THAT(take(), IsEmpty());
  destroy(hidden);
  world.step(0.01);
  // Never active: no OnDestroy either.
  EXPECT_THAT(only(take(), {"OnDestroy"}), IsEmpty());
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivationDoesNotWakeTwice) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "P", "children": [{"name": "C", "components": [{"type": "Recorder", "label": "C"}]}]}]})"));
  world.step(0.01);
  take();
  GameObject* p = GameObject::find("P");
  GameObject* c = GameObject::find("P/C");
  p->setActive(false);
  // The child's own switch is untouched; it counts as inactive only because its parent is off.
  // That is what lets it come back by itself when the parent does.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  EXPECT_EQ(GameObject::find("C"), nullptr);
  p->setActive(true);
  world.step(0.005);
  // Neither Awake nor Start appears again: both run once in the life of a component, while
  // OnEnable follows every return.
  EXPECT_THAT(take(), ElementsAre("C.OnDisable", "C.OnEnable", "C.Update", "C.LateUpdate"));
}

TEST_F(Lifecycle, FindsComponentsInChildrenAndParentsWithOrWithoutInactiveOnes) {
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Root", "tag": "Boss", "children": [
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]},
      {"name": "On", "children": [{"name": "Leaf", "components": [{"type": "Recorder", "label": "leaf"}]}]}]}]})"));
  GameObject* root = GameObject::find("Root");
  // "Off" is the first child, so the default search has to pass over it to reach the leaf, and the
  // search that includes inactive objects must stop at it.
  EXPECT_EQ(root->getComponentInChildren<Recorder>()->label, "leaf");
  EXPECT_EQ(root->getComponentInChildren<Recorder>(true)->label, "off");
  EXPECT_EQ(root->getComponentsInChildren<Recorder>(true).size(), 2u);
  GameObject* leaf = GameObject::find("Root/On/Leaf");
  ASSERT_NE(leaf, nullptr);
  // The search upwards begins with the object itself, so the leaf finds its own recorder.
  EXPECT_EQ(leaf->getComponentInParent<Recorder>()->label, "leaf");
  EXPECT_EQ(GameObject::findWithTag("Boss"), root);
  EXPECT_EQ(GameObject::find("Root/Off"), nullptr);
  EXPECT_EQ(GameObject::findObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(GameObject::findObjectsOfType<Recorder>(true).size(), 2u);
}

// findObjectsOfType follows components as they come, go, switch on and off,
// and finds derived types and interfaces, in the order of the world's objects.
struct Scored {
  virtual ~Scored() = default;
  virtual int points() const = 0;
};
struct Flag : Behaviour, Scored {
  int points() const override { return 1; }
};
struct GoldFlag : Flag {
  int points() const override { return 5; }
};
// Neither a `Flag` nor `Scored`, so it must stay out of those queries even though it sits between
// A and B in the world.
struct Prop : Component {};

TEST_F(Lifecycle, FindObjectsOfTypeFollowsComponentsAsTheyChange) {
  auto names = [](const auto& found) {
    std::vector<std::string> out;
    // `Scored` has no relation to `Component`, so getting from one to the other is a cast across
    // the object, which only `dynamic_cast` can do. It works because both bases are polymorphic.
    for (auto* c : found) out.push_back(dynamic_cast<const Component*>(c)->gameObject()->name());
    return out;
  };
  GameObject* a = GameObject::create("A");
  Flag* fa = a->addComponent<Flag>();
  GameObject::create("P")->addComponent<Prop>();
  GameObject* b = GameObject::create("B");
  b->addComponent<GoldFlag>();
  GameObject* c = GameObject::create("C");
  Flag* fc = c->addComponent<Flag>();
  EXPECT_THAT(names(GameObject::findObjectsOfType<Flag>()), ElementsAre("A", "B", "C")) << "derived types too, in object order";
  EXPECT_THAT(names(GameObject::findObjectsOfType<GoldFlag>()), ElementsAre("B"));
  EXPECT_THAT(names(GameObject::findObjectsOfType<Scored>()), ElementsAre("A", "B", "C")) << "an interface finds its implementers";
  EXPECT_THAT(names(GameObject::findObjectsOfType<Prop>()), ElementsAre("P"));

  // Two different ways to drop out of the default query: A's component is disabled, while C's
  // whole object is inactive.
  fa->setEnabled(false);
  c->setActive(false);
  EXPECT_THAT(names(GameObject::findObjectsOfType<Flag>()), ElementsAre("B"));
  EXPECT_THAT(names(GameObject::findObjectsOfType<Flag>(true)), ElementsAre("A", "B", "C"));
  fa->setEnabled(true);
  c->setActive(true);
  destroy(fc);
  destroy(b);
  // Both destroys are pending until this step ends. Afterwards B is gone as an object, while C
  // remains but has lost its `Flag`, so just A is left.
  world.step(1.0 / 60);
  EXPECT_THAT(names(GameObject::findObjectsOfType<Flag>(true)), ElementsAre("A"));
  // A type first seen after the first query is found too.
  GameObject* d = GameObject::create("D");
  d->addComponent<GoldFlag>();
  EXPECT_THAT(names(GameObject::findObjectsOfType<Scored>()), ElementsAre("A", "D"));
  EXPECT_EQ(GameObject::findObjectOfType<GoldFlag>()->gameObject(), d);
  d->addComponent<Flag>();
  // The query returns components, not objects: A has one and D has two, its `GoldFlag` and its
  // `Flag`.
  EXPECT_EQ(GameObject::findObjectsOfType<Flag>().size(), 3u) << "two on one object";
}

TEST_F(Lifecycle, SendMessageReachesEveryComponentWithTheMethodAndConvertsItsArgument) {
  GameObject* g = GameObject::create("G");
  g->addComponent<Recorder>()->label = "A";
  g->addComponent<Recorder>()->label = "B";
  take();
  EXPECT_EQ(g->sendMessage("Ping"), 2);
  // The float 2.9 reaches a method that takes a whole number and is cut to 2, not rounded to 3.
  // The return value counts the components that had the method.
  EXPECT_EQ(g->sendMessage("Count", 2.9f), 2);
  EXPECT_EQ(g->sendMessage("NoSuchMethod"), 0);
  EXPECT_THAT(take(), ElementsAre("A.Ping", "B.Ping", "A.Count:2", "B.Count:2"));
}

}  // namespace

// Scene loads with objects kept across them need a content folder with a build list.
class SceneLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRecorder();
    take();
    auto dir = content.path;
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary, so the file is closed by the end of the statement and complete
    // before a world reads it. The order in this list gives the build indices: One is 0, Two is 1.
    std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/One.json", "scenes/Two.json"]})";
    std::ofstream(dir / "scenes/One.json") << R"({"objects": [
      {"name": "Keeper", "components": [{"type": "Recorder", "label": "K"}]},
      {"name": "Local", "components": [{"type": "Recorder", "label": "L1"}]}]})";
    std::ofstream(dir / "scenes/Two.json") << R"({"objects": [{"name": "Local2", "components": [{"type": "Recorder", "label": "L2"}]}]})";
  }
  testing_support::TempDir content;
};

TEST_F(SceneLoads, KeptObjectsSurviveAndTheRestIsDestroyedAtTheEndOfTheFrame) {
  World world(testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneNow("One"));
  EXPECT_EQ(world.activeScene().name(), "One");
  EXPECT_EQ(world.activeScene().buildIndex(), 0);
  dontDestroyOnLoad(GameObject::find("Keeper"));
  world.step(0.01);
  take();
  // The call only accepts the request; the switch happens at the end of the next step, so the
  // running frame keeps its scene.
  EXPECT_TRUE(SceneManager::loadScene(1));
  EXPECT_EQ(world.activeScene().name(), "One");  // not before the frame ends
  world.step(0.01);
  EXPECT_EQ(world.activeScene().name(), "Two");
  EXPECT_EQ(world.activeScene().buildIndex(), 1);
  // The old scene's objects are destroyed before the new scene wakes, and no OnDestroy comes from
  // K, which was kept.
  EXPECT_THAT(only(take(), {"OnDestroy", "L2.Awake"}), ElementsAre("L1.OnDestroy", "L2.Awake"));
  EXPECT_NE(GameObject::find("Keeper"), nullptr);
  EXPECT_EQ(GameObject::find("Local"), nullptr);
  world.step(0.01);
  EXPECT_THAT(only(take(), {".Update"}), ElementsAre("K.Update", "L2.Update"));
  EXPECT_FALSE(SceneManager::loadScene("Nope"));
  // The build list has two scenes, so 1 is the last valid index. An unknown name or index is
  // refused at the call and not later in the frame.
  EXPECT_FALSE(SceneManager::loadScene(7));
}

TEST_F(SceneLoads, BackgroundLoadWaitsForActivation) {
  World world(testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneNow(0));
  auto op = SceneManager::loadSceneAsync("Two");
  // Set before the first step, so the load cannot switch scenes before the test has looked at the
  // waiting state.
  op->allowSceneActivation = false;
  testing_support::stepUntil(world, [&] { return op->progress() >= 0.9f; }, 30.0, 0.01);
  // Progress stops at 0.9 while activation is held back: the scene is loaded but not yet in place,
  // so the operation is not done and the old scene stays active.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(world.activeScene().name(), "One");
  op->allowSceneActivation = true;
  // A single step is enough to activate, because the loading itself was finished before.
  world.step(0.01);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(world.activeScene().name(), "Two");
}
