#include "arena/TrovikGamePlayUIManager.h"

#include "arena/BikeControl.h"
#include "arena/PlayerSpawnManager.h"
#include "arena/SoundManager.h"
#include "arena/TrovikAiManager.h"
#include "arena/TrovikGameManager.h"
#include "arena/TrovikPlayerScript.h"
#include "arena/TrovikScoreManager.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/hud/OffScreenIndicator.h"
#include "engine/input/Input.h"
#include "engine/motorbike/BikeCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Tweens.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "engine/weapons/WeaponController.h"
#include "state/GlobalGameManager.h"
#include "state/GlobalGiftManager.h"
#include "ui_kit/QelMessagingSystem.h"

namespace game {

namespace {
GlobalGameManager* manager() { return GlobalGameManager::Instance(); }
GameStateController* playerState() {
  GlobalGameManager* gm = manager();
  return gm ? gm->gameStateController.get() : nullptr;
}
// Scenes may leave out some panels, so the handlers go through this helper and skip those that are
// not set.
void setActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->setActive(on);
}
}  // namespace

void TrovikGamePlayUIManager::Awake() { instance.set(world(), this); }

void TrovikGamePlayUIManager::Start() {
  TrovikGameManager* gm = TrovikGameManager::instance(world());
  if (enemyThumb && gm && gm->levelModelController)
    enemyThumb->setSprite("Avatars/" + gm->levelModelController->getHenchManThumbId());
}

void TrovikGamePlayUIManager::startUI() {
  PlayerSpawnManager* sm = PlayerSpawnManager::instance(world());
  if (sm && sm->player) {
    playerScript = sm->player;
    BikeControlScript = sm->player->getComponent<BikeControl>();
  }
  EquipNextGun();
  isStarted = true;
  // Enemy portrait: the level is known once the match has loaded its data.
  TrovikGameManager* gm = TrovikGameManager::instance(world());
  if (enemyThumb && gm && gm->levelModelController)
    enemyThumb->setSprite("Avatars/" + gm->levelModelController->getHenchManThumbId());
}

// Changes the gun and its picture together, so the HUD cannot show a different weapon from the one
// passed to the player.
void TrovikGamePlayUIManager::showWeapon(int a) {
  if (playerScript) playerScript->ChangeGun(a);
  if (WeaponImage) WeaponImage->setSprite("Weapons/Shadows/" + std::to_string(a));
}

void TrovikGamePlayUIManager::EquipNextGun() {
  if (isPaused()) return;
  GlobalGameManager* gm = manager();
  int a = 0;
  if (gm && gm->WeaponFactory && gm->gameStateController) {
    try {
      a = gm->WeaponFactory->NextEquippiedWeapon();
    } catch (const std::exception& e) {
      engine::Log::warning("Arena", "no weapon to equip: ", e.what());
    }
  }
  showWeapon(a);
}

void TrovikGamePlayUIManager::EquipPreviousGun() {
  if (isPaused()) return;
  GlobalGameManager* gm = manager();
  int a = 0;
  if (gm && gm->WeaponFactory && gm->gameStateController) {
    try {
      a = gm->WeaponFactory->PreviousEquippiedWeapon();
    } catch (const std::exception& e) {
      engine::Log::warning("Arena", "no weapon to equip: ", e.what());
    }
  }
  showWeapon(a);
}

void TrovikGamePlayUIManager::refreshCounters() {
  TrovikGameManager* gm = TrovikGameManager::instance(world());
  if (gm && gm->maxScore > 0) {
    if (playerScore) playerScore->setText(std::to_string(gm->playerScore));
    if (aiScore) aiScore->setText(std::to_string(gm->aiScore));
    if (leftFlag) leftFlag->setText(std::to_string(gm->maxScore - gm->playerScore));
  }
  // The lives box shows the lives the player owns (the menu's figure), which
  // the lives panel can raise mid-match; a scene without a loaded state keeps
  // whatever the label says.
  if (livesText) {
    GameStateController* gs = playerState();
    if (gs && gs->stateModel.gameStateTable) livesText->setText(std::to_string(gs->getCurrentLives()));
  }
}

