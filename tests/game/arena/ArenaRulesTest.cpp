// The arena's rules on small fixtures: the winning condition and its pay,
// the score arithmetic, the kill-streak calls, the trail pool, the bike's
// input and upright rules, and the entry fuel.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTypes.h"
#include "arena/BikeControl.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrailAndColliderScript.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikScoreManager.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/Layers.h"
#include "state/ArenaCatalogue.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

// A match manager that is never started (no arena is loaded), with a level
// of the given rewards and required score, and a score manager beside it.
struct MatchFixture {
  // The world is the first member, so it exists before the constructor body makes objects in it.
  // gm, scores and sound are plain pointers to components on the one object "Game" and are valid
  // only as long as the world is.
  World world{testing_support::testConfig()};
  LevelModelController level;
  TrovikGameManager* gm = nullptr;
  TrovikScoreManager* scores = nullptr;
  SoundManager* sound = nullptr;
  // The scene is empty, so the components added here are the whole match. The tests then call the
  // manager's methods directly instead of playing a match through.
  MatchFixture(int reward, int xp, int required) {
    registerGameTypes();
    world.loadSceneFromString(R"({"name": "T", "objects": []})");
    GameObject* g = GameObject::create("Game");
    sound = g->addComponent<SoundManager>();
    gm = g->addComponent<TrovikGameManager>();
    gm->setEnabled(false);  // no start sequence
    scores = g->addComponent<TrovikScoreManager>();
    // The level's table holds its numbers as text: a reward of 245 goes in as "245".
    level.model.hashtable = state::newTable();
    level.model.hashtable->set("levelReward", PlistValue::string(std::to_string(reward)));
    level.model.hashtable->set("levelXp", PlistValue::string(std::to_string(xp)));
    level.model.hashtable->set("levelScoreRequired", PlistValue::string(std::to_string(required)));
    gm->levelModelController = &level;
    // Set by hand because the manager's own start does not run here.
    gm->maxScore = required;
  }
};

}  // namespace

// Each row gets a fresh fixture, since a decided match is not decided again. A win by the AI pays
// a tenth with the fraction dropped: 245 gives 24 and 67 gives 6. At 3:3 both sides have enough
// and the AI takes it. With 0 required, the AI's 0 goals already suffice, so even 1:0 for the
// player is lost.
TEST(WinningCondition, TheRequiredScoreEndsTheMatchAndTheAiWinPaysATenth) {
  struct Case {
    int required;
    int playerGoals, aiGoals;  // goals before the deciding check
    bool over, success;
    int gold, xp;
  };
  // Rewards 245 gold and 67 experience; the AI side is tested first.
  for (Case c : {Case{3, 2, 2, false, false, 0, 0}, Case{3, 3, 0, true, true, 245, 67}, Case{3, 0, 3, true, false, 24, 6},
                 Case{3, 3, 3, true, false, 24, 6}, Case{0, 0, 0, true, false, 24, 6}, Case{0, 1, 0, true, false, 24, 6}}) {
    SCOPED_TRACE("required " + std::to_string(c.required) + ", " + std::to_string(c.playerGoals) + ":" + std::to_string(c.aiGoals));
    MatchFixture m(245, 67, c.required);
    m.gm->playerScore = c.playerGoals;
    m.gm->aiScore = c.aiGoals;
    m.gm->checkWinningCondition();
    EXPECT_EQ(m.gm->isGameOver, c.over);
    EXPECT_EQ(m.gm->isSuccess, c.success);
    EXPECT_EQ(m.gm->positionScore, c.gold);
    EXPECT_EQ(m.gm->XpScore, c.xp);
    // An undecided row also has success false, so without this condition it would be asked for the
    // AI's jingle.
    if (c.over) {
      EXPECT_EQ(m.sound->requestCount(c.success ? AudioClipName::PlayerWon : AudioClipName::EnemyWon), 1);
    }
  }
}

// The sound count is the telling check. The AI still has its 1 goal at the second call and is
// tested first, so isSuccess would be false either way, while a second decision would ask for the
// jingle twice.
TEST(WinningCondition, ADecidedMatchIsNotDecidedAgain) {
  MatchFixture m(100, 10, 1);
  m.gm->aiScore = 1;
  m.gm->checkWinningCondition();
  m.gm->playerScore = 5;
  m.gm->checkWinningCondition();
  EXPECT_FALSE(m.gm->isSuccess);
  EXPECT_EQ(m.sound->requestCount(AudioClipName::EnemyWon), 1);
}

