// Scene and prefab files: references, prefabs with overrides, events, and
// the errors a broken file must give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "Recorder.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace core_test;
using testing_support::testConfig;

namespace {

// The tests load scenes from JSON text or files into a `World` and inspect the objects that come
// out. `Loader::SetUp` registers `Recorder` and `Holder` under the names the JSON uses and writes
// a small prefab to a temporary content folder, which the test worlds then read. `Holder` offers
// fields of many kinds plus an event, while `Recorder` logs its callbacks to one shared list.
// `take()` returns and empties that list, so a test calls it just before the step it wants to
// measure. Failed loads are checked for their message and for what they leave behind.
struct Holder : Behaviour {
  Ref<GameObject> target;
  Ref<Recorder> recorder;
  std::vector<Ref<GameObject>> many;
  // The defaults differ from the values the scenes set, so a field that the loader skipped shows
  // up as a failed check.
  int count = 3;
  float speed = 1.5f;
  bool flag = false;
  std::string text = "hi";
  Vec3 offset{0, 0, 0};
  Color tint;
  // Filled from a JSON list of calls, each with a target, a method and perhaps an argument; code
  // can add listeners of its own.
  SceneEvent onFire;
  void Fire() { onFire.invoke(); }
  // The value goes to the entries marked `dynamic`; the others keep the argument from the file. It
  // is not registered, so only code can call it.
  void FireWith(float v) { onFire.invoke(v); }
};

// Gives each test a fresh content folder and the component types known by name. The tests build
// their own `World`, since some need two.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRecorder();
    // A name listed here is what a file may use; a key that is not listed is reported as an
    // unknown field.
    registerType<Holder>("Holder")
        .field("target", &Holder::target)
        .field("recorder", &Holder::recorder)
        .field("many", &Holder::many)
        .field("count", &Holder::count)
        .field("speed", &Holder::speed)
        .field("flag", &Holder::flag)
        .field("text", &Holder::text)
        .field("offset", &Holder::offset)
        .field("tint", &Holder::tint)
        .field("onFire", &Holder::onFire)
        .method("Fire", &Holder::Fire);
    // The log is static and outlives a test, so entries left by an earlier one are dropped here.
    take();
    // An output stream does not create folders, so this must come before the prefab is written.
    std::filesystem::create_directories(content.path / "resources/Prefabs");
    // `Core` is a path relative to the prefab's root, which lets each copy find its own child
    // whatever the copy is called.
    std::ofstream(content.path / "resources/Prefabs/Stone.json") << R"({"name": "Stone", "tag": "sand",
      "components": [{"type": "Holder", "target": "Core", "count": 7}],
      "children": [{"name": "Core", "components": [{"type": "Recorder", "label": "core"}]}]})";
    std::ofstream(content.path / "build.json") << R"({"scenes": []})";
  }
  // As a member of the fixture it outlives the worlds, which are locals of the test bodies, so the
  // folder is there for as long as they may read it.
  testing_support::TempDir content;
};

