// The gun rack driven the way the rider drives it: LaunchWeapon every frame
// while the trigger is held, SwitchWeapon from the HUD, ammunition read and
// topped up through GetCurrentWeapon; plus auto-aim and the scene fields.
#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/weapons/WeaponsFixture.h"

namespace weapons_test {
namespace {

struct IntervalCase {
  const char* name;
  float interval;
  double fps;
  friend void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }
};

class FireIntervalTest : public WeaponsTest, public ::testing::WithParamInterface<IntervalCase> {};

// However often the trigger is polled, shots never come closer than the
// interval, and none is more than one frame late.
TEST_P(FireIntervalTest, HeldTriggerFiresAtTheIntervalAndNoFaster) {
  const IntervalCase& c = GetParam();
  dt = 1.0 / c.fps;
  load({}, "", R"(, "unlimitedAmmo": true, "fireInterval": )" + std::to_string(c.interval));
  TriggerFinger* finger = holdTrigger();
  seconds(2.0);
  const auto& t = finger->shotTimes;
  ASSERT_GE(t.size(), 2u);
  double minGap = 1e9, maxGap = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    minGap = std::min(minGap, t[i] - t[i - 1]);
    maxGap = std::max(maxGap, t[i] - t[i - 1]);
  }
  EXPECT_GE(minGap, c.interval - 1e-6);
  EXPECT_LE(maxGap, std::max<double>(c.interval, dt) + dt + 1e-6);
  EXPECT_EQ(gun()->shotsFired(), static_cast<int>(t.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, FireIntervalTest,
                         ::testing::Values(IntervalCase{"TenthAt60", 0.1f, 60}, IntervalCase{"OffGrid40msAt60", 0.04f, 60},
                                           IntervalCase{"QuarterAt30", 0.25f, 30}, IntervalCase{"FasterThanFrames", 0.005f, 60},
                                           IntervalCase{"NoIntervalOncePerCall", 0.f, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeaponsTest, AmmoCountsDownStopsAtZeroAndRefillRestoresIt) {
  load({}, "", R"(, "AmmoMax": 5)");
  Weapon* w = rack->GetCurrentWeapon();
  ASSERT_EQ(w, gun());
  EXPECT_EQ(w->Ammo, 5) << "a gun starts full";
  TriggerFinger* finger = holdTrigger();
  seconds(0.25);
  EXPECT_EQ(w->Ammo, 2);
  seconds(2.0);
  EXPECT_EQ(w->Ammo, 0);
  EXPECT_EQ(w->shotsFired(), 5) << "an empty gun does not fire";
  EXPECT_EQ(finger->shotTimes.size(), 5u);

  rack->Reload();
  EXPECT_EQ(w->Ammo, 5);
  seconds(0.05);
  EXPECT_EQ(w->shotsFired(), 6) << "firing resumes after the refill";
  EXPECT_EQ(w->Ammo, 4);
}

TEST_F(WeaponsTest, AnEmptyGunWithAReloadTimeRefillsItselfThenFiresAgain) {
  load({}, "", R"(, "AmmoMax": 3, "reloadTime": 1.5)");
  holdTrigger();
  while (gun()->Ammo > 0 && Time::time() < 5) step();
  double emptyAt = Time::time();
  while (gun()->shotsFired() == 3 && Time::time() < emptyAt + 5) step();
  EXPECT_NEAR(Time::time() - emptyAt, 1.5, dt + 1e-6);
  EXPECT_EQ(gun()->Ammo, 2) << "refilled to 3, one shot since";
}

// The ammunition pick-up adds a quarter of AmmoMax through GetCurrentWeapon,
// without a cap; the gun then fires from the new count.
TEST_F(WeaponsTest, AmmoWrittenThroughGetCurrentWeaponIsWhatTheGunFiresFrom) {
  load({});
  Weapon* w = rack->GetCurrentWeapon();
  w->Ammo = 5;
  w->Ammo += w->AmmoMax / 4;
  EXPECT_EQ(w->Ammo, 12);
  rack->LaunchWeapon();
  EXPECT_EQ(rack->GetCurrentWeapon()->Ammo, 11);
}

TEST_F(WeaponsTest, SwitchingKeepsEachWeaponsAmmoAndShowsOnlyTheOneInHand) {
  load({});
  ASSERT_EQ(rack->weaponCount(), 3);
  EXPECT_TRUE(gun()->gameObject()->activeSelf());
  EXPECT_FALSE(rocket()->gameObject()->activeSelf());
  EXPECT_FALSE(laser()->gameObject()->activeSelf());

  TriggerFinger* finger = holdTrigger();
  seconds(0.25);  // three rounds
  EXPECT_EQ(gun()->Ammo, 27);
  rack->SwitchWeapon(1);
  EXPECT_EQ(rack->GetCurrentWeapon(), rocket());
  EXPECT_EQ(rocket()->Ammo, 4) << "a gun switched to for the first time is full";
  step();
  finger->held = false;
  EXPECT_EQ(rocket()->Ammo, 3);
  EXPECT_TRUE(rocket()->gameObject()->activeSelf());
  EXPECT_FALSE(gun()->gameObject()->activeSelf());

  rack->SwitchWeapon(0);
  EXPECT_EQ(rack->GetCurrentWeapon()->Ammo, 27);
  rack->SwitchWeapon(1);
  EXPECT_EQ(rack->GetCurrentWeapon()->Ammo, 3);

  // An index the bike has no gun for leaves the gun in hand.
  Log::Capture capture;
  rack->SwitchWeapon(7);
  rack->SwitchWeapon(-1);
  EXPECT_EQ(rack->GetCurrentWeapon(), rocket());
  EXPECT_TRUE(capture.contains(LogLevel::Warning, "no weapon 7"));

  rack->NextWeapon();
  EXPECT_EQ(rack->GetCurrentWeapon(), laser());
  rack->NextWeapon();
  EXPECT_EQ(rack->GetCurrentWeapon(), gun());
  rack->PreviousWeapon();
  EXPECT_EQ(rack->GetCurrentWeapon(), laser());
}

TEST_F(WeaponsTest, RefillAllTopsUpTheGunsPutAway) {
  load({});
  holdTrigger();
  seconds(0.25);
  rack->SwitchWeapon(2);
  seconds(0.1);
  ASSERT_LT(gun()->Ammo, gun()->AmmoMax);
  ASSERT_LT(laser()->Ammo, laser()->AmmoMax);
  rack->RefillAll();
  EXPECT_EQ(gun()->Ammo, 30);
  EXPECT_EQ(laser()->Ammo, 10);
}

// Methods the scene's buttons and the rider call by name.
TEST_F(WeaponsTest, RackMethodsAreReachableByName) {
  load({});
  GameObject* g = GameObject::find("Bike/Rack");
  EXPECT_EQ(g->sendMessage("SwitchWeapon", Arg(2)), 1);
  EXPECT_EQ(rack->GetCurrentWeapon(), laser());
  EXPECT_EQ(g->sendMessage("LaunchWeapon"), 1);
  EXPECT_EQ(laser()->Ammo, 9);
  g->sendMessage("Reload");
  EXPECT_EQ(laser()->Ammo, 10);
  g->sendMessage("SetAutoAim", Arg(true));
  EXPECT_TRUE(rack->autoAim);
}

TEST_F(WeaponsTest, HitMaskTakesLayerNames) {
  load({}, "", R"(, "hitMask": ["Default", "EnemyTrailCollider"])");
  int enemy = Layers::nameToLayer("EnemyTrailCollider");
  ASSERT_GE(enemy, 0);
  EXPECT_EQ(gun()->hitMask.bits, (1u << 0) | (1u << enemy));
}

TEST_F(WeaponsTest, AnUnknownLayerNameFailsTheLoad) {
  Log::Capture capture;
  world = std::make_unique<World>(testing_support::testConfig(temp.path));
  EXPECT_FALSE(world->loadSceneFromString(
      R"({"name": "Bad", "objects": [{"name": "G", "components": [{"type": "HitScanWeapon", "hitMask": ["NoSuchLayer"]}]}]})"));
  EXPECT_TRUE(capture.contains("NoSuchLayer"));
}

// ---- auto-aim and auto-shoot ---------------------------------------------

// Enemies on their own layer; the bike looks down +z.
class AutoAimTest : public WeaponsTest {
 protected:
  // Object layers in scene files are numbers; this is "EnemyTrailCollider" in content/layers.json.
  static constexpr int kEnemyLayer = 11;
  void TearDown() override {
    if (world) {
      EXPECT_EQ(Layers::nameToLayer("EnemyTrailCollider"), kEnemyLayer);
    }
  }
  static std::string enemy(const std::string& name, Vec3 pos, const std::string& tag = "Enemy") {
    auto v = [](Vec3 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]"; };
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": )" + std::to_string(kEnemyLayer) + R"(, "transform": {"position": )" + v(pos) +
           R"(}, "components": [{"type": "HitLog"}, {"type": "SphereCollider", "radius": 0.6}]})";
  }
  static constexpr const char* kAim =
      R"(, "autoAim": true, "aimAngle": 30, "aimRange": 40, "targetMask": ["EnemyTrailCollider"], "targetTag": "Enemy")";
  float gunError(const std::string& target) const {
    Vec3 to = GameObject::find(target)->transform().position() - gun()->transform().position();
    return math::angle(gun()->transform().forward(), to);
  }
};

TEST_F(AutoAimTest, TurnsTowardTheNearestEnemyInTheConeAndBackWhenItLeaves) {
  // Near one 20 degrees to the right, a farther one straight ahead.
  float a = 20 * math::kDeg2Rad;
  load({enemy("Near", Vec3(10 * std::sin(a), 1, 10 * std::cos(a))), enemy("Far", Vec3(0, 1, 30))}, kAim);
  step(30);
  EXPECT_EQ(rack->currentTarget(), GameObject::find("Near"));
  EXPECT_LT(gunError("Near"), 1.f);

  // Out of the cone it stops being a target; the gun turns back to rest and then picks the far one.
  GameObject::find("Near")->transform().setPosition(Vec3(-20, 1, 2));
  step(30);
  EXPECT_EQ(rack->currentTarget(), GameObject::find("Far"));
  EXPECT_LT(gunError("Far"), 1.f);
}

TEST_F(AutoAimTest, IgnoresTargetsOutOfRangeBehindWallsOfOtherTagsAndItsOwnBike) {
  std::string wall = R"({"name": "Wall", "transform": {"position": [0, 1, 10]}, "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]})";
  load({enemy("TooFar", Vec3(3, 1, 60)), enemy("Hidden", Vec3(0, 1, 15)), enemy("Friend", Vec3(-3, 1, 8), "Untagged"), wall}, kAim);
  // The bike itself on the enemy layer must still not be its own target.
  GameObject::find("Bike")->setLayer(kEnemyLayer);
  step(20);
  EXPECT_EQ(rack->currentTarget(), nullptr);
  EXPECT_LT(math::angle(gun()->transform().forward(), Vec3(0, 0, 1)), 0.01f) << "the gun stays at rest";
}

TEST_F(AutoAimTest, AutoShootFiresOnlyOnceLinedUpAndHitsTheTarget) {
  float a = 25 * math::kDeg2Rad;
  load({enemy("Near", Vec3(12 * std::sin(a), 1, 12 * std::cos(a)))}, std::string(kAim) + R"(, "autoShoot": true)",
       R"(, "hitMask": ["Default", "EnemyTrailCollider"])");
  rack->aimTurnSpeed = 60;  // slow enough to watch it line up
  rack->shootAngle = 2;     // close enough that every round hits the 0.6 m sphere
  step(10);
  EXPECT_EQ(gun()->shotsFired(), 0) << "still turning";
  seconds(1.0);
  EXPECT_GT(gun()->shotsFired(), 3);
  rack->autoShoot = false;
  seconds(0.3);  // let the last rounds land
  EXPECT_EQ(static_cast<int>(log("Near")->damage.size()), gun()->shotsFired()) << "every round fired hit";
  EXPECT_EQ(log("Bike")->damage.size(), 0u);
}

TEST_F(AutoAimTest, AutoShootAloneFiresAtWhatIsStraightAhead) {
  load({enemy("Ahead", Vec3(0, 1, 15)), enemy("Aside", Vec3(6, 1, 15))},
       R"(, "autoShoot": true, "aimAngle": 30, "targetMask": ["EnemyTrailCollider"])", R"(, "hitMask": ["EnemyTrailCollider"])");
  seconds(0.5);
  EXPECT_GT(log("Ahead")->damage.size(), 2u);
  EXPECT_EQ(log("Aside")->damage.size(), 0u);
  GameObject::find("Ahead")->setActive(false);
  int shots = gun()->shotsFired();
  seconds(0.5);
  EXPECT_EQ(gun()->shotsFired(), shots) << "the one off to the side is not lined up";
}

}  // namespace
}  // namespace weapons_test