void TrovikGamePlayUIManager::FixedUpdate() {
  if (!isStarted) return;
  timeCounter += engine::Time::deltaTime();
  auto indicator = [](engine::ui::Image* img, bool on, const engine::ResourceRef<engine::Sprite>& a,
                      const engine::ResourceRef<engine::Sprite>& b) {
    if (!img) return;
    const auto& r = on ? a : b;
    if (r && img->sprite.path != r.path) img->sprite = r;
  };
  if (playerScript) {
    indicator(AutoAimImage.get(), playerScript->AutoAimingOn, autoAimOn, autoAimOff);
    indicator(AutoShootImage.get(), playerScript->AutoShootOn, autoShootOn, AutoShootOff);
  }
  if (BikeControlScript) indicator(CruiseSpeedImage.get(), BikeControlScript->speedlock, CruiseSpeedOn, CruiseSpeedOff);
}

// The end of a won match opens its popups one at a time: the level-up (and
// after it the new-bike) popup and the gift popup each wait while the other
// is up, and open once it has closed.
bool TrovikGamePlayUIManager::levelPopupShown() const {
  return (xplevelPopup && xplevelPopup->activeSelf()) || (VehiclePopup && VehiclePopup->activeSelf());
}

bool TrovikGamePlayUIManager::giftShown() const {
  GlobalGiftManager* gift = GlobalGiftManager::Instance();
  return gift && gift->canvas && gift->canvas->activeInHierarchy();
}

void TrovikGamePlayUIManager::openWaitingPopups() {
  if (levelUpWaiting_ && !giftShown()) {
    levelUpWaiting_ = false;
    SetUpdateTheLevel();
  }
  if (giftWaiting_ && !giftShown() && !levelPopupShown()) {
    giftWaiting_ = false;
    if (GlobalGiftManager* gift = GlobalGiftManager::Instance()) gift->initGiftSystemAndGiveGift(0, true, nullptr);
  }
}

void TrovikGamePlayUIManager::Update() {
  openWaitingPopups();
  // Every frame, not only on physics steps: while a start or tutorial message
  // waits, time all but stands still, and the counters must not read 0.
  refreshCounters();
  // Desktop: Escape pauses and resumes; C changes the camera view.
  if (engine::Input::backPressed()) {
    // Back answers the topmost screen only: the gift popup (over everything,
    // at the start and after a win) closes; a message waiting for its button
    // (the start, tutorial and flag messages) is answered as its OK would be
    // (its close button where it has no OK); only then does back pause.
    QelMessagingSystem* ms = QelMessagingSystem::instance(world());
    GlobalGiftManager* gift = GlobalGiftManager::Instance();
    if (gift && gift->answerBack()) {
      // answered
    } else if (isPaused()) {
      // The pause screen hides the messages, so it is the topmost screen.
      pauseButtonPressed();
    } else if (ms && ms->waitingPanel()) {
      answerWaitingMessage(true);
    } else if (isStarted && !gameOverShown_) {
      pauseButtonPressed();
    }
  }
  // Desktop: Return answers a message waiting for its OK, as it starts a
  // mission from its objective panel (never while the pause screen hides it).
  if (engine::Input::getKeyDown("Return") && !isPaused()) answerWaitingMessage(false);
  // Desktop: P is the pause button, as in the missions (the gift popup over
  // everything takes no pause under it).
  if (engine::Input::getKeyDown("P") && isStarted && !gameOverShown_ && !giftShown()) pauseButtonPressed();
  if (!isStarted) return;
  if (engine::Input::getKeyDown("C")) cameraPressed();
}

// A message waiting for its button answered as its OK would be; with
// `orClose`, by its close button where it has no OK.
void TrovikGamePlayUIManager::answerWaitingMessage(bool orClose) {
  QelMessagingSystem* ms = QelMessagingSystem::instance(world());
  QELUIPanel* waiting = ms ? ms->waitingPanel() : nullptr;
  if (!waiting) return;
  if (waiting->okButton && waiting->okButton->gameObject()->activeInHierarchy())
    waiting->okButtonPressed();
  else if (orClose)
    waiting->closeButtonPressed();
}

// TrovikGameManager::resumeTime asks this before it restores the time scale.
bool TrovikGamePlayUIManager::isPaused() const { return pausePanel && pausePanel->activeSelf(); }

// The pause screen lies in the HUD, under the message canvas: while it is
// open the messages (a start or tutorial message waiting for its OK) are not
// drawn and take no touches, so the pause screen stands alone and the
// message's OK cannot sit on MENU. Closing the pause shows them again, as
// they were left.
void TrovikGamePlayUIManager::showMessagesOverPause() {
  QelMessagingSystem* ms = QelMessagingSystem::instance(world());
  if (!ms) return;
  if (auto* canvas = ms->gameObject()->getComponent<engine::ui::Canvas>()) canvas->setEnabled(!isPaused());
}

