// Per-world services: made on first use, one per world, gone with the world.
#include <gtest/gtest.h>

#include "engine/World.h"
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
