/*
 * Drives a match from scene start to payout. A start coroutine finds the level, loads the arena
 * and spawns the player, then startLevel opens either the tutorial or an ordinary match. Progress
 * is chained through message panels: time is slowed, a panel is shown, and its callback resumes
 * time and runs the next step. During play the flag and goal managers report catches, drops and
 * goals here, and these calls move the score, the enemies' states and the guidance arrow. The end
 * of the tutorial leads back into startLevel, and a finished match is paid out once.
 */
#include "arena/TrovikGameManager.h"

#include "shell/EffectSounds.h"

#include "arena/GamePowerupsManager.h"
#include "arena/GuidanceArrow.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikFlagManager.h"
#include "arena/TrovikGamePlayUIManager.h"
#include "arena/TrovikGoalManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena/TrovikScoreManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenAnimation.h"
#include "state/GlobalDataHandler.h"
#include "state/GlobalGameManager.h"
#include "state/GlobalGiftManager.h"
#include "ui_kit/QelMessagingSystem.h"

namespace game {

namespace {
GameStateController* playerState() {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  return gm ? gm->gameStateController.get() : nullptr;
}
}  // namespace

// Leaves the time scale alone while the HUD is paused, so closing a message panel cannot undo the
// player's pause.
void TrovikGameManager::resumeTime() {
  TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance();
  if (hud && hud->isPaused()) return;
  engine::Time::setTimeScale(1.f);
}

// The scale stays just above zero: one real second still advances game time by 0.1 ms.
void TrovikGameManager::freezeTime() { engine::Time::setTimeScale(0.0001f); }

// Switches the first tween animation found below the element and stops there. An animation on the
// element itself is passed over, because switching that object would hide the whole HUD element
// and not just its highlight.
void TrovikGameManager::highlight(engine::GameObject* element, bool on) {
  if (!element) return;
  for (auto* anim : element->getComponentsInChildren<engine::TweenAnimation>(true)) {
    if (anim->gameObject() == element) continue;
    anim->gameObject()->setActive(on);
    return;
  }
}

void TrovikGameManager::Awake() {
  playerScore = aiScore = maxScore = 0;
  instance.set(world(), this);
  if (SoundManager* sm = SoundManager::instance(world())) sm->playGamePlayBg();
}

bool TrovikGameManager::isTutorial() const {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  return gm && gm->isTutorialLevel;
}

void TrovikGameManager::Start() { startCoroutine(startSequence()); }

void TrovikGameManager::sound(AudioClipName clip) {
  if (SoundManager* sm = SoundManager::instance(world())) sm->playSound(clip);
}

// The follow-up in then must run whatever happens, since the match's next step hangs on it.
// Without the panel it runs at once, inside this call, so callers must have their state ready
// before they call.
void TrovikGameManager::message(const std::string& panel, const std::string& header, const std::string& content, int turnOff,
                                std::function<void(bool)> then) {
  QelMessagingSystem* ms = QelMessagingSystem::instance(world());
  if (!ms || !ms->panel(panel)) {
    // Without the panel the step it guards still runs.
    engine::Log::warning("Arena", "no message panel '", panel, "'; going on without the message");
    if (then) then(true);
    return;
  }
  ms->showPanel(panel, nullptr, header, content, turnOff, ShowAnimationType::none, std::move(then), 0, false);
}

// The order matters: game data, then the lives check, then the level, the arena, the player and
// the HUD, and last the opening message. Each early co_return leaves before the arena is loaded or
// a player is spawned.
engine::Routine TrovikGameManager::startSequence() {
  // Played on its own, the scene loads the player state and the catalogue first.
  if (GlobalGameManager* gm = GlobalGameManager::Instance(); gm && gm->levelFactory &&
                                                              gm->levelFactory->allLevelModelControllers.empty()) {
    GlobalDataHandler* store = GlobalDataHandler::Instance();
    if (store && !store->isReady && !store->loadFailed) {
      gm->startCoroutine(gm->loadAllGameData());
      // A failed load ends the wait as well, otherwise the coroutine would hang here. The level
      // lookup below then deals with a catalogue that is still empty.
      auto ready = [store] { return store->isReady || store->loadFailed; };
      co_await engine::WaitUntil{ready};
    }
    if (world().config().option("tutorial")) gm->isTutorialLevel = true;
  }
  GlobalGameManager* gm = GlobalGameManager::Instance();
  GameStateController* gs = gm ? gm->gameStateController.get() : nullptr;
  // The menu lets no player without lives into a match; a match opened any
  // other way starts neither, before anything is charged, and goes back to
  // the menu, where lives can be had.
  if (gs && gs->stateModel.gameStateTable && gs->getCurrentLives() <= 0) {
    engine::Log::warning("Arena", "no lives left: no match starts; back to the arena menu, where lives can be had");
    if (!engine::SceneManager::loadScene("MainMenu")) engine::Log::error("Arena", "the arena menu cannot be loaded");
    co_return;
  }
  if (gm && gm->levelFactory) {
    // Three tries in order: the level the player selected, the configured fallback key, then the
    // catalogue's first level. The warning is logged for the last try, not when the fallback key
    // is found.
    std::string key = gs ? gs->getCurrentlySelectedLevel() : std::string();
    levelModelController = gm->levelFactory->getLevelControllerByKey(key);
    if (!levelModelController && !fallbackLevelKey.empty())
      levelModelController = gm->levelFactory->getLevelControllerByKey(fallbackLevelKey);
    if (!levelModelController) {
      levelModelController = gm->levelFactory->firstLevel();
      if (levelModelController)
        engine::Log::warning("Arena", "the selected level \"", key, "\" is not in the catalogue; playing its first level, ",
                             levelModelController->getKey());
    }
  }
  if (!levelModelController) {
    // No level, no match: nothing is spawned and no fuel is taken.
    engine::Log::error("Arena", "no level to play: the catalogue has none; no match starts");
    co_return;
  }

  if (TrovikArenaManager* am = TrovikArenaManager::instance(world()))
    am->loadArena(levelModelController->getLevelArenaId());
  // Gives the loaded arena a frame before the camera and the player are placed in it.
  co_await engine::NextFrame{};
  if (PlayerSpawnManager* sm = PlayerSpawnManager::instance(world())) {
    sm->setCameraInititalPosition();
    sm->spawnThePlayer();
    if (sm->player) player = sm->player->gameObject();
  }
  // Holds the bike still behind the opening message. The tutorial's welcome callback or
  // beginOrdinaryMatch releases it, after the player has been relocated.
  setPlayerKinematic(true);
  if (TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance(world())) hud->startUI();
  startLevel();
}

void TrovikGameManager::setPlayerKinematic(bool kinematic) {
  if (!player) return;
  if (auto* rb = player->getComponent<engine::Rigidbody>()) rb->setIsKinematic(kinematic);
}

void TrovikGameManager::pointArrowAt(engine::GameObject* target) {
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  if (!sm || !sm->player || !sm->player->arrow) return;
  sm->player->arrow->target = target;
}

// Runs at scene start and again from completeTutorial. The score limit and enemy count must be set
// before the message is shown, because the objective text prints both.
void TrovikGameManager::startLevel() {
  maxScore = levelModelController ? levelModelController->getMaxScore() : 0;
  minNumberOfEnemies += levelModelController ? levelModelController->getAiNumber() : 0;
  showLevelStartMessage();
  if (miniMap) miniMap->target = player;
}

void TrovikGameManager::showLevelStartMessage() {
  if (isTutorial()) {
    freezeTime();
    message("EdgeMessageCenter", "TUTORIAL",
            "Welcome To The Tutorial Level.\n Your objective is to capture flags and score them in the goal post.", -1,
            [self = engine::Ref<TrovikGameManager>(this)](bool) {
              // The panel can outlive this manager, so the callback holds a Ref and checks it
              // before touching any member. The other panel callbacks here follow the same
              // pattern.
              if (!self) return;
              resumeTime();
              if (self->player)
                if (auto* p = self->player->getComponent<TrovikPlayerScript>()) p->relocatePlayer();
              self->setPlayerKinematic(false);
              self->startCoroutine(self->flagMessageRoutine());
            });
    return;
  }
  // The gift popup comes first when the scene has one; without one the
  // objective shows at once.
  GlobalGiftManager* gift = GlobalGiftManager::Instance();
  if (gift && gift->canvas) {
    engine::Ref<TrovikGameManager> self(this);
    gift->initGiftSystemAndGiveGift(1, false, [self](bool) {
      if (self) self->objective();
    });
  } else {
    objective();
  }
}

// Reads maxScore and minNumberOfEnemies, so startLevel has to fill them first. The match itself
// begins in the callback, when the player closes the panel.
void TrovikGameManager::objective() {
  freezeTime();
  message("EdgeMessageCenter", "OBJECTIVE",
          "First Team To Capture and Score " + std::to_string(maxScore) + " Flags Wins\n\nEnemy Count : " +
              std::to_string(minNumberOfEnemies),
          -1, [self = engine::Ref<TrovikGameManager>(this)](bool) {
            if (self) self->beginOrdinaryMatch();
          });
}

// Time resumes first, then the player is placed while still kinematic, and physics takes over only
// after the enemies and the flag are in. The arrow is aimed after spawnFlag because that call
// replaces currentFlag.
void TrovikGameManager::beginOrdinaryMatch() {
  resumeTime();
  if (player)
    if (auto* p = player->getComponent<TrovikPlayerScript>()) p->relocatePlayer();
  if (TrovikAiManager* ai = TrovikAiManager::instance(world())) ai->spawnAiForLevel(minNumberOfEnemies);
  if (TrovikFlagManager* fm = TrovikFlagManager::instance(world())) {
    fm->spawnFlag(true);
    pointArrowAt(fm->currentFlag.get());
  }
  setPlayerKinematic(false);
  matchRunning_ = true;
  // The power-up drops start with the match (once, also after the tutorial).
  if (GamePowerupsManager* pm = GamePowerupsManager::instance(world()); pm && !pm->isInvoking("spawnARandomPowerupAtRandomPosition"))
    pm->StartNow();
}

// The tutorial's second step: 5 seconds of free riding, then the flag message. The flag appears
// when the panel closes, on the path's first waypoint and not a random one, and no enemies have
// been spawned by this sequence yet.
engine::Routine TrovikGameManager::flagMessageRoutine() {
  co_await engine::WaitForSeconds{5.f};
  freezeTime();
  message("EdgeMessageCenterFlag", "TUTORIAL", "A Flag has spawned, go capture it.", -1,
          [self = engine::Ref<TrovikGameManager>(this)](bool) {
            if (!self) return;
            engine::Time::setTimeScale(1.f);
            TrovikFlagManager* fm = TrovikFlagManager::instance();
            if (fm) fm->spawnFlag(false);
            PlayerSpawnManager* sm = PlayerSpawnManager::instance();
            if (sm && sm->player && sm->player->arrow) sm->player->arrow->gameObject()->setActive(true);
            if (fm) self->pointArrowAt(fm->currentFlag.get());
            self->matchRunning_ = true;
          });
}

// In an ordinary match the goal is spawned first, so that the arrow has something to point at when
// the player is the carrier. In the tutorial it waits for goalMessageRoutine. An enemy's catch
// sends the riders to their waypoints and aims the arrow at the carrier; the player's catch sets
// them chasing.
void TrovikGameManager::flagCaught(bool isPlayer) {
  TrovikGoalManager* goals = TrovikGoalManager::instance(world());
  if (!isTutorial() && goals) goals->spawnRandomGoal();
  TrovikAiManager* ai = TrovikAiManager::instance(world());
  playEffect("Sounds/Arena/FlagPickup", isPlayer ? 0.6f : 0.35f);
  if (!isPlayer) {
    sound(AudioClipName::AICaughtFlag);
    if (ai) {
      ai->setAllAiToState(AIState::Waypoints, false);
      if (TrovikAiVehicle* carrier = ai->getVehicleWithFlag()) pointArrowAt(carrier->gameObject());
    }
    return;
  }
  sound(AudioClipName::PlayerCaughtFlag);
  if (isTutorial()) {
    message("EdgeMessageCenter", "TUTORIAL", "Good Job !\n You Caught The Flag!", -1,
            [self = engine::Ref<TrovikGameManager>(this)](bool) {
              if (self) self->startCoroutine(self->goalMessageRoutine());
            });
  } else {
    if (ai) ai->setAllAiToState(AIState::ChasingPlayer, false);
    if (goals) pointArrowAt(goals->currentGoal.get());
  }
  // Reached by player catches alone, since the enemy branch returns above. completeTutorial sets
  // the count back to zero.
  flagCaptured += 1;
}

// The tutorial's third step, where the enemies and the goal first appear. Both are aimed at in
// turn and the later call wins, so the arrow ends on the goal; a rider stays its target when there
// is no goal manager.
engine::Routine TrovikGameManager::goalMessageRoutine() {
  co_await engine::WaitForSeconds{2.f};
  freezeTime();
  message("EdgeMessageCenterGoal", "TUTORIAL", "Score the flag in the goal.", -1,
          [self = engine::Ref<TrovikGameManager>(this)](bool) {
            if (!self) return;
            resumeTime();
            TrovikAiManager* ai = TrovikAiManager::instance();
            if (ai) {
              ai->spawnAiForLevel(self->minNumberOfEnemies);
              if (TrovikAiVehicle* first = ai->getRandomAi()) self->pointArrowAt(first->gameObject());
            }
            if (TrovikGoalManager* goals = TrovikGoalManager::instance()) {
              goals->spawnRandomGoal();
              self->pointArrowAt(goals->currentGoal.get());
            }
          });
}

// The flag manager has already put the flag back at the drop point, so the arrow can lead the
// player to it again.
void TrovikGameManager::flagDropped(bool) {
  if (TrovikFlagManager* fm = TrovikFlagManager::instance(world())) pointArrowAt(fm->currentFlag.get());
}

void TrovikGameManager::goalCaught(bool isPlayer) {
  // A player goal in the tutorial goes straight to the closing tips: no new flag is spawned and no
  // win is checked. An enemy goal takes the ordinary route below even there.
  if (isPlayer && isTutorial()) {
    sound(AudioClipName::PlayerScored);
    playerScore += 1;
    startCoroutine(tutorialEndRoutine());
    return;
  }
  sound(isPlayer ? AudioClipName::PlayerScored : AudioClipName::AIScored);
  (isPlayer ? playerScore : aiScore) += 1;
  if (TrovikAiManager* ai = TrovikAiManager::instance(world())) ai->WaitForReset();
  if (TrovikFlagManager* fm = TrovikFlagManager::instance(world())) {
    // The scored flag is still hidden on its carrier's account, so it is destroyed before a new
    // one is spawned. spawnFlag also clears the caught latch, without which no rider could catch
    // the new flag.
    fm->goalScoredDestroyFlag();
    fm->spawnFlag(true);
    pointArrowAt(fm->currentFlag.get());
  }
  checkWinningCondition();
}

// Called after each goal on the ordinary route; once isGameOver is set, later calls change
// nothing. A loss still pays a tenth, rounded down by integer division: a reward of 255 gold gives
// 25, and 9 gives 0.
void TrovikGameManager::checkWinningCondition() {
  engine::Log::info("Arena", "Checking for winnning condition:");
  if (isGameOver) return;
  isSuccess = false;
  int gold = levelModelController ? levelModelController->getLevelReward() : 0;
  int xp = levelModelController ? levelModelController->getXpReward() : 0;
  if (aiScore >= maxScore) {
    isGameOver = true;
    sound(AudioClipName::EnemyWon);
    positionScore = gold / 10;
    XpScore = xp / 10;
  } else if (playerScore >= maxScore) {
    positionScore = gold;
    XpScore = xp;
    isSuccess = true;
    isGameOver = true;
    sound(AudioClipName::PlayerWon);
  }
  if (isGameOver) {
    // The match's jingle, the loudest sound of the arena.
    playEffect(isSuccess ? "Sounds/Arena/Win" : "Sounds/Arena/Lose", isSuccess ? 1.f : 0.7f);
    if (TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance(world())) hud->showGameOverPanel(isSuccess);
  }
}

// Does nothing before the match is decided, and rewardsPaid_ makes repeated calls harmless, so
// coins and XP are added once. calculateScores has to run before the two totals are read.
void TrovikGameManager::UpdateScoresAndXP() {
  if (!isGameOver || rewardsPaid_) return;
  rewardsPaid_ = true;
  TrovikScoreManager* scores = TrovikScoreManager::instance(world());
  if (scores) {
    scores->calculateScores();
    if (GameStateController* gs = playerState()) {
      gs->addToCoins(scores->endGameScore.totalScore);
      gs->addToCurrentXP(scores->endGameXP.totalScore);
    }
  }
  if (SoundManager* sm = SoundManager::instance(world())) sm->playMainMenuBg();
  // The method is found by its name as a string, so renaming playGameOverSoundAfterDelay means
  // changing this text too.
  invoke("playGameOverSoundAfterDelay", 4.f);
  if (isSuccess && levelModelController) {
    if (GlobalGameManager* gm = GlobalGameManager::Instance(); gm && gm->levelFactory) {
      // A level with an empty unlock key opens nothing further, but it is still recorded as won.
      std::string next = levelModelController->getLevelToUnlock();
      if (!next.empty()) gm->levelFactory->unlockThisLevel(next);
      gm->levelFactory->setLevelIsWon(levelModelController->getKey(), "true");
    }
  }
}

// Tests the scores in the same order as checkWinningCondition, enemy first, so the repeated sound
// names the same winner.
void TrovikGameManager::playGameOverSoundAfterDelay() {
  if (aiScore >= maxScore)
    sound(AudioClipName::EnemyWon);
  else if (playerScore >= maxScore)
    sound(AudioClipName::PlayerWon);
}

engine::Routine TrovikGameManager::tutorialEndRoutine() {
  co_await engine::WaitForSeconds{2.f};
  freezeTime();
  message("EdgeMessageCenter", "TUTORIAL", "Good Job !\n You Scored , Hurray!", 3,
          [self = engine::Ref<TrovikGameManager>(this)](bool) {
            if (!self) return;
            resumeTime();
            self->startCoroutine(self->hudTutorialRoutine());
          });
}

// Walks through the HUD one tip at a time, each step switching off the highlight of the one
// before. Steps 6 and 8 show no tip; they just clear highlights and wait 1 second. Unskipped, the
// waits add up to 28 seconds: 1 at the start, five tips of 5, and two of 1.
engine::Routine TrovikGameManager::hudTutorialRoutine() {
  TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance(world());
  auto skipped = [] {
    TrovikGamePlayUIManager* h = TrovikGamePlayUIManager::instance();
    return h && h->skipTutorialPressed;
  };
  auto tip = [this](const char* text) { message("EdgeMessageTutorial", "TUTORIAL", text, 3, nullptr); };
  if (hud && hud->skipTutorialButton) hud->skipTutorialButton->setActive(true);
  co_await engine::WaitForSeconds{1.f};
  for (int step = 2; step <= 8; ++step) {
    // The skip button is looked at between steps, so a press during a tip takes effect when that
    // tip's wait ends.
    if (skipped()) {
      if (QelMessagingSystem* ms = QelMessagingSystem::instance(world())) ms->forceHideAllPanels();
      break;
    }
    float wait = 5.f;
    switch (step) {
      case 2:
        highlight(livesTransform.get(), true);
        tip("This is the total lives you have.\nYou lose a life when you hit enemy trails.");
        if (skipped()) {
          if (QelMessagingSystem* ms = QelMessagingSystem::instance(world())) ms->forceHideAllPanels();
          // Ends the loop: continue raises step to 10, which fails the step <= 8 test, and the
          // wait at the bottom is passed over.
          step = 9;
          continue;
        }
        break;
      case 3:
        highlight(livesTransform.get(), false);
        highlight(ownGoalsTransform.get(), true);
        tip("This is the number of goals you have scored and the total to win.");
        break;
      case 4:
        highlight(ownGoalsTransform.get(), false);
        highlight(aiGoalsTransform.get(), true);
        tip("This is the number of goals the enemy has scored");
        break;
      case 5:
        highlight(aiGoalsTransform.get(), false);
        highlight(nitroButtonTransform.get(), true);
        highlight(jumpButtonTransform.get(), true);
        tip("These are your nitro and jump buttons. Beware you have limited nitro.");
        break;
      case 6:
        highlight(nitroButtonTransform.get(), false);
        highlight(jumpButtonTransform.get(), false);
        wait = 1.f;
        break;
      case 7:
        tip("You can change your camera angle form here.");
        highlight(cameraButtonTransform.get(), true);
        break;
      case 8:
        highlight(cameraButtonTransform.get(), false);
        wait = 1.f;
        break;
    }
    if (step <= 8) co_await engine::WaitForSeconds{wait};
  }
  // Reached by both the full run and a skip. A skip can leave a highlight on, which is why all of
  // them are switched off afterwards.
  completeTutorial();
  TurnOffAllUI();
}

// tutorialCompleted comes before startLevel because startLevel asks isTutorial again to choose its
// opening message. The counts are cleared so the tutorial's goal does not carry into the next
// match.
void TrovikGameManager::completeTutorial() {
  TrovikGamePlayUIManager* hud = TrovikGamePlayUIManager::instance(world());
  if (hud && hud->skipTutorialButton) hud->skipTutorialButton->setActive(false);
  if (GlobalGameManager* gm = GlobalGameManager::Instance()) gm->tutorialCompleted();
  flagCaptured = 0;
  playerScore = 0;
  startLevel();
}

void TrovikGameManager::TurnOffAllUI() {
  // Elements that are not set come through as null, and highlight ignores them.
  for (auto* e : {livesTransform.get(), ownGoalsTransform.get(), aiGoalsTransform.get(), nitroButtonTransform.get(),
                  jumpButtonTransform.get(), cameraButtonTransform.get()})
    highlight(e, false);
}

}  // namespace game