// Payment is counted through the jingle. Deciding the match asks for it once and paying asks for
// it again 4 s later, so two payments that both went through would make 3 requests instead of 2.
TEST(RewardPayment, NothingBeforeTheMatchIsDecidedAndOnlyOnceAfter) {
  MatchFixture m(500, 200, 3);
  m.gm->UpdateScoresAndXP();  // a death ends a match undecided: no pay
  EXPECT_FALSE(m.gm->rewardsPaid());
  m.gm->playerScore = 3;
  m.gm->checkWinningCondition();
  m.gm->UpdateScoresAndXP();
  m.gm->UpdateScoresAndXP();
  EXPECT_TRUE(m.gm->rewardsPaid());
  EXPECT_EQ(m.sound->requestCount(AudioClipName::PlayerWon), 1) << "the jingle waits 4 s";
  // 4.1 s of world time goes just past the 4 s delay.
  testing_support::stepSeconds(m.world, 4.1);
  EXPECT_EQ(m.sound->requestCount(AudioClipName::PlayerWon), 2) << "one delayed jingle, not one a payment";
}

// A kill is worth 20, a flag 10 and a goal 30, and the same bonus goes on gold and experience. In
// the first row 5 x 20 + 4 x 10 + 3 x 30 = 230, so 500 becomes 730 and 200 becomes 430.
TEST(ScoreManager, TotalsFromTheMatchStatistics) {
  struct Case {
    int position, xpBase, kills, flags, goals;
    int gold, xp;
  };
  for (Case c : {Case{500, 200, 5, 4, 3, 730, 430}, Case{24, 6, 0, 0, 0, 24, 6}, Case{0, 0, 0, 0, 0, 0, 0}, Case{0, 0, 1, 0, 0, 20, 20}}) {
    MatchFixture m(0, 0, 1);
    m.scores->calculateScores(c.position, c.xpBase, c.kills, c.flags, c.goals);
    EXPECT_EQ(m.scores->endGameScore.totalScore, c.gold);
    EXPECT_EQ(m.scores->endGameXP.totalScore, c.xp);
    EXPECT_EQ(m.scores->endGameScore.killsScore, c.kills * 20);
    EXPECT_EQ(m.scores->endGameScore.flagCaptured, c.flags * 10);
    EXPECT_EQ(m.scores->endGameScore.goalScored, c.goals * 30);
  }
  // The total starts as the constructor's 7. The computed 28 is four sevens, and it appears only
  // once calculateTotalScore() has run.
  EndGameScore all(7);
  EXPECT_EQ(all.totalScore, 7);
  all.calculateTotalScore();
  EXPECT_EQ(all.totalScore, 28);
}

// Both functions return whether there is a call and write the clip through their second argument.
// Where a row says false, its FirstBlood is a filler and is not compared. Counts 2 to 5 have a
// call of their own in both lists; at 6 the streak has HolyShit and the multi-kill has none.
TEST(KillStreak, CallsForTheCleanKillsAndTheKillsInAWindow) {
  struct Case {
    int n;
    bool streak;
    AudioClipName streakClip;
    bool multi;
    AudioClipName multiClip;
  };
  using A = AudioClipName;
  for (Case c : {Case{-1, true, A::HolyShit, false, A::FirstBlood}, Case{0, false, A::FirstBlood, false, A::FirstBlood},
                 Case{1, false, A::FirstBlood, false, A::FirstBlood}, Case{2, true, A::KillingSpree, true, A::DoubleKill},
                 Case{3, true, A::Dominating, true, A::TripleKill}, Case{4, true, A::Unstoppable, true, A::UltraKill},
                 Case{5, true, A::WickedSick, true, A::Rampage}, Case{6, true, A::HolyShit, false, A::FirstBlood}}) {
    SCOPED_TRACE(c.n);
    AudioClipName got = A::FirstBlood;
    EXPECT_EQ(TrovikAiManager::streakClip(c.n, got), c.streak);
    if (c.streak) {
      EXPECT_EQ(got, c.streakClip);
    }
    // Reset so that the clip from the streak call cannot be taken for this one's result.
    got = A::FirstBlood;
    EXPECT_EQ(TrovikAiManager::multiKillClip(c.n, got), c.multi);
    if (c.multi) {
      EXPECT_EQ(got, c.multiClip);
    }
  }
}