void TrovikGamePlayUIManager::pauseButtonPressed() {
  if (BikeControlScript) BikeControlScript->TurnOffSound();
  if (!pausePanel) return;
  pausePanel->setActive(!pausePanel->activeSelf());
  showMessagesOverPause();
  SoundManager* sm = SoundManager::instance(world());
  if (pausePanel->activeSelf()) {
    if (sm) sm->StopbgSound();
    engine::Time::setTimeScale(0.001f);
    // The weapon's own auto-shoot would spend rounds on a rider in its sights.
    if (playerScript && playerScript->weapon) playerScript->weapon->SetAutoShoot(false);
  } else {
    if (sm) sm->StartbgSound();
    engine::Time::setTimeScale(1.f);
    if (playerScript) playerScript->CheckShootAim();
  }
}

void TrovikGamePlayUIManager::pauseResumePressed() {
  engine::Time::setTimeScale(1.f);
  setActive(pausePanel, false);
  showMessagesOverPause();
  if (playerScript) playerScript->CheckShootAim();
  if (SoundManager* sm = SoundManager::instance(world())) sm->StartbgSound();
}

void TrovikGamePlayUIManager::pauseHomeButtonPressed() {
  engine::Time::setTimeScale(1.f);
  setActive(pausePanel, false);
  showMessagesOverPause();
  engine::SceneManager::loadScene("MainMenu");
}

void TrovikGamePlayUIManager::pauseRestartButtonPressed() {
  engine::Time::setTimeScale(1.f);
  setActive(pausePanel, false);
  showMessagesOverPause();
  engine::SceneManager::loadScene(engine::SceneManager::activeScene().name());
}

void TrovikGamePlayUIManager::relocatePressed() {
  if (isPaused()) return;
  if (playerScript && !playerScript->isDead) playerScript->relocatePlayer();
}

void TrovikGamePlayUIManager::showGameOverPanel(bool isSuccess) {
  // One end screen a match: a lost screen still due from a death routine
  // after the match was decided (or the other way round) is not shown.
  if (gameOverShown_) return;
  gameOverShown_ = true;
  lastSuccess_ = isSuccess;
  if (TrovikAiManager* ai = TrovikAiManager::instance(world())) ai->destroyAllAi();
  engine::Time::setTimeScale(1.f);
  setActive(livesPanel, false);
  if (auto* ind = engine::hud::OffScreenIndicator::instance(); ind && ind->canvas())
    ind->canvas()->gameObject()->setActive(false);
  if (playerScript && playerScript->bikeControl) playerScript->bikeControl->DisableBikeControls();
  GlobalGameManager* gm = manager();
  if (gm && gm->isTutorialLevel) {
    GameStateController* gs = playerState();
    if (gs && gs->isXpLevelUpgraded()) {
      if (XpLevelText) XpLevelText->setText(std::to_string(gs->getCurrentXPLevel()));
      setActive(xplevelPopup, true);
      setActive(Sparkles, true);
      isVehicleShowing = 1;
    } else {
      showLevelEndBanterPanel(isSuccess);
    }
    gm->tutorialCompleted();
    return;
  }
  engine::Ref<TrovikGamePlayUIManager> self(this);
  auto then = [self, isSuccess](bool) {
    if (!self) return;
    if (!isSuccess) {
      self->showLevelEndBanterPanel(false);
    } else if (!engine::Prefs::hasKey("Rated")) {
      setActive(self->rateUsPanel, true);
    } else {
      if (GameStateController* gs = playerState()) gs->isXpLevelUpgraded();
      self->showLevelEndBanterPanel(true);
    }
  };
  QelMessagingSystem* ms = QelMessagingSystem::instance(world());
  bool shown = ms && ms->showPanelWithFallBack("Panel_Ok_Cross", nullptr, "GAME FINISHED",
                                               isSuccess ? "Congratulations ! \n You Won The Game. "
                                                         : "You Lost \n Better Luck Next Time !",
                                               -1, ShowAnimationType::none, then, 0, false);
  if (!shown) then(true);
}

