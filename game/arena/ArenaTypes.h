#pragma once
// Shared enumerations of the arena match. (The match's single components
// are found through their `instance`, a WorldInstance: T::instance(world).)

namespace game {

enum class AIState { Idle = 0, ChasingPlayer = 1, ChasingFlag = 2, ScoringGoal = 3, Waypoints = 4, Dead = 5, fightPlayer = 6 };

enum class PowerUpType { shield = 0, life = 1, boost = 2, coins = 3, surprise = 4, healthshield = 5, bullets = 6 };

// The match's sound requests to the arena sound manager.
enum class AudioClipName {
  PlayerDead = 0, AIDead = 1, PlayerCaughtFlag = 2, AICaughtFlag = 3, PlayerScored = 4, AIScored = 5,
  PlayerRespawned = 6, LevelReset = 7, PlayerTakeFlag = 8, EnemyTakeFlag = 9, PlayerWon = 10, EnemyWon = 11,
  FirstBlood = 12, DoubleKill = 13, TripleKill = 14, MegaKill = 15, UltraKill = 16, Rampage = 17, Ownage = 18,
  KillingSpree = 19, Dominating = 20, Unstoppable = 21, WickedSick = 22, HolyShit = 23, bulletPickUp = 24,
  SheildPickUp = 25, bulletEffect = 26, SheildEffect = 27,
};
constexpr int kAudioClipCount = 28;
// The request's name, which is also its clip's resource name under "Sounds/Arena/Clips/".
const char* audioClipNameText(AudioClipName clip);

// The physics layers and tags the arena's riders and trails use (written
// down in docs/arena-trails.md; the collision matrix is content/layers.json).
namespace arena_layers {
constexpr const char* kPlayerTrail = "PlayerTrailCollider";
constexpr const char* kEnemyTrail = "EnemyTrailCollider";
constexpr const char* kPlayerBike = "PlayerBike";
constexpr const char* kEnemyBike = "EnemyBike";
constexpr const char* kTrailSensor = "TrailSensor";
}  // namespace arena_layers
constexpr const char* kTrailTag = "DeathTrigger";

}  // namespace game
