#pragma once
// Runs one arena match: loads the arena, has the player's bike spawned,
// shows the objective, starts the AI riders and the first flag, counts both
// sides' goals, decides the winner and pays the rewards into the player
// state, once. On the tutorial level it first walks the player through
// taking a flag, scoring it and the HUD, then starts an ordinary match.
//
// Run on its own (`excavator --scene Arena`) the scene loads the game data
// itself before the match starts.
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/WorldInstance.h"
#include "engine/hud/MiniMap.h"

namespace game {

class LevelModelController;

class TrovikGameManager : public engine::Behaviour {
 public:
  bool isGameOver = false;
  bool isSuccess = false;
  engine::Ref<engine::GameObject> player;
  int playerScore = 0;
  int aiScore = 0;
  int maxScore = 0;
  int minNumberOfEnemies = 0;
  int positionScore = 0;
  int XpScore = 0;
  int enemiesKilled = 0;
  int flagCaptured = 0;
  engine::Ref<engine::GameObject> livesTransform, ownGoalsTransform, aiGoalsTransform, nitroButtonTransform,
      jumpButtonTransform, cameraButtonTransform;
  LevelModelController* levelModelController = nullptr;
  engine::Ref<engine::hud::MiniMap> miniMap;
  // Level played when the selected one is not in the catalogue; empty (or
  // unknown too): the catalogue's first level.
  std::string fallbackLevelKey;

  static inline engine::WorldInstance<TrovikGameManager> instance;

  void Awake() override;
  void Start() override;

  void flagCaught(bool isPlayer);
  void flagDropped(bool isPlayer);
  void goalCaught(bool isPlayer);
  void checkWinningCondition();
  // Pays the match's rewards into the player state: only after a match won
  // or lost on goals, and only once however often the end panel opens.
  void UpdateScoresAndXP();
  void playGameOverSoundAfterDelay();
  void startLevel();
  void completeTutorial();
  void TurnOffAllUI();
  void AnEnemyWasKilled() {}

  bool isTutorial() const;
  bool rewardsPaid() const { return rewardsPaid_; }
  // The match has begun (the objective message was closed).
  bool matchRunning() const { return matchRunning_; }
  // Highlight on or off: the first tween-animated child of a HUD element.
  static void highlight(engine::GameObject* element, bool on);

  // Resume: time scale 1 unless the HUD's pause panel is open. Freeze: 0.0001.
  static void resumeTime();
  static void freezeTime();

 private:
  engine::Routine startSequence();
  engine::Routine flagMessageRoutine();
  engine::Routine goalMessageRoutine();
  engine::Routine tutorialEndRoutine();
  engine::Routine hudTutorialRoutine();
  void showLevelStartMessage();
  void objective();
  void beginOrdinaryMatch();
  void setPlayerKinematic(bool kinematic);
  void pointArrowAt(engine::GameObject* target);
  void message(const std::string& panel, const std::string& header, const std::string& content, int turnOff,
               std::function<void(bool)> then);
  void sound(AudioClipName clip);
  bool rewardsPaid_ = false;
  bool matchRunning_ = false;
};

}  // namespace game