// The loop casts the numbers from 0 up to kAudioClipCount to clip names, so the enum has to run
// from 0 without gaps to be covered. An empty path from locate means nothing was found.
TEST(SoundClips, EveryRequestHasItsClipResource) {
  World world{testing_support::testConfig()};
  for (int i = 0; i < kAudioClipCount; ++i) {
    std::string path = SoundManager::clipPath(AudioClipName(i));
    EXPECT_FALSE(Resources::locate(typeid(AudioClip), path).empty()) << path;
  }
}

// ---- the trail's pool ----

namespace {
// The trail sits on a child of the bike, so switching the bike off and on does the same to the
// emitter. The fixture gives the bike no body, so its speed shows only in how its position
// changes.
struct TrailFixture {
  World world{testing_support::testConfig()};
  GameObject* bike = nullptr;
  TrailAndColliderScript* trail = nullptr;
  TrailFixture() {
    registerGameTypes();
    world.loadSceneFromString(R"({"name": "T", "objects": []})");
    bike = GameObject::create("Bike");
    GameObject* emitter = GameObject::create("Emitter", bike);
    trail = emitter->addComponent<TrailAndColliderScript>();
    // Given before the first step, because the pooled blocks carry this layer and tag.
    trail->layerMask = "EnemyTrailCollider";
    trail->tagOfTrail = "DeathTrigger";
  }
  // Moves the bike along +z at `speed` m/s for `seconds`.
  void ride(float speed, double seconds) {
    // The position moves first and the world steps after it: at 12 m/s the bike advances 0.2 m
    // before each step.
    for (double t = 0; t < seconds; t += 1.0 / 60.0) {
      bike->transform().setPosition(bike->transform().position() + Vec3(0, 0, speed / 60.f));
      world.step(1.0 / 60.0);
    }
  }
};
}  // namespace

// By 2.1 s the pool has been made. Each round switches the bike off, steps once so that the world
// runs a frame without it, and then rides for long enough to make a pool again. Pools added on
// each enable would bring the size to 400.
TEST(TrailPool, MadeOnceAndReusedWhenTheEmitterIsEnabledAgain) {
  TrailFixture f;
  f.ride(10, 2.1);
  EXPECT_EQ(f.trail->colliderPool.size(), 100u);
  for (int i = 0; i < 3; ++i) {
    f.bike->setActive(false);
    f.world.step(1.0 / 60.0);
    f.bike->setActive(true);
    f.ride(10, 2.2);
  }
  EXPECT_EQ(f.trail->colliderPool.size(), 100u) << "a revived rider keeps its 100 blocks";
  GameObject* block = f.trail->colliderPool.front().get();
  EXPECT_EQ(block->tag(), "DeathTrigger");
  EXPECT_EQ(Layers::layerToName(block->layer()), "EnemyTrailCollider");
}

TEST(TrailPool, BlocksOnlyWhileFasterThanFourAndEachLivesThreeSeconds) {
  TrailFixture f;
  f.ride(3.5, 3);
  EXPECT_EQ(f.trail->placements(), 0) << "3.5 m/s lays nothing";
  f.ride(12, 1);
  int laid = f.trail->activeBlocks();
  // A range, as the exact count depends on how the placements fall against the frames.
  EXPECT_GE(laid, 8);
  EXPECT_LE(laid, 11);
  // Standing still lays nothing new, and 3.2 s outlasts the life of even the last block laid.
  f.ride(0, 3.2);
  EXPECT_EQ(f.trail->activeBlocks(), 0) << "every block is back in the pool 3 s after it was laid";
}

TEST(TrailPool, BlockLengthIsTheDistanceToTheLastSampleClampedToFour) {
  TrailFixture f;
  f.trail->CreateColliderPool(GameObject::create("Container"));
  struct Case {
    float gap, length;
  };
  // This first placement gives the rows below a last sample to measure from.
  f.trail->PlaceCollider(Vec3(0, 1, 0), Vec3(0));
  for (Case c : {Case{10, 4}, Case{1, 1}, Case{0, 0}, Case{3.5f, 3.5f}}) {
    // Taken from oldPosition as it is now, so the distance equals the row's gap whatever the
    // earlier rows did: 10 is cut to 4, while 3.5 stays 3.5.
    Vec3 at = f.trail->oldPosition + Vec3(0, 0, c.gap);
    f.trail->PlaceCollider(at, Vec3(0));
    Transform* last = nullptr;
    for (auto& b : f.trail->colliderPool)
      if (b->activeSelf()) last = &b->transform();
    ASSERT_NE(last, nullptr);
    // The world is not stepped here, so no block expires and the pool is used in order. The newest
    // block is therefore at placements() - 1.
    EXPECT_NEAR(f.trail->colliderPool[size_t(f.trail->placements() - 1)]->transform().localScale().z, c.length, 1e-4f) << c.gap;
    EXPECT_NEAR(f.trail->colliderPool[size_t(f.trail->placements() - 1)]->transform().position().y, 0.5f, 1e-4f);
  }
}

