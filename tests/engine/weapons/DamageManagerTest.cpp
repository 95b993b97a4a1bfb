// The bikes' hit points: what the damage manager tells the riders, hit by
// hand and by real rounds from the player's gun.
#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/weapons/WeaponsFixture.h"

namespace weapons_test {
namespace {

// An AI bike (DamageManager and a HitLog standing in for the rider) with a
// health bar, and the player's bike with the rack.
std::string aiBike(const std::string& name, Vec3 pos, int hp, bool isPlayer = false) {
  auto v = [](Vec3 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]"; };
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + v(pos) + R"(}, "components": [
      {"type": "DamageManager", "HP": )" + std::to_string(hp) + R"(, "isPlayer": )" + (isPlayer ? "true" : "false") +
         R"(, "HealthImage": "Canvas/)" + name + R"( Bar", "deathEffect": ")" + name + R"(/Explosion"},
      {"type": "HitLog"}, {"type": "BoxCollider", "size": [1, 1, 2]}],
    "children": [{"name": "Explosion", "active": false}]})";
}
std::string canvas(const std::vector<std::string>& bars) {
  std::string children;
  for (auto& b : bars)
    children += std::string(children.empty() ? "" : ", ") + R"({"name": ")" + b +
                R"( Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": 3}]})";
  return R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}";
}

class DamageManagerTest : public WeaponsTest {
 protected:
  DamageManager* dm(const std::string& name) const { return GameObject::find(name)->getComponent<DamageManager>(); }
  float bar(const std::string& name) const {
    return GameObject::find("Canvas/" + name + " Bar")->getComponent<ui::Image>()->fillAmount;
  }
  bool exploded(const std::string& name) const { return dm(name)->deathEffect->activeSelf(); }
};

struct HpCase {
  const char* name;
  int hp;
  std::vector<int> hits;
  int hpAfter;
  int fighting;  // "ActivateFighting" messages
  int deaths;    // "OnEnemyDie" messages
  friend void PrintTo(const HpCase& c, std::ostream* os) { *os << c.name; }
};

class DamageContractTest : public DamageManagerTest, public ::testing::WithParamInterface<HpCase> {};

TEST_P(DamageContractTest, HitPointsFightingAndDeath) {
  const HpCase& c = GetParam();
  load({aiBike("AI", Vec3(10, 1, 0), c.hp), canvas({"AI"})});
  for (int d : c.hits) dm("AI")->ApplyDamage(d);
  HitLog* rider = log("AI");
  EXPECT_EQ(dm("AI")->HP, c.hpAfter);
  EXPECT_EQ(rider->fighting, c.fighting);
  EXPECT_EQ(rider->enemyDied, c.deaths);
  EXPECT_EQ(rider->playerDied, 0);
  EXPECT_TRUE(rider->taken.empty());
  EXPECT_EQ(exploded("AI"), c.deaths > 0);
  if (c.fighting > 0) {
    EXPECT_FLOAT_EQ(bar("AI"), std::max(0, c.hpAfter) / 100.f) << "the bar shows HP / 100, empty below 0";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageContractTest,
    ::testing::Values(HpCase{"Wounded", 100, {25, 25}, 50, 2, 0},
                      HpCase{"KilledOnTheFourthHit", 100, {25, 25, 25, 25}, 0, 4, 1},
                      // Once below zero, hits are ignored.
                      HpCase{"DeadBelowZeroIgnoresHits", 100, {60, 60, 60, 60}, -20, 2, 1},
                      // At exactly zero (a revived rider keeps it) the next hit kills again.
                      HpCase{"AtZeroTheNextHitKillsAgain", 0, {10}, -10, 1, 1},
                      HpCase{"AlreadyBelowZero", -5, {10, 10}, -5, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DamageManagerTest, ThePlayersBikeHandsEveryHitToItsRider) {
  load({aiBike("Player", Vec3(10, 1, 0), 100, true), canvas({"Player"})});
  for (int i = 0; i < 5; ++i) dm("Player")->ApplyDamage(25);
  HitLog* rider = log("Player");
  EXPECT_EQ(rider->taken, (std::vector<int>{25, 25, 25, 25, 25}));
  EXPECT_EQ(dm("Player")->HP, 100) << "the rider keeps the player's health";
  EXPECT_EQ(rider->fighting, 0);
  EXPECT_EQ(rider->playerDied, 0) << "the rider decides when it dies";
  EXPECT_FALSE(exploded("Player"));
}

// Real rounds: the gun's "ApplyDamage" reaches the AI bike's damage manager
// (and the HitLog beside it) on the bike's root.
TEST_F(DamageManagerTest, RoundsFromThePlayersGunKillAnAIBike) {
  load({aiBike("AI", Vec3(0, 1, 20), 100), canvas({"AI"})}, "", R"(, "damage": 25)");
  for (int i = 0; i < 6; ++i) {
    rack->LaunchWeapon();
    seconds(0.2);
  }
  HitLog* rider = log("AI");
  EXPECT_EQ(rider->damage.size(), 6u);
  // 75, 50, 25, 0 (dies); at exactly 0 the fifth kills again (-25); the sixth is ignored.
  EXPECT_EQ(rider->fighting, 5);
  EXPECT_EQ(rider->enemyDied, 2);
  EXPECT_EQ(dm("AI")->HP, -25);
  EXPECT_EQ(dm("AI")->hitsTaken(), 6);
  EXPECT_TRUE(exploded("AI"));
  EXPECT_FLOAT_EQ(bar("AI"), 0.f);
  EXPECT_TRUE(log("Bike")->damage.empty());
}

}  // namespace
}  // namespace weapons_test