TEST_F(Loader, ReadsFieldsAndResolvesReferencesByPathIdAndForward) {
  World world(testConfig({}, content.path));
  // `H` comes first but refers to `Later/Deep` and `#rec`, which are defined after it, so
  // references can only be settled once all the objects exist.
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "H", "layer": 8, "components": [{"type": "Holder", "target": "Later/Deep", "recorder": "#rec",
      "many": ["Later", "#rec", null], "count": 4, "speed": 2, "flag": true, "text": "yo", "offset": [1, 2, 3],
      "tint": "#FF000080"}]},
    {"name": "Later", "transform": {"position": [1, 0, 0], "rotation": [0, 90, 0], "scale": 2},
     "children": [{"name": "Deep", "id": "rec", "components": [{"type": "Recorder", "label": "deep"}]}]}]})"));
  auto* h = GameObject::find("H")->getComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->gameObject()->layer(), 8);
  EXPECT_EQ(h->target.get(), GameObject::find("Later/Deep"));
  ASSERT_TRUE(h->recorder);
  EXPECT_EQ(h->recorder->label, "deep");
  // A null entry keeps its place as an empty reference; dropping it would shift the ones after it.
  ASSERT_EQ(h->many.size(), 3u);
  EXPECT_EQ(h->many[0].get(), GameObject::find("Later"));
  EXPECT_EQ(h->many[1].get(), GameObject::find("Later/Deep"));
  EXPECT_FALSE(h->many[2]);
  EXPECT_EQ(h->count, 4);
  EXPECT_FLOAT_EQ(h->speed, 2.f);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->text, "yo");
  EXPECT_EQ(h->offset, Vec3(1, 2, 3));
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(h->tint.a, 128 / 255.f, 1e-6);
  EXPECT_NEAR(GameObject::find("Later")->transform().localEulerAngles().y, 90.f, 1e-4);
  // A single number for the scale applies to all three axes.
  EXPECT_EQ(GameObject::find("Later")->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(Loader, PrefabsInstantiateWithOverridesAndKeepTheirOwnReferences) {
  World world(testConfig({}, content.path));
  // Override keys are paths inside the prefab: the empty one is its root, `Core` its child. Only
  // `Stone A` has overrides.
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"prefab": "Prefabs/Stone", "name": "Stone A", "transform": {"position": [5, 0, 0]},
     "overrides": {"": {"components": {"Holder": {"count": 9}}}, "Core": {"active": false}}},
    {"prefab": "Prefabs/Stone", "name": "Stone B"}]})"));
  GameObject* a = GameObject::find("Stone A");
  GameObject* b = GameObject::find("Stone B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag(), "sand");
  EXPECT_EQ(a->getComponent<Holder>()->count, 9);
  // Still the prefab's own 7: the 9 set on `Stone A` must not leak into the data both copies are
  // made from.
  EXPECT_EQ(b->getComponent<Holder>()->count, 7);
  EXPECT_EQ(a->transform().position(), Vec3(5, 0, 0));
  EXPECT_FALSE(a->transform().find("Core")->gameObject()->activeSelf());
  // Each copy points at its own child.
  EXPECT_EQ(b->getComponent<Holder>()->target.get(), b->transform().find("Core")->gameObject());
  EXPECT_EQ(a->getComponent<Holder>()->target.get(), a->transform().find("Core")->gameObject());

  auto prefab = Resources::load<Prefab>("Prefabs/Stone");
  ASSERT_TRUE(prefab);
  GameObject* c = prefab->instantiate(Vec3(0, 3, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->transform().position(), Vec3(0, 3, 0));
  // Here a live object is copied, not a prefab. A plain copy of the reference would still point at
  // the `Core` of `c`, so it has to be redirected to the child of the copy.
  GameObject* copy = instantiate(c);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getComponent<Holder>()->target.get(), copy->transform().find("Core")->gameObject());
  EXPECT_EQ(copy->getComponent<Holder>()->count, 7);
}

TEST_F(Loader, SceneEventsCallTheWiredMethodsWithTheirArguments) {
  World world(testConfig({}, content.path));
  // The second entry leaves out `type`, so the component has to be found through the method name
  // alone.
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Button", "components": [{"type": "Holder", "onFire": [
      {"target": "Panel", "type": "Recorder", "method": "Say", "arg": "hello"},
      {"target": "Panel", "method": "Count", "arg": 3},
      {"target": "Panel", "type": "Recorder", "method": "Count", "dynamic": true},
      {"target": "Panel", "type": "Recorder", "method": "Ping"}]}]},
    {"name": "Panel", "components": [{"type": "Recorder", "label": "P"}]}]})"));
  // Drops what loading the scene logged, so that only the wired calls are compared.
  take();
  auto* h = GameObject::find("Button")->getComponent<Holder>();
  int extra = 0;
  h->onFire.addListener([&] { ++extra; });
  // The entries run in file order. Fixed arguments ignore the 5, giving `hello` and 3; the dynamic
  // entry converts the float 5 to the int that `Count` takes; `Ping` takes nothing.
  h->FireWith(5.f);
  EXPECT_THAT(take(), ::testing::ElementsAre("P.Say:hello", "P.Count:3", "P.Count:5", "P.Ping"));
  // A listener added from code runs as well, and may ignore the value.
  EXPECT_EQ(extra, 1);
}

