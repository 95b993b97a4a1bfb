// Per-world services: made on first use, one per world, gone with the world.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/WorldInstance.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::testConfig;

namespace {

struct Counter {
  static inline int alive = 0;
  int value = 0;
  Counter() { ++alive; }
  ~Counter() { --alive; }
};

struct NeedsWorld {
  World* world;
  explicit NeedsWorld(World& w) : world(&w) {}
};

struct ReadsService : Behaviour {
  int seen = -1;
  void Start() override { seen = world().service<Counter>().value; }
};

}  // namespace

TEST(WorldServices, MadeOnFirstUseSharedWithinAWorldAndFreedWithIt) {
  {
    World world(testConfig());
    EXPECT_EQ(world.findService<Counter>(), nullptr);
    world.service<Counter>().value = 7;
    EXPECT_EQ(Counter::alive, 1);
    EXPECT_EQ(world.service<Counter>().value, 7);
    EXPECT_EQ(world.service<NeedsWorld>().world, &world);

    // A second world has its own, untouched by the first.
    {
      World other(testConfig());
      EXPECT_EQ(other.service<Counter>().value, 0);
      EXPECT_EQ(Counter::alive, 2);
    }
    EXPECT_EQ(Counter::alive, 1);

    // Components reach the services of the world they live in.
    GameObject* go = GameObject::create("Reader");
    auto* reader = go->addComponent<ReadsService>();
    world.step(1.0 / 60);
    EXPECT_EQ(reader->seen, 7);
  }
  EXPECT_EQ(Counter::alive, 0);
}

namespace {
struct Unique : Behaviour {
  static inline WorldInstance<Unique> instance;
  void Awake() override {
    if (!instance) instance = this;
  }
};
}  // namespace

// A type's `instance` lives in its world: two worlds side by side each see
// their own, a component reaches its own world even while another is the
// current one, and a new world starts with none (no reset by hand).
TEST(WorldServices, EachWorldHasItsOwnInstanceAndComponentsReachTheirOwnWorld) {
  World first(testConfig());
  Unique* a = GameObject::create("A")->addComponent<Unique>();
  EXPECT_EQ(Unique::instance.get(), a);
  {
    World second(testConfig());  // now the current world
    EXPECT_EQ(Unique::instance.get(), nullptr);
    EXPECT_EQ(&a->world(), &first) << "a component's world is the one it lives in, not the current one";
    EXPECT_EQ(Unique::instance.get(first), a);
    Unique* b = GameObject::create("B")->addComponent<Unique>();
    EXPECT_EQ(Unique::instance.get(), b);
    EXPECT_EQ(&b->world(), &second);
  }
  EXPECT_EQ(Unique::instance.get(), a);
  destroy(a->gameObject());
  first.step(1.0 / 60);
  EXPECT_FALSE(Unique::instance) << "a freed instance reads as none";
}
