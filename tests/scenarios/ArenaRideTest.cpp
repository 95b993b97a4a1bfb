// The player's bike ridden on the keyboard in the real arena, headless: the
// match is started the way a player starts it (gift popup, objective), then
// the keys are held. Twenty seeds put the bike at the start path's points,
// facing whatever lies ahead of each: open floor, blocks, the cross walls,
// the boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "GameTypes.h"
#include "arena/BikeControl.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena/TrovikScoreManager.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/vehicle/CarController.h"
#include "engine/weapons/WeaponController.h"
#include "support/ScenePaths.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

// How far `eye` is from a light-trail ribbon: each stretch between two
// recorded points (and on to the bike) is a sheet `width` wide across its up
// direction.
float ribbonClearance(const TrailRenderer& trail, const Vec3& eye) {
  std::vector<TrailRenderer::Point> pts(trail.points().begin(), trail.points().end());
  pts.push_back({trail.transform().position(), trail.transform().up(), 0});
  float best = 1e9f;
  float half = std::max(trail.startWidth, trail.endWidth) * 0.5f;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 a = pts[i].position, b = pts[i + 1].position;
    Vec3 up = glm::normalize(pts[i].up + pts[i + 1].up);
    Vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float s = len2 > 1e-8f ? std::clamp(glm::dot(eye - a, ab) / len2, 0.f, 1.f) : 0.f;
    Vec3 on = a + ab * s;
    float t = std::clamp(glm::dot(eye - on, up), -half, half);
    best = std::min(best, glm::length(eye - (on + up * t)));
  }
  return best;
}

// How far `eye` lies outside the bike and its rider: a box round the body
// from the floor to above the rider's head, in the bike's frame.
float bikeClearance(const Transform& bike, const Vec3& eye) {
  Vec3 local = bike.inverseTransformPoint(eye);
  Vec3 lo(-0.6f, -0.1f, -1.6f), hi(0.6f, 2.1f, 1.6f);
  Vec3 out = glm::max(lo - local, glm::max(local - hi, Vec3(0)));
  return glm::length(out);
}

struct Ride {
  float distance = 0;        // metres ridden (path length on the floor plane)
  float topSpeed = 0;        // m/s
  float timeToTop = -1;      // s from the key to 95 % of the bike's top speed; -1 never
  float firstWallTurn = -1;  // s from the key to the first wall or block that turned it
  float maxHeight = 0;       // metres above the floor, once it has landed
  float drift = -1;          // metres off the start line after 25 m, when no wall came first
  float longestStall = 0;    // s spent below 3 m/s in one go, after the first 2 s
  float cameraToBike = 1e9f;   // closest the camera came to the bike and rider
  float cameraToTrail = 1e9f;  // closest the camera came to any light trail
  bool cameraInWall = false;
  float topSpeedOfCar = 0;
  int putBack = 0;
  bool leftFloor = false;
};

class ArenaRide : public ::testing::Test {
 protected:
  void SetUp() override { registerGameTypes(); }
  void TearDown() override { world.reset(); }