// Without a step between the calls nothing expires: of 150 placements the first 100 use up the
// pool and the other 50 are counted as skipped. After 3.1 s the blocks are free again, so one more
// placement leaves exactly 1 active.
TEST(TrailPool, AFullPoolSkipsPlacementsUntilBlocksExpire) {
  TrailFixture f;
  f.trail->CreateColliderPool(GameObject::create("Container"));
  for (int i = 0; i < 150; ++i) f.trail->PlaceCollider(Vec3(0, 1, float(i)), Vec3(0));
  EXPECT_EQ(f.trail->activeBlocks(), 100);
  EXPECT_EQ(f.trail->skippedPlacements(), 50);
  testing_support::stepSeconds(f.world, 3.1);
  f.trail->PlaceCollider(Vec3(0, 1, 200), Vec3(0));
  EXPECT_EQ(f.trail->activeBlocks(), 1);
}

// No step comes between the calls, so the blocks have to go within the stop itself. Starting again
// turns drawTrail back on without bringing the old blocks back.
TEST(TrailPool, StoppingAndRestartingEmptiesTheTrail) {
  TrailFixture f;
  f.ride(12, 3);
  ASSERT_GT(f.trail->activeBlocks(), 0);
  f.trail->stopDrawingTrails(true);
  EXPECT_EQ(f.trail->activeBlocks(), 0);
  f.trail->stopDrawingTrails(false);
  EXPECT_EQ(f.trail->activeBlocks(), 0);
  EXPECT_TRUE(f.trail->drawTrail);
}

// ---- the bike ----

TEST(BikeRules, TouchThrottleAndCruiseLock) {
  struct Case {
    float fwd, back;
    bool lock;
    float accel;
  };
  // The lock cuts full forward throttle from 1 to 0.1 and leaves reverse at -1.
  for (Case c : {Case{0, 0, false, 0}, Case{0, -1, false, -1}, Case{1, 0, false, 1}, Case{1, 0, true, 0.1f}, Case{0, -1, true, -1}})
    EXPECT_FLOAT_EQ(BikeControl::touchAccel(c.fwd, c.back, c.lock), c.accel) << c.fwd << " " << c.back << " " << c.lock;
}

// The result shrinks as speed grows, so a speed near zero would blow it up. That 0.3 gives 0 as
// well shows the cut-off lies above zero, not just at it.
TEST(BikeRules, TheUprightTurnIsFiniteAtRest) {
  for (float speed : {0.f, 1e-9f, -0.0f, 0.3f}) {
    float a = BikeControl::uprightAngle(2.f, 1.f, speed);
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_EQ(a, 0.f) << speed;
  }
  // 1 x 1 / 10 = 0.1 radians, which is 5.729578 degrees.
  EXPECT_NEAR(BikeControl::uprightAngle(1.f, 1.f, 10.f), 5.729578f, 1e-4f);
  EXPECT_EQ(BikeControl::uprightAngle(NAN, 1.f, 10.f), 0.f);
}

