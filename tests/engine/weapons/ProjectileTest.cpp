// Rounds in flight, stepped frame by frame: no tunnelling through thin
// walls at any speed, damage to the root of what was hit exactly once, the
// owner never hit, splash inside its radius only, and a pool that does not
// grow however long the trigger is held.
#include <algorithm>
#include <set>

#include "engine/weapons/WeaponsFixture.h"

namespace weapons_test {
namespace {

struct SpeedCase {
  const char* name;
  float speed;  // metres per second
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }
};

class TunnellingTest : public WeaponsTest, public ::testing::WithParamInterface<SpeedCase> {};

// Five plates 5 cm thick, half a metre apart, from z = 10. At the top speed a
// round covers 60 m in one physics step: the whole wall and far beyond.
TEST_P(TunnellingTest, ARoundStopsAtTheFirstThinPlateAndHurtsItsRootOnce) {
  std::vector<std::string> plates;
  for (int i = 0; i < 5; ++i) plates.push_back(targetJson("Plate" + std::to_string(i), Vec3(0, 1, 10 + 0.5f * i), Vec3(4, 4, 0.05f)));
  load(plates, "", R"(, "lifetime": 3, "speed": )" + std::to_string(GetParam().speed));
  rack->LaunchWeapon();
  ASSERT_EQ(gun()->activeCount(), 1);
  seconds(1.0);
  EXPECT_EQ(log("Plate0")->damage, std::vector<int>{10});
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(log("Plate" + std::to_string(i))->damage.empty()) << "plate " << i;
  EXPECT_EQ(gun()->activeCount(), 0) << "the round went back to the pool";
  // It stopped on the plate's near face.
  Projectile* round = gun()->pool().front().get();
  EXPECT_NEAR(round->transform().position().z, 10 - 0.025f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TunnellingTest,
                         ::testing::Values(SpeedCase{"Slow", 20}, SpeedCase{"Fast", 400}, SpeedCase{"ThreeKmPerSecond", 3000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, ARoundFromAMovingBikeStillLeavesThroughItsOwnBodyAndHitsAhead) {
  load({targetJson("Wall", Vec3(0, 1, 30), Vec3(6, 6, 0.1f))}, "", R"(, "inheritOwnerVelocity": true)");
  GameObject* bike = GameObject::find("Bike");
  TriggerFinger* finger = holdTrigger();
  // Drive the kinematic bike forward at 30 m/s while firing.
  for (int i = 0; i < 30; ++i) {
    auto* body = bike->getComponent<Rigidbody>();
    body->movePosition(bike->transform().position() + Vec3(0, 0, 30 * float(dt)));
    step();
  }
  finger->held = false;
  seconds(0.5);
  EXPECT_GT(log("Wall")->damage.size(), 3u);
  EXPECT_EQ(static_cast<int>(log("Wall")->damage.size()), gun()->shotsFired());
  EXPECT_TRUE(log("Bike")->damage.empty());
}

TEST_F(WeaponsTest, RoundsPassTriggersAndLayersOutsideTheMask) {
  std::string zone = R"({"name": "Zone", "transform": {"position": [0, 1, 5]}, "components": [{"type": "HitLog"},
      {"type": "BoxCollider", "size": [4, 4, 1], "isTrigger": true}]})";
  std::string ghost = targetJson("Ghost", Vec3(0, 1, 8), Vec3(4, 4, 0.1f));
  load({zone, ghost, targetJson("Wall", Vec3(0, 1, 12), Vec3(4, 4, 0.1f))}, "", R"(, "hitMask": ["Default"])");
  GameObject::find("Ghost")->transform().find("Body")->gameObject()->setLayer(Layers::nameToLayer("EnemyTrailCollider"));
  step();
  rack->LaunchWeapon();
  seconds(0.5);
  EXPECT_TRUE(log("Zone")->damage.empty());
  EXPECT_TRUE(log("Ghost")->damage.empty());
  EXPECT_EQ(log("Wall")->damage.size(), 1u);
}

TEST_F(WeaponsTest, AnUnspentRoundReturnsAfterItsLifetime) {
  load({}, "", R"(, "speed": 10, "lifetime": 0.5)");
  rack->LaunchWeapon();
  seconds(0.3);
  EXPECT_EQ(gun()->activeCount(), 1);
  Vec3 p = gun()->pool().front()->transform().position();
  EXPECT_NEAR(p.z, 3.0f, 0.5f) << "it flies at its speed";
  seconds(0.4);
  EXPECT_EQ(gun()->activeCount(), 0);
}

TEST_F(WeaponsTest, ThePoolIsReusedAndDoesNotGrowUnderAHeldTrigger) {
  load({targetJson("Wall", Vec3(0, 1, 50), Vec3(10, 10, 0.1f))}, "", R"(, "unlimitedAmmo": true, "speed": 150, "lifetime": 0.5)");
  holdTrigger();
  seconds(1.0);
  int size = gun()->poolCount();
  std::set<uint64_t> ids;
  for (auto& p : gun()->pool()) ids.insert(p->gameObject()->instanceId());
  size_t objects = GameObject::allObjects().size();
  seconds(20.0);
  EXPECT_GE(gun()->shotsFired(), 200);
  EXPECT_EQ(gun()->poolCount(), size);
  EXPECT_LE(size, 7) << "lifetime 0.5 s at 0.1 s between shots needs about six rounds";
  std::set<uint64_t> after;
  for (auto& p : gun()->pool()) after.insert(p->gameObject()->instanceId());
  EXPECT_EQ(after, ids) << "the same objects, reused";
  EXPECT_EQ(GameObject::allObjects().size(), objects);
  EXPECT_EQ(static_cast<int>(log("Wall")->damage.size()) + gun()->activeCount(), gun()->shotsFired());
}

TEST_F(WeaponsTest, AFullPoolReusesTheOldestRoundInFlight) {
  load({}, "", R"(, "unlimitedAmmo": true, "speed": 10, "lifetime": 5, "fireInterval": 0.1, "maxProjectiles": 3)");
  holdTrigger();
  seconds(1.0);
  EXPECT_EQ(gun()->poolCount(), 3);
  EXPECT_EQ(gun()->activeCount(), 3);
  // The three in the air are the three newest.
  std::set<uint64_t> serials;
  for (auto& p : gun()->pool()) serials.insert(p->serial());
  uint64_t newest = *serials.rbegin();
  EXPECT_EQ(*serials.begin(), newest - 2);
  EXPECT_EQ(static_cast<int>(newest), gun()->shotsFired());
}

TEST_F(WeaponsTest, TheOwnerIsNeverHitNeitherByRoundsNorByItsOwnSplashOrLaser) {
  // A wall right in front of the muzzle: the rocket's 5 m splash covers the bike.
  load({targetJson("Wall", Vec3(0, 1, 2), Vec3(6, 6, 0.2f))});
  rack->LaunchWeapon();
  rack->SwitchWeapon(1);
  rack->LaunchWeapon();
  rack->SwitchWeapon(2);
  rack->LaunchWeapon();
  EXPECT_EQ(log("Wall")->damage, std::vector<int>{5}) << "the laser hits at once";
  seconds(0.5);
  std::vector<int> got = log("Wall")->damage;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int>{5, 10, 40})) << "then the round and the rocket";
  EXPECT_TRUE(log("Bike")->damage.empty());
}