  // Loads the arena with `seed` and starts the match as a player does.
  TrovikPlayerScript* startMatch(uint64_t seed, const std::function<void()>& beforeLoad = {}) {
    world.reset();
    world = std::make_unique<World>(testing_support::testConfig(data.path));
    if (beforeLoad) beforeLoad();
    Random::setSeed(seed);
    EXPECT_TRUE(world->loadSceneNow("Arena"));
    play(R"([{"waitFor": "GlobalGiftManager/Gift Canvas/Close", "timeout": 20},
             {"tap": "GlobalGiftManager/Gift Canvas/Close"},
             {"waitFor": "Messages/EdgeMessageCenter/ok", "timeout": 5}, {"wait": 30},
             {"tap": "Messages/EdgeMessageCenter/ok"}, {"wait": 5}])");
    auto* gm = TrovikGameManager::instance();
    EXPECT_TRUE(gm && gm->matchRunning());
    auto* sm = PlayerSpawnManager::instance();
    return sm ? sm->player.get() : nullptr;
  }
  void play(const std::string& script) { testing_support::playScript(*world, script); }

  Ride ride(uint64_t seed, double seconds) {
    Ride r;
    TrovikPlayerScript* p = startMatch(seed);
    if (!p) {
      ADD_FAILURE() << "no bike";
      return r;
    }
    auto* bike = p->getComponent<BikeControl>();
    auto* rb = p->getComponent<Rigidbody>();
    r.topSpeedOfCar = p->getComponent<CarController>()->maxSpeed / 3.6f;
    Vec3 lo, hi;
    EXPECT_TRUE(TrovikArenaManager::instance()->floorBounds(lo, hi));
    auto* cam = PlayerSpawnManager::instance()->bikeCamera.get();
    play(R"([{"keyDown": "W"}])");
    Vec3 start = p->transform().position();
    Vec3 heading = p->transform().forward();
    heading = glm::normalize(Vec3(heading.x, 0, heading.z));
    Vec3 last = start;
    bool landed = false;
    float stall = 0;
    for (int i = 0; i < int(seconds * 60); ++i) {
      world->step(1.0 / 60.0);
      float t = float(i + 1) / 60.f;
      Vec3 pos = p->transform().position();
      Vec3 d = pos - last;
      r.distance += glm::length(Vec3(d.x, 0, d.z));
      last = pos;
      float v = glm::length(rb->velocity());
      r.topSpeed = std::max(r.topSpeed, v);
      if (r.timeToTop < 0 && v >= 0.95f * r.topSpeedOfCar) r.timeToTop = t;
      if (r.firstWallTurn < 0 && bike->wallTurnSteps() > 0) r.firstWallTurn = t;
      landed = landed || bike->isGrounded();
      if (landed) r.maxHeight = std::max(r.maxHeight, pos.y - hi.y);
      if (std::getenv("RIDE_TRACE") && i % 6 == 0)
        std::printf("  t=%.2f pos=(%.1f %.2f %.1f) v=%.1f fwd=(%.2f %.2f %.2f) gnd=%d turns=%d\n", t, pos.x, pos.y, pos.z, v,
                    p->transform().forward().x, p->transform().forward().y, p->transform().forward().z, int(bike->isGrounded()),
                    bike->wallTurnSteps());
      Vec3 along = pos - start;
      along.y = 0;
      if (r.drift < 0 && r.firstWallTurn < 0 && glm::dot(along, heading) >= 25.f)
        r.drift = glm::length(along - heading * glm::dot(along, heading));
      stall = (t > 2 && v < 3) ? stall + 1.f / 60.f : 0.f;
      r.longestStall = std::max(r.longestStall, stall);
      if (pos.x < lo.x || pos.x > hi.x || pos.z < lo.z || pos.z > hi.z || pos.y < hi.y - 1) r.leftFloor = true;
      if (cam) {
        Vec3 eye = cam->transform().position();
        r.cameraToBike = std::min(r.cameraToBike, bikeClearance(p->transform(), eye));
        for (auto* trail : GameObject::findObjectsOfType<TrailRenderer>()) {
          float c = ribbonClearance(*trail, eye);
          if (c < 0.2f && std::getenv("RIDE_DEBUG"))
            std::printf("t=%.2f trail of %s clearance %.2f eye (%.1f %.1f %.1f) bike (%.1f %.1f %.1f) pts %d head (%.1f %.1f %.1f)\n", t,
                        trail->transform().root()->gameObject()->name().c_str(), c, eye.x, eye.y, eye.z, pos.x, pos.y, pos.z,
                        trail->positionCount(), trail->transform().position().x, trail->transform().position().y,
                        trail->transform().position().z);
          r.cameraToTrail = std::min(r.cameraToTrail, c);
        }
        for (Collider* c : Physics::overlapSphere(eye, 0.1f, Layers::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
          if (!c->attachedRigidbody()) {
            if (std::getenv("RIDE_TRACE") && !r.cameraInWall)
              std::printf("camera in %s at t=%.2f eye (%.2f %.2f %.2f) bike (%.1f %.1f %.1f) lift %.0f shown %.2f\n",
                          c->gameObject()->name().c_str(), t, eye.x, eye.y, eye.z, pos.x, pos.y, pos.z, cam->lift(), cam->shownDistance());
            r.cameraInWall = true;
          }
      }
    }
    r.putBack = bike->timesPutBack();
    play(R"([{"keyUp": "W"}])");
    return r;
  }

  testing_support::TempDir data;
  std::unique_ptr<World> world;
};

}  // namespace

