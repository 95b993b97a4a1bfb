#pragma once
// Shared enumerations of the arena match, and the per-world slots through
// which the match's single components are found (each component's static
// instance() reads its slot; the slots die with the world).
#include "engine/Object.h"
#include "engine/World.h"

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

class TrovikGameManager;
class TrovikFlagManager;
class TrovikGoalManager;
class TrovikScoreManager;
class TrovikArenaManager;
class TrovikAiManager;
class PlayerSpawnManager;
class GamePowerupsManager;
class TrovikGamePlayUIManager;
class SoundManager;
class VuxelGameManager;

// One match's single components, set when each wakes.
struct ArenaWorld {
  engine::Ref<TrovikGameManager> gameManager;
  engine::Ref<TrovikFlagManager> flagManager;
  engine::Ref<TrovikGoalManager> goalManager;
  engine::Ref<TrovikScoreManager> scoreManager;
  engine::Ref<TrovikArenaManager> arenaManager;
  engine::Ref<TrovikAiManager> aiManager;
  engine::Ref<PlayerSpawnManager> spawnManager;
  engine::Ref<GamePowerupsManager> powerupsManager;
  engine::Ref<TrovikGamePlayUIManager> hud;
  engine::Ref<SoundManager> soundManager;
  engine::Ref<VuxelGameManager> vuxel;

  // The running world's slots, or null when no world runs or none was made.
  static ArenaWorld* current() {
    engine::World* w = engine::World::currentOrNull();
    return w ? w->findService<ArenaWorld>() : nullptr;
  }
};

#define ARENA_INSTANCE(Type, slot)                                \
  static Type* instance() {                                       \
    ArenaWorld* aw = ArenaWorld::current();                       \
    return aw ? aw->slot.get() : nullptr;                         \
  }

}  // namespace game