void TrovikGamePlayUIManager::rateUsYesPressed() {
  engine::Application::openURL(rateUsUrl);
  setActive(rateUsPanel, false);
  GameStateController* gs = playerState();
  if (gs && gs->isXpLevelUpgraded()) isVehicleShowing += 1;
  // showGameOverPanel tests that the key exists, not its value. Declining does not write it, so
  // the request returns after a later win.
  engine::Prefs::setInt("Rated", 1);
  showLevelEndBanterPanel(lastSuccess_);
}

void TrovikGamePlayUIManager::rateUsNoPressed() {
  setActive(rateUsPanel, false);
  GameStateController* gs = playerState();
  if (gs && gs->isXpLevelUpgraded()) isVehicleShowing += 1;
  showLevelEndBanterPanel(lastSuccess_);
}

void TrovikGamePlayUIManager::showLevelEndBanterPanel(bool) {
  ++levelEndOpenings_;
  setActive(gameSuccessPanel, true);
  RewardsPanelUIManager* panel = gameSuccessPanel ? gameSuccessPanel->getComponentInChildren<RewardsPanelUIManager>(true) : nullptr;
  GameStateController* gs = playerState();
  int p = gs ? gs->getCurrentXPLevel() : 0;
  // Pays at most once a match (nothing after a death).
  if (TrovikGameManager* gm = TrovikGameManager::instance(world())) gm->UpdateScoresAndXP();
  if (panel) panel->UpodateUI(p, gs ? gs->getCurrentXPLevel() : 0);
}

void TrovikGamePlayUIManager::SetUpdateTheLevel() {
  if (giftShown()) {
    levelUpWaiting_ = true;
    return;
  }
  GameStateController* gs = playerState();
  if (XpLevelText && gs) XpLevelText->setText(std::to_string(gs->getCurrentXPLevel()));
  isVehicleShowing = 1;
  setActive(xplevelPopup, true);
  setActive(Sparkles, true);
}

// True only if a car was found for the XP level and made available, which tells the caller whether
// the vehicle popup has something to show.
bool TrovikGamePlayUIManager::unlockThisVehicle() {
  GlobalGameManager* gm = manager();
  if (!gm || !gm->carFactory) return false;
  CarModelController* c = gm->carFactory->IsThereUnlockAvailableForXpLevel();
  if (!c) return false;
  c->AvailableThisCar();
  return true;
}

void TrovikGamePlayUIManager::goHome() {
  setActive(Sparkles, false);
  engine::Time::setTimeScale(1.f);
  // Left on the global manager, since the request has to outlast the change of scene.
  if (GlobalGameManager* gm = manager()) gm->uiOpenGaragePanelAutoMatically = true;
  engine::SceneManager::loadScene("MainMenu");
}

void TrovikGamePlayUIManager::restart() {
  engine::Time::setTimeScale(1.f);
  if (GlobalGameManager* gm = manager()) gm->uiOpenGaragePanelAutoMatically = true;
  engine::SceneManager::loadScene(engine::SceneManager::activeScene().name());
}

// One button serves several stages. With a car to unlock, the first press goes from 1 to 2 and
// swaps the level popup for the vehicle popup, the second goes from 2 to 3 and closes it, and the
// third leaves for the menu. Without a car the first press ends at 3 and the second leaves.
void TrovikGamePlayUIManager::successHomeButtonPressed() {
  if (isVehicleShowing == 1) {
    setActive(xplevelPopup, false);
    isVehicleShowing = 2;
    if (unlockThisVehicle()) {
      setActive(VehiclePopup, true);
      setActive(Sparkles, true);
    } else {
      // Shows the panel again; the rewards were paid the first time.
      showLevelEndBanterPanel(lastSuccess_);
      // Skips stage 2, because there is no vehicle popup to close.
      isVehicleShowing = 3;
      setActive(Sparkles, false);
    }
  } else if (isVehicleShowing == 2) {
    isVehicleShowing = 3;
    setActive(Sparkles, true);
    setActive(VehiclePopup, false);
  } else {
    goHome();
  }
}

void TrovikGamePlayUIManager::OnNextButtonSuccessScreen() { goHome(); }

void TrovikGamePlayUIManager::successRestartButtonPressed() {
  setActive(gameSuccessPanel, false);
  restart();
}

void TrovikGamePlayUIManager::failedRestartButtonPressed() {
  setActive(gameFailPanel, false);
  restart();
}

void TrovikGamePlayUIManager::failedHomeButtonPressed() {
  engine::Time::setTimeScale(1.f);
  setActive(gameFailPanel, false);
  if (GlobalGameManager* gm = manager()) gm->uiOpenGaragePanelAutoMatically = true;
  engine::SceneManager::loadScene("MainMenu");
}