// Throttle alone for ten seconds from each of twenty seeds: on open floor the
// bike rides straight and is at top speed within a few seconds; walls and
// blocks turn it aside without stopping it; it stays on the floor; and the
// chase camera stays out of the bike, out of every trail and out of walls.
TEST_F(ArenaRide, AHeldThrottleRidesStraightFastAndPastEveryWallOverTwentySeeds) {
  std::printf("seed  dist_m  top_m/s  top_hud  t_top_s  wall_s  max_h_m  drift_m  stall_s  cam_bike  cam_trail\n");
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    if (std::getenv("RIDE_SEED") && std::to_string(seed) != std::getenv("RIDE_SEED")) continue;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Ride r = ride(seed, 10);
    std::printf("%4d %7.1f %8.1f %8.0f %8.2f %7.2f %8.2f %8.2f %8.2f %9.2f %10.2f\n", int(seed), r.distance, r.topSpeed,
                r.topSpeed * 2.7f, r.timeToTop, r.firstWallTurn, r.maxHeight, r.drift, r.longestStall, r.cameraToBike,
                r.cameraToTrail);
    EXPECT_GE(r.topSpeed, 0.95f * r.topSpeedOfCar) << "reaches its top speed";
    EXPECT_LE(r.topSpeed, 1.02f * r.topSpeedOfCar) << "and nothing pushes it past";
    ASSERT_GT(r.timeToTop, 0);
    // Undisturbed, the top speed comes within four seconds.
    if (r.firstWallTurn < 0 || r.firstWallTurn > r.timeToTop) EXPECT_LE(r.timeToTop, 4.f);
    if (r.drift >= 0) EXPECT_LT(r.drift, 0.3f) << "rides straight on open floor";
    EXPECT_GT(r.distance, 150.f) << "walls turn it aside rather than stop it";
    EXPECT_LT(r.longestStall, 0.5f) << "never stalls against a block";
    EXPECT_LT(r.maxHeight, 0.5f) << "no wall or block launches it";
    EXPECT_FALSE(r.leftFloor);
    EXPECT_EQ(r.putBack, 0);
    EXPECT_GT(r.cameraToBike, 1.f) << "the camera never enters the bike";
    EXPECT_GT(r.cameraToTrail, 0.2f) << "nor a light trail";
    EXPECT_FALSE(r.cameraInWall);
  }
}

// Space on open floor at speed: the jump's impulses lift the bike about 3 m
// and the push down while airborne brings it back within about 1.3 s; it
// lands level, and never clears the arena's boundary wall. A second press in
// the air does nothing.
TEST_F(ArenaRide, AJumpLiftsTheBikeAboutThreeMetresAndLandsItWithinASecondAndAHalf) {
  TrovikPlayerScript* p = startMatch(2);  // open floor ahead for five seconds
  ASSERT_NE(p, nullptr);
  auto* bike = p->getComponent<BikeControl>();
  auto* rb = p->getComponent<Rigidbody>();
  Vec3 lo, hi;
  ASSERT_TRUE(TrovikArenaManager::instance()->floorBounds(lo, hi));
  play(R"([{"keyDown": "W"}, {"wait": 90}])");
  ASSERT_TRUE(bike->isGrounded());
  float speedBefore = glm::length(rb->velocity());
  play(R"([{"key": "Space"}])");
  ASSERT_TRUE(bike->isUnderJump);
  float apex = 0, airborne = 0, upAtApex = 0;
  bool pressedInAir = false;
  for (int i = 0; i < 180 && bike->isUnderJump; ++i) {
    world->step(1.0 / 60.0);
    airborne += 1.f / 60.f;
    float h = p->transform().position().y - hi.y;
    if (h > apex) apex = h, upAtApex = p->transform().up().y;
    if (!pressedInAir && h > 1.f) {
      pressedInAir = true;
      Vec3 v = rb->velocity();
      play(R"([{"key": "Space"}])");
      EXPECT_LE(rb->velocity().y, v.y + 0.01f) << "no second jump in the air";
    }
  }
  play(R"([{"keyUp": "W"}])");
  std::printf("jump: apex %.2f m above the floor, %.2f s in the air, up.y at apex %.3f\n", apex, airborne, upAtApex);
  EXPECT_FALSE(bike->isUnderJump) << "landed";
  EXPECT_NEAR(apex, 3.2f, 0.6f);
  EXPECT_LT(apex, 4.f) << "under the boundary wall's top";
  EXPECT_NEAR(airborne, 1.3f, 0.3f);
  EXPECT_GT(upAtApex, 0.99f) << "flies level";
  EXPECT_GT(glm::length(rb->velocity()), speedBefore * 0.8f) << "rides on after landing";
}