// Without a relay component of the game's own, a wired call can show or hide
// an object and switch a behaviour on or off.
TEST_F(Loader, SceneEventsShowObjectsAndSwitchBehaviours) {
  World world(testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [
    {"name": "Zone", "components": [{"type": "Holder", "onFire": [
      {"target": "Hint", "type": "GameObject", "method": "SetActive", "arg": true},
      {"target": "Arrow", "type": "GameObject", "method": "SetActive", "dynamic": true},
      {"target": "Panel", "type": "Recorder", "method": "SetEnabled", "arg": false}]}]},
    {"name": "Hint", "active": false},
    {"name": "Arrow"},
    {"name": "Panel", "components": [{"type": "Recorder", "label": "P"}]}]})"));
  // One step lets the first callbacks, such as `Start`, happen before the log is emptied;
  // otherwise they would mix with the `OnDisable` expected below.
  world.step(0.01);
  take();
  auto* h = GameObject::find("Zone")->getComponent<Holder>();
  // False reaches only `Arrow`, the dynamic entry. `Hint` gets its fixed true and `Panel` its
  // fixed false.
  h->onFire.invoke(false);
  GameObject* hint = nullptr;
  // `GameObject::find` passes over inactive objects, so the full list is searched: if the call had
  // failed, `Hint` would still be found and the check on `activeSelf` would say what went wrong.
  for (GameObject* g : GameObject::allObjects())
    if (g->name() == "Hint") hint = g;
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_EQ(GameObject::find("Arrow"), nullptr) << "the dynamic value (false) hid it";
  EXPECT_FALSE(GameObject::find("Panel")->getComponent<Recorder>()->enabled());
  EXPECT_THAT(take(), ::testing::ElementsAre("P.OnDisable"));
  world.step(0.01);
  EXPECT_THAT(only(take(), {"P."}), ::testing::IsEmpty()) << "a switched-off behaviour gets no updates";
}

struct LateBase : Behaviour {
  int power = 1;
};
// Inherits `power`, which is registered only for the base, so a file can set it here only through
// the link between the two types.
struct EarlyDerived : LateBase {
  int extra = 0;
};

// Modules register in whatever order the build lists them: a type may name
// its base before the base itself is registered.
TEST_F(Loader, ABaseRegisteredLaterStillLendsItsFields) {
  // At this point `LateBase` is unknown to the registry, so the link has to be kept and followed
  // later, when fields are looked up.
  registerType<EarlyDerived>("EarlyDerived").base<LateBase>().field("extra", &EarlyDerived::extra);
  registerType<LateBase>("LateBase").field("power", &LateBase::power);
  World world(testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "A", "components": [{"type": "EarlyDerived", "power": 5, "extra": 2}]}]})"));
  auto* d = GameObject::find("A")->getComponent<EarlyDerived>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->power, 5);
  EXPECT_EQ(d->extra, 2);
  // The late link must serve type checks too, not only fields.
  EXPECT_TRUE(Registry::instance().find("EarlyDerived")->isA(Registry::instance().find("LateBase")));
}

// One broken scene and the fragments its error must contain. The fragments are searched for
// separately, so the wording between them may change freely.
struct BadCase {
  const char* json;
  std::vector<std::string> mustSay;
};

TEST_F(Loader, BrokenFilesFailWithTheFileObjectAndField) {
  // The fragments show how exact the report has to be: a misspelt field on a child gives the
  // object path `A/B` as well as `Holder.sped`. Values are not bent to fit: 1.5 for an integer
  // field is an error, not 1, and layer 40 is outside 0..31.
  const BadCase cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {"bad.json", "A", "unknown component type 'Nope'"}},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holder", "sped": 1}]}]}]})",
       {"bad.json", "A/B", "Holder.sped", "unknown field"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": "three"}]}]})", {"A", "Holder.count", "integer"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}]})", {"Holder.count", "integer"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "offset": [1, 2]}]}]})", {"Holder.offset", "3"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": "Ghost"}]}]})",
       {"A", "Holder.target", "no object at path 'Ghost'"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "recorder": "A"}]}]})", {"Holder.recorder", "has no Recorder"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "onFire": [{"target": "A", "type": "Holder", "method": "Nope"}]}]}]})",
       {"Holder.onFire", "no callable method 'Nope'"}},
      {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "onFire": [{"target": "A", "type": "GameObject", "method": "Destroy"}]}]}]})",
       {"Holder.onFire", "GameObject calls are \"SetActive\" only"}},
      {R"({"objects": [{"name": "A", "colour": 1}]})", {"A", "unknown key 'colour'"}},
      {R"({"objects": [{"name": "A", "layer": 40}]})", {"layer", "0..31"}},
      {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", {"B", "id 'x' is used twice"}},
      {R"({"objects": [{"prefab": "Prefabs/Missing"}]})", {"prefab 'Prefabs/Missing' not found"}},
      {R"({"objects": [{"prefab": "Prefabs/Stone", "overrides": {"Nope": {"active": false}}}]})", {"no object 'Nope'"}},
      {R"({"objects": [{"name": "A",, }]})", {"bad.json", "malformed JSON"}},
  };
  // One world serves all the cases, so whatever a failed load left behind would also disturb the
  // next one.
  World world(testConfig({}, content.path));
  for (const BadCase& c : cases) {
    // A new capture for each case keeps the count of errors to that case. It still receives
    // messages while the log is quiet.
    Log::Capture cap;
    Log::setQuiet(true);
    bool ok = world.loadSceneFromString(c.json, "bad.json");
    Log::setQuiet(false);
    EXPECT_FALSE(ok) << c.json;
    // Asserted, not just expected, because the failure text below reads the last captured entry
    // and needs at least one.
    ASSERT_EQ(cap.count(LogLevel::Error), 1u) << c.json;
    for (auto& s : c.mustSay) EXPECT_TRUE(cap.contains(s)) << c.json << "\n  got: " << cap.entries().back().message << "\n  missing: " << s;
    EXPECT_TRUE(GameObject::allObjects().empty()) << "a failed load leaves nothing behind: " << c.json;
  }
}