// Rocket blast of radius 5 at a wall 20 m ahead (impact at z = 19.9), with
// targets beside the rocket's path whose boxes lie wholly inside the sphere
// (2.8, 3.1 and 4.9 m at their farthest) or wholly outside it (5.4 m and more
// at their nearest).
TEST_F(WeaponsTest, SplashHurtsEveryRootInsideTheRadiusOnceAndNothingOutside) {
  std::string twoParts = R"({"name": "TwoParts", "transform": {"position": [0, 1, 17]}, "components": [{"type": "HitLog"}], "children": [
      {"name": "A", "transform": {"position": [1, 0, 0]}, "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]},
      {"name": "B", "transform": {"position": [-1, 0, 0]}, "components": [{"type": "BoxCollider", "size": [0.4, 0.4, 0.4]}]}]})";
  load({targetJson("Wall", Vec3(0, 1, 20), Vec3(2, 2, 0.2f)), targetJson("Close", Vec3(2, 1, 18), Vec3(0.4f, 0.4f, 0.4f)),
        targetJson("NearEdge", Vec3(3, 1, 16.5f), Vec3(0.4f, 0.4f, 0.4f)), twoParts,
        targetJson("JustOut", Vec3(3.5f, 1, 15.3f), Vec3(0.4f, 0.4f, 0.4f)), targetJson("Far", Vec3(9, 1, 20), Vec3(1, 1, 1)),
        targetJson("Behind", Vec3(0, 1, 26), Vec3(1, 1, 1))});
  rack->SwitchWeapon(1);
  rack->LaunchWeapon();
  seconds(1.0);
  EXPECT_EQ(log("Wall")->damage, std::vector<int>{40}) << "the direct hit counts once, not again for the blast";
  EXPECT_EQ(log("Close")->damage, std::vector<int>{40});
  EXPECT_EQ(log("NearEdge")->damage, std::vector<int>{40});
  EXPECT_EQ(log("TwoParts")->damage, std::vector<int>{40}) << "two colliders, one root, one hit";
  EXPECT_TRUE(log("JustOut")->damage.empty());
  EXPECT_TRUE(log("Far")->damage.empty());
  EXPECT_TRUE(log("Behind")->damage.empty());
  EXPECT_EQ(rocket()->Ammo, 3);
}

TEST_F(WeaponsTest, TheLaserHitsAtOnceWithinItsRangeAndNotBeyond) {
  load({targetJson("Near", Vec3(-3, 1, 20), Vec3(1, 1, 1)), targetJson("Beyond", Vec3(3, 1, 60), Vec3(1, 1, 1))});
  rack->SwitchWeapon(2);
  Transform& t = laser()->transform();
  t.setRotation(math::lookRotation(Vec3(-3, 0, 20)));
  rack->LaunchWeapon();
  EXPECT_EQ(log("Near")->damage, std::vector<int>{5}) << "in the same frame";
  EXPECT_TRUE(laser()->lastHit);
  t.setRotation(math::lookRotation(Vec3(3, 0, 60)));
  seconds(0.3);
  rack->LaunchWeapon();
  EXPECT_FALSE(laser()->lastHit);
  EXPECT_TRUE(log("Beyond")->damage.empty());
  EXPECT_NEAR(glm::length(laser()->lastEnd - t.position()), 50.f, 1e-3f);
}

}  // namespace
}  // namespace weapons_test