// Hard knocks never fling the bike: the death's push (a big torque impulse)
// tumbles it in place, and a bike that still gets off the floor (here put
// outside the boundary by hand) is back on the track at once.
TEST_F(ArenaRide, NoKnockSendsTheBikeOutOfTheArena) {
  TrovikPlayerScript* p = startMatch(7);
  ASSERT_NE(p, nullptr);
  auto* bike = p->getComponent<BikeControl>();
  auto* rb = p->getComponent<Rigidbody>();
  Vec3 lo, hi;
  ASSERT_TRUE(TrovikArenaManager::instance()->floorBounds(lo, hi));
  play(R"([{"keyDown": "W"}, {"wait": 60}, {"keyUp": "W"}])");
  p->OnPlayerDie();
  float maxSpeed = 0, maxSpin = 0, maxHeight = 0;
  for (int i = 0; i < 110; ++i) {
    world->step(1.0 / 60.0);
    maxSpeed = std::max(maxSpeed, glm::length(rb->velocity()));
    maxSpin = std::max(maxSpin, glm::length(rb->angularVelocity()));
    maxHeight = std::max(maxHeight, p->transform().position().y - hi.y);
  }
  EXPECT_TRUE(p->isDead);
  EXPECT_LE(maxSpin, bike->maxSpin + 1e-3f);
  EXPECT_LE(maxSpeed, bike->maxRideSpeed + 1e-3f);
  EXPECT_LT(maxHeight, 3.f);

  // A live bike beyond the boundary: put back on a point of the start path.
  TrovikPlayerScript* q = startMatch(7);
  bike = q->getComponent<BikeControl>();
  q->transform().setPosition(Vec3(hi.x + 10, 3, 0));
  world->step(1.0 / 60.0);
  EXPECT_EQ(bike->timesPutBack(), 1);
  Vec3 at = q->transform().position();
  EXPECT_TRUE(at.x > lo.x && at.x < hi.x && at.z > lo.z && at.z < hi.z);
  // And one far below the floor.
  q->transform().setPosition(Vec3(0, hi.y - 20, 0));
  world->step(1.0 / 60.0);
  EXPECT_EQ(bike->timesPutBack(), 2);
  EXPECT_GT(q->transform().position().y, hi.y);
}