TEST_F(Loader, AFailedLoadKeepsThePreviousScene) {
  World world(testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "Old", "components": [{"type": "Recorder", "label": "old"}]}]})", "Old"));
  // Empties the log after the good load, so anything found at the end comes from the failed one.
  take();
  Log::setQuiet(true);
  EXPECT_FALSE(world.loadSceneFromString(R"({"objects": [{"name": "New", "components": [{"type": "Nope"}]}]})", "New"));
  Log::setQuiet(false);
  EXPECT_NE(GameObject::find("Old"), nullptr);
  // The name must stay in step with the objects: a failed load changes neither.
  EXPECT_EQ(world.activeScene().name(), "Old");
  EXPECT_TRUE(take().empty()) << "no callbacks for the discarded objects";
}

// Every way of loading builds into the world it is asked of, even while
// another world is the current one.
TEST_F(Loader, EveryLoadBuildsIntoItsOwnWorld) {
  // Lies outside `resources`, as it is loaded by its file path and not by a resource name.
  std::ofstream(content.path / "Fixture.json") << R"({"objects": [{"name": "FromFile"}]})";
  World first(testConfig({}, content.path));
  World second(testConfig({}, content.path));  // the current world from here on
  ASSERT_TRUE(first.loadSceneFile(content.path / "Fixture.json"));
  ASSERT_TRUE(first.loadSceneFromString(R"({"objects": [{"name": "FromText"}]})", "Text"));
  // Reads the objects of the given world directly; `GameObject::find` takes no world and so could
  // not tell the two apart.
  auto names = [](World& w) {
    std::vector<std::string> out;
    for (auto& o : w.objects()) out.push_back(o->name());
    return out;
  };
  // `FromFile` is gone because the second load into `first` replaced the scene of the first load.
  EXPECT_THAT(names(first), ::testing::ElementsAre("FromText"));
  EXPECT_TRUE(names(second).empty()) << "nothing of the first world's scenes lands in the second";
  EXPECT_EQ(first.activeScene().name(), "Text");
}

// Objects that the old scene's OnDestroy makes while it unloads go with it;
// only what was kept across loads stays.
struct MakesOnDestroy : Behaviour {
  // Runs while the old scene is being taken down, so the new object appears after the unloading
  // has begun and is easily missed by it.
  void OnDestroy() override { GameObject::create("Straggler"); }
};
TEST_F(Loader, ASceneChangeLeavesOnlyTheKeptObjectsAndTheNewScene) {
  registerType<MakesOnDestroy>("MakesOnDestroy");
  World world(testConfig({}, content.path));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "Old", "components": [{"type": "MakesOnDestroy"}]}, {"name": "Kept"}]})", "A"));
  // Has to come before the next load, which removes whatever is not marked as kept.
  dontDestroyOnLoad(GameObject::find("Kept"));
  ASSERT_TRUE(world.loadSceneFromString(R"({"objects": [{"name": "New"}]})", "B"));
  std::vector<std::string> names;
  for (auto& o : world.objects()) names.push_back(o->name());
  // `Old` and the `Straggler` it made are both gone. The order is left open, since only the set of
  // survivors matters here.
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("Kept", "New"));
}

}  // namespace