void TrovikGamePlayUIManager::successGiftPressed() {
  // One gift a match, however often the button is pressed.
  if (giftsGiven_ > 0) return;
  GlobalGiftManager* gift = GlobalGiftManager::Instance();
  if (!gift) return;
  ++giftsGiven_;
  if (levelPopupShown() || levelUpWaiting_) {
    giftWaiting_ = true;
    return;
  }
  gift->initGiftSystemAndGiveGift(0, true, nullptr);
}

void TrovikGamePlayUIManager::getLivesOkPressed() {
  TrovikGameManager::resumeTime();
  setActive(livesPanel, false);
  // The saved lives and the count used in this match are separate, so both go up by 3. That is
  // done before respawn, so the player comes back with the new lives.
  if (GameStateController* gs = playerState()) gs->addToCurrentLives(3);
  if (playerScript) {
    playerScript->livesRemaining += 3;
    playerScript->respawn();
  }
}

void TrovikGamePlayUIManager::getLivesNoPressedPressed() {
  // Leaves time slowed if the pause panel is open. Refusing brings the player back as well, but
  // adds no lives.
  TrovikGameManager::resumeTime();
  setActive(livesPanel, false);
  if (playerScript) playerScript->respawn();
}

// Time stops completely while the offer is open, and both answers have to set it back to 1.
void TrovikGamePlayUIManager::OnNosAdsButtonPressed() { engine::Time::setTimeScale(0); }

void TrovikGamePlayUIManager::NoNosAdsPressed() { engine::Time::setTimeScale(1); }

void TrovikGamePlayUIManager::YesNosAdsPressed() {
  // No rewarded video can be shown here: the game goes on instead of staying frozen.
  engine::Time::setTimeScale(1);
}

// While the pause screen is up only its own buttons act: the HUD's buttons
// and their keys are ignored. A release still goes through, so a button held
// when the game paused does not stay held after the resume.
void TrovikGamePlayUIManager::jumpPressed() {
  if (isPaused()) return;
  if (BikeControlScript) BikeControlScript->giveJump();
}

void TrovikGamePlayUIManager::cameraPressed() {
  if (isPaused()) return;
  if (PlayerSpawnManager* sm = PlayerSpawnManager::instance(world()); sm && sm->bikeCamera) sm->bikeCamera->NextView();
}

void TrovikGamePlayUIManager::nitroPressed(bool down) {
  if (down && isPaused()) return;
  if (BikeControlScript) BikeControlScript->NitroPressed(down);
}
void TrovikGamePlayUIManager::throttlePressed(bool down) {
  if (down && isPaused()) return;
  if (BikeControlScript) BikeControlScript->ThrottlePressed(down);
}
void TrovikGamePlayUIManager::brakePressed(bool down) {
  if (down && isPaused()) return;
  if (BikeControlScript) BikeControlScript->BrakePressed(down);
}
void TrovikGamePlayUIManager::leftPressed(bool down) {
  if (down && isPaused()) return;
  if (BikeControlScript) BikeControlScript->SteerLeftPressed(down);
}
void TrovikGamePlayUIManager::rightPressed(bool down) {
  if (down && isPaused()) return;
  if (BikeControlScript) BikeControlScript->SteerRightPressed(down);
}
void TrovikGamePlayUIManager::firePressed(bool down) {
  if (down && isPaused()) return;
  if (playerScript) playerScript->Shoot(down);
}

// ---- reward panel ----

void RewardsPanelUIManager::UpodateUI(int perviousLevel, int newLevel) {
  GameStateController* gs = playerState();
  if (perviousLevel < newLevel) {
    if (xpLevelText) {
      xpLevelText->setText(std::to_string(perviousLevel));
      engine::tween::text(*xpLevelText, std::to_string(newLevel), 2.f, engine::ScrambleMode::Numerals).setDelay(0.2f);
    }
    for (size_t i = 0; i < XpLoading.size(); ++i)
      if (auto* img = XpLoading[i].get()) {
        img->setFillAmount(0);
        auto t = engine::tween::fillAmount(*img, 1.f, 2.f);
        if (i + 1 == XpLoading.size())
          t.onComplete([] {
            if (auto* h = TrovikGamePlayUIManager::instance()) h->SetUpdateTheLevel();
          });
      }
  } else {
    if (xpLevelText && gs) xpLevelText->setText(std::to_string(gs->getCurrentXPLevel()));
    float fill = 0;
    if (gs && gs->getXPLevelMax() > 0) fill = float(gs->currentXplevelProgress()) / float(gs->getXPLevelMax());
    for (auto& r : XpLoading)
      if (auto* img = r.get()) engine::tween::fillAmount(*img, fill, 1.f);
  }
  // The rows count up once: the panel shown again after the level-up popup
  // keeps the figures it has (or is still counting) instead of scrambling them anew.
  if (countersStarted_) return;
  countersStarted_ = true;
  startCoroutine(counters());
}