// Where a wall sends the bike: along the face, to the side nearer its
// heading; head on, to the side the rider steers to (else right); nothing
// when it is not heading into the face. Headings and normals on the floor
// plane (+x is right of +z).
TEST(BikeRules, AWallTurnsTheBikeAlongItsFace) {
  // A heading left at zero means that no exact direction is expected, and only the general rules
  // are checked for that row.
  struct Case {
    const char* what;
    Vec3 forward, normal;
    float steer;
    bool turns;
    Vec3 heading;
  };
  const float d = std::sqrt(0.5f);
  // Glancing from the left, (d, 0, d) loses its part along the normal and leaves (d, 0, 0), which
  // becomes (1, 0, 0) at unit length. Steering decides only head on, where nothing is left over. A
  // side wall has a dot product of 0 with the heading, so there is no turn.
  for (Case c : {Case{"head on", {0, 0, 1}, {0, 0, -1}, 0, true, {1, 0, 0}},
                 Case{"head on, steering left", {0, 0, 1}, {0, 0, -1}, -1, true, {-1, 0, 0}},
                 Case{"head on, steering right", {0, 0, 1}, {0, 0, -1}, 1, true, {1, 0, 0}},
                 Case{"glancing from the left", {d, 0, d}, {0, 0, -1}, 0, true, {1, 0, 0}},
                 Case{"glancing from the right", {-d, 0, d}, {0, 0, -1}, -1, true, {-1, 0, 0}},
                 Case{"glancing, steering the other way", {-d, 0, d}, {0, 0, -1}, 1, true, {-1, 0, 0}},
                 Case{"a side wall", {0, 0, 1}, {-1, 0, 0}, 0, false, {}},
                 Case{"riding away", {0, 0, 1}, {0, 0, 1}, 0, false, {}},
                 Case{"a tilted normal", {0, -0.1f, 1}, {0.2f, 0.3f, -1}, 0, true, {}}}) {
    Vec3 out(0);
    EXPECT_EQ(BikeControl::glanceHeading(c.forward, c.normal, c.steer, out), c.turns) << c.what;
    if (!c.turns) continue;
    EXPECT_NEAR(out.y, 0.f, 1e-5f) << c.what;
    EXPECT_NEAR(glm::length(out), 1.f, 1e-4f) << c.what;
    // The normal is laid flat first, as the heading has no height: (0.2, 0.3, -1) counts as (0.2,
    // 0, -1).
    Vec3 n = glm::normalize(Vec3(c.normal.x, 0, c.normal.z));
    EXPECT_NEAR(glm::dot(out, n), 0.f, 1e-4f) << c.what << ": along the face";
    if (glm::length(c.heading) > 0) EXPECT_NEAR(glm::distance(out, c.heading), 0.f, 1e-4f) << c.what;
  }
}

// Steering narrows with speed so a turn asks no more of the tyres than they
// give: full lock when slow, a few degrees at top speed.
TEST(BikeRules, SteeringNarrowsWithSpeed) {
  // The arguments are speed, grip, wheel base and full lock in degrees.
  EXPECT_FLOAT_EQ(BikeControl::steerShare(0, 45, 2, 26), 1.f);
  EXPECT_FLOAT_EQ(BikeControl::steerShare(5, 45, 2, 26), 1.f);
  // Starting at full lock means that 15, the first speed, must already narrow the steering.
  float last = 1;
  for (float v : {15.f, 20.f, 30.f}) {
    float share = BikeControl::steerShare(v, 45, 2, 26);
    EXPECT_LT(share, last) << v;
    // The turn it allows keeps the sideways pull v^2 / r within the grip.
    float radius = 2 / std::tan(share * 26 * 3.14159265f / 180);
    // The limit works out as atan(45 x 2 / v^2): about 21.8 degrees at 15, and 5.7 at 30, which
    // leaves room above the 4 degrees asked for below.
    EXPECT_LE(v * v / radius, 45.f * 1.001f) << v;
    last = share;
  }
  EXPECT_GT(BikeControl::steerShare(30, 45, 2, 26) * 26, 4.f) << "still turns at top speed";
  EXPECT_FLOAT_EQ(BikeControl::steerShare(30, 45, 0, 26), 1.f) << "no wheel base known: no limit";
}

// Entry takes 100 and stops at zero: 250 leaves 150, while 60 and 99 both leave 0.
TEST(EntryFuel, OneHundredOrAllThereIs) {
  struct Case {
    int fuel, after;
  };
  for (Case c : {Case{60, 0}, Case{250, 150}, Case{100, 0}, Case{0, 0}, Case{99, 0}}) EXPECT_EQ(PlayerSpawnManager::fuelAfterEntry(c.fuel), c.after);
}

// Vehicle 3 with skin 2 has its emission under 3/2, but the main path takes only the skin and
// keeps folder 0.
TEST(SkinPaths, MainTextureFromFolderZeroEmissionFromTheVehicle) {
  EXPECT_EQ(PlayerSpawnManager::templatePath(3), "Players/vehicle_3");
  EXPECT_EQ(PlayerSpawnManager::mainSkinPath(2), "BikesTex/Textures/0/2");
  EXPECT_EQ(PlayerSpawnManager::emissionSkinPath(3, 2), "BikesTex/Textures/3/2");
}
