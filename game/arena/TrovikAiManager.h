#pragma once
// The AI team: spawns the riders, switches them between behaviours as a
// group, resets them after every goal and counts their deaths for the
// kill-streak announcer.
#include <vector>

#include "arena/ArenaTypes.h"
#include "arena/TrovikAiVehicle.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/WorldInstance.h"

namespace game {

class TrovikPlayerScript;

class TrovikAiManager : public engine::Behaviour {
 public:
  engine::ResourceRef<engine::Prefab> aiPrefab;
  std::vector<engine::Ref<TrovikAiVehicle>> allSpawnedVehicles;
  int previousNumberOfPlayerLives = 0;
  int totalCleanKills = 0;
  engine::Ref<TrovikPlayerScript> playerScript;

  static inline engine::WorldInstance<TrovikAiManager> instance;

  void Awake() override;
  engine::Routine WaitspawnAiForLevel(int lvl);
  void spawnAiForLevel(int lvl);
  TrovikAiVehicle* spawnAi(bool onWp);
  void setAllAiToState(AIState toState, bool evenIfCarryingFlag);
  void WaitForReset();
  void resetAllAi() { WaitForReset(); }
  void destroyAllAi();
  TrovikAiVehicle* getRandomAi() const;
  TrovikAiVehicle* getVehicleWithFlag() const;
  int getTotalDeadAi() const;
  void aiDied();

  // The announcer's clips for a count (none for 0, 1 and, for multi-kills, above 5).
  static bool streakClip(int totalCleanKills, AudioClipName& out);
  static bool multiKillClip(int killsInWindow, AudioClipName& out);

 private:
  engine::Routine killStreak();
  engine::Routine resetRider(engine::Ref<TrovikAiVehicle> rider);
  bool streakRunning_ = false;
};

}  // namespace game