engine::Routine RewardsPanelUIManager::counters() {
  TrovikScoreManager* s = TrovikScoreManager::instance(world());
  if (!s) co_return;
  auto count = [](engine::ui::Text* t, int value) {
    if (t) engine::tween::text(*t, std::to_string(value), 0.5f, engine::ScrambleMode::Numerals);
  };
  co_await engine::WaitForSecondsRealtime{0.5f};
  count(TotalXp.get(), s->endGameXP.totalScore);
  co_await engine::WaitForSecondsRealtime{0.7f};
  count(FlagText.get(), s->endGameXP.flagCaptured);
  co_await engine::WaitForSecondsRealtime{0.7f};
  count(enemiesKilledText.get(), s->endGameScore.killsScore);
  co_await engine::WaitForSecondsRealtime{0.7f};
  count(GoalText.get(), s->endGameScore.goalScored);
  co_await engine::WaitForSecondsRealtime{1.0f};
  count(positionText.get(), s->endGameScore.positionScore);
  co_await engine::WaitForSecondsRealtime{0.5f};
  count(totalScore.get(), s->endGameScore.totalScore);
}

// ---- video tutorial ----

void TutorialUIManager::panelEnabled() {
  // The two routines run side by side and are matched by their delays alone. With a first clip of
  // 10 seconds, it plays from 1.5 to 11.5, the second starts at 12, tips follow at 12, 20 and 24,
  // and the next scene loads at 27.
  startCoroutine(first());
  startCoroutine(second());
}

engine::Routine TutorialUIManager::first() {
  co_await engine::WaitForSeconds{1.5f};
  if (player && firstClip) {
    player->setClip(firstClip.get());
    player->Play();
  }
  co_await engine::WaitForSeconds{1.5f};
  startCoroutine(tip("The Objective Of The Game Is To Capture Flags."));
}

engine::Routine TutorialUIManager::second() {
  if (player) player->Stop();
  // Without a first clip the length counts as 0, and the second part begins after 2 seconds.
  double len = firstClip.get() ? firstClip.get()->length() : 0.0;
  // The first clip starts 1.5 seconds in, so 2 seconds on top of its length leave half a second
  // between the clips.
  co_await engine::WaitForSeconds{float(len + 2.0)};
  if (player && secondClip) {
    player->setClip(secondClip.get());
    player->Play();
  }
  // Started as its own coroutine, so the time a tip stays up does not delay the steps here.
  startCoroutine(tip("Destroy Enemies With Your Laser Trails."));
  co_await engine::WaitForSeconds{8.f};
  startCoroutine(tip("Score The Flag in The Goal! \n Hurray you scored !"));
  co_await engine::WaitForSeconds{4.f};
  startCoroutine(tip("Tutorial Finished.\n Enjoy The Game :)"));
  co_await engine::WaitForSeconds{3.f};
  startLoadingProcess();
}

engine::Routine TutorialUIManager::tip(std::string text) {
  if (tipsPanel) tipsPanel->setActive(true);
  if (tipsText) {
    // Emptied first so that the new text builds up from nothing over 1.5 seconds instead of out of
    // the previous tip.
    tipsText->setText("");
    engine::tween::text(*tipsText, text, 1.5f);
  }
  co_await engine::WaitForSeconds{4.5f};
  if (tipsPanel) tipsPanel->setActive(false);
  if (tipsText) tipsText->setText("");
}

void TutorialUIManager::startLoadingProcess() {
  // The video leads into the tutorial level. A start dialog opened earlier
  // has cleared the flag (asking whether the tutorial is done records it as
  // done), and then the panel would lead into an ordinary heat instead.
  if (GlobalGameManager* gm = manager()) gm->isTutorialLevel = true;
  int next = engine::SceneManager::activeScene().buildIndex() + 1;
  engine::SceneManager::loadScene(next);
}

}  // namespace game
