#pragma once
// Turns a match's statistics into the gold and experience totals it pays.
#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/WorldInstance.h"

namespace game {

struct EndGameScore {
  int positionScore = 0;
  int flagCaptured = 0;
  int killsScore = 0;
  int goalScored = 0;
  int totalScore = 0;
  EndGameScore() = default;
  explicit EndGameScore(int all) : positionScore(all), flagCaptured(all), killsScore(all), goalScored(all), totalScore(all) {}
  void calculateTotalScore() { totalScore = goalScored + positionScore + killsScore + flagCaptured; }
};

class TrovikGameManager;

class TrovikScoreManager : public engine::Behaviour {
 public:
  int flagMultiplier = 10;
  int killsMultiplier = 20;
  int goalMultiplier = 30;
  int flagXpMultiplier = 10;
  int killsXpMultiplier = 20;
  int goalXpMultiplier = 30;
  EndGameScore endGameScore;
  EndGameScore endGameXP;

  static inline engine::WorldInstance<TrovikScoreManager> instance;

  TrovikScoreManager() { frameCallbacks_ = false; }
  void Awake() override;
  void calculateScores();
  // The same from given statistics (the match manager's fields).
  void calculateScores(int positionScore, int xpScore, int enemiesKilled, int flagsCaptured, int playerGoals);
};

// Loads the arena: its geometry, its waypoint paths and its nav mesh. Every
// level plays in the arena "ZPK/" + id + "/arena_" + id (id "0_0" when the
// level names none that exists).
class TrovikArenaManager : public engine::Behaviour {
 public:
  TrovikArenaManager() { frameCallbacks_ = false; }
  engine::Ref<engine::GameObject> arena;
  engine::Ref<engine::GameObject> waypoints;
  uint32_t navMeshId = 0;

  static inline engine::WorldInstance<TrovikArenaManager> instance;

  void Awake() override;
  void OnDestroy() override;
  void loadArena(const std::string& arenaKey);
  // The loaded arena's floor as a world box (its "Floor" child's box
  // collider); false when no arena with a floor is loaded.
  bool floorBounds(engine::Vec3& min, engine::Vec3& max) const;
  static std::string arenaPrefabPath(const std::string& id) { return "ZPK/" + id + "/arena_" + id; }
  static std::string waypointsPath(const std::string& id) { return "ZPK/" + id + "/waypoints_" + id; }
  static std::string navMeshPath(const std::string& id) { return "ZPK/" + id + "/navmesh_" + id; }
};

}  // namespace game