// The rider's and the bike's rules as a player meets them in the match.
TEST_F(ArenaRide, TheRiderAndTheBikeFollowTheirRules) {
  // A fresh install aims and shoots by itself, as the settings panel shows;
  // switched off in the settings, the rider does neither.
  struct Aim {
    const char* stored;  // "autoAim" / "autoShoot" in the preferences, or none
    bool aim, shoot;
  };
  for (Aim c : {Aim{nullptr, true, true}, Aim{"0", false, false}, Aim{"1", true, true}}) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh install");
    TrovikPlayerScript* p = startMatch(2, [&] {
      if (!c.stored) return;
      Prefs::setInt("autoAim", std::atoi(c.stored));
      Prefs::setInt("autoShoot", std::atoi(c.stored));
    });
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->AutoAimingOn, c.aim);
    EXPECT_EQ(p->AutoShootOn, c.shoot);
    ASSERT_NE(p->weapon.get(), nullptr);
    EXPECT_EQ(p->weapon->autoAim, c.aim);
    EXPECT_EQ(p->weapon->autoShoot, c.shoot);
  }

  // Shift is the shift input only: the nitro gauge stays full and the bike
  // no faster than without it.
  float speedWith[2] = {0, 0};
  for (int shift = 0; shift < 2; ++shift) {
    TrovikPlayerScript* p = startMatch(2);
    ASSERT_NE(p, nullptr);
    auto* bike = p->getComponent<BikeControl>();
    play(shift ? R"([{"keyDown": "Left Shift"}, {"keyDown": "W"}, {"wait": 90}])" : R"([{"keyDown": "W"}, {"wait": 90}])");
    EXPECT_EQ(bike->shift, shift == 1);
    EXPECT_FLOAT_EQ(bike->powerShift, bike->maxPowerShiftValue);
    speedWith[shift] = glm::length(p->getComponent<Rigidbody>()->velocity());
    play(R"([{"keyUp": "W"}, {"keyUp": "Left Shift"}])");
  }
  EXPECT_NEAR(speedWith[1], speedWith[0], 0.05f);

  // Backing up from rest: the gearbox drops to reverse, where the pedal reads
  // forward (its value turned round below 100 on the HUD), and the bike backs up.
  TrovikPlayerScript* p = startMatch(2);
  ASSERT_NE(p, nullptr);
  auto* bike = p->getComponent<BikeControl>();
  play(R"([{"wait": 60}, {"keyDown": "S"}, {"wait": 90}])");
  EXPECT_EQ(bike->currentGear, 0);
  EXPECT_GT(bike->accel, 0.f);
  EXPECT_LT(bike->speed, 100.f);
  auto* rb = p->getComponent<Rigidbody>();
  EXPECT_LT(glm::dot(rb->velocity(), p->transform().forward()), -1.f) << "rolling backwards";
  // Forward again: first gear, the pedal as pressed.
  play(R"([{"keyUp": "S"}, {"keyDown": "W"}, {"wait": 120}])");
  EXPECT_EQ(bike->currentGear, 1);
  EXPECT_GT(bike->accel, 0.f);
  EXPECT_GT(glm::dot(rb->velocity(), p->transform().forward()), 1.f);
  play(R"([{"keyUp": "W"}])");
}

// The NOS button on the real arena HUD: held, it spends the nitro gauge at
// 0.3 a second (less the refill); held until the gauge is empty, the button
// locks and the next press does nothing; the gauge refills to full in ten
// seconds and the button is usable again. The bike never writes the gauge.
TEST_F(ArenaRide, TheNosButtonSpendsTheNitroGaugeAndAnEmptyGaugeLocksItUntilRefilled) {
  TrovikPlayerScript* p = startMatch(2);
  ASSERT_NE(p, nullptr);
  auto* gauge = GameObject::find("HUD/Nitro Gauge/Fill")->getComponent<ui::Image>();
  auto* nos = GameObject::find("HUD/Nitro")->getComponent<ui::Button>();
  ASSERT_NE(gauge, nullptr);
  ASSERT_NE(nos, nullptr);
  EXPECT_NE(p->getComponent<BikeControl>()->nitroImage.get(), gauge);
  EXPECT_FLOAT_EQ(gauge->getFillAmount(), 1.f);

  play(R"([{"hold": "HUD/Nitro", "seconds": 1}])");
  EXPECT_NEAR(gauge->getFillAmount(), 0.8f, 0.02f) << "0.3 a second spent, 0.1 refilled";
  EXPECT_TRUE(nos->interactable);

  // Held on past empty: the button locks and stays locked after the lift.
  play(R"([{"hold": "HUD/Nitro", "timeout": 4.5, "until": {"object": "HUD/Nitro", "field": "Button.interactable", "equals": 0}},
           {"wait": 1}])");
  EXPECT_FALSE(nos->interactable);
  EXPECT_LT(gauge->getFillAmount(), 0.01f);
  float before = gauge->getFillAmount();
  play(R"([{"hold": "HUD/Nitro", "seconds": 1}])");
  EXPECT_FALSE(nos->interactable);
  EXPECT_NEAR(gauge->getFillAmount(), before + 0.1f, 0.01f) << "a press on the locked button spends nothing";

  // Ten seconds from empty it is full and usable again.
  play(R"([{"waitSeconds": 8.6}])");
  EXPECT_LT(gauge->getFillAmount(), 1.f);
  play(R"([{"waitSeconds": 0.5}])");
  EXPECT_FLOAT_EQ(gauge->getFillAmount(), 1.f);
  EXPECT_TRUE(nos->interactable);
}
