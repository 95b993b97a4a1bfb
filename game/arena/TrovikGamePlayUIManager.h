#pragma once
// The arena HUD and the end of a match: scores, flags still needed, weapon,
// aim / shoot / cruise indicators, pause menu, relocate and weapon buttons,
// the skip-tutorial button and the nitro offer; when the match ends, the
// result message, the rate-us question, the reward panel, the level-up and
// vehicle-unlock popups, then back to the menu or a restart.
//
// A match shows one end screen: the first call of showGameOverPanel wins
// (a death routine still running when the match is decided on goals does
// not open a second one).
#include <string>

#include "arena/ArenaTypes.h"
#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/WorldInstance.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/render/Texture.h"

namespace engine {
class Animator;
class VideoPlayer;
class VideoClip;
}  // namespace engine

namespace game {

class BikeControl;
class TrovikPlayerScript;
class RewardsPanelUIManager;

class TrovikGamePlayUIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> playerScore, aiScore, leftFlag;
  // The player's lives from the saved state: the same figure the menus show.
  engine::Ref<engine::ui::Text> livesText;
  engine::Ref<engine::ui::Text> speedNumber;
  engine::Ref<engine::GameObject> TachometerNeedle;
  engine::Ref<engine::GameObject> skipTutorialButton;
  engine::Ref<engine::ui::Text> XpLevelText;
  engine::Ref<engine::ui::Image> PlayerHealthBar;
  engine::Ref<engine::ui::Text> BulletText, RewardText;
  engine::Ref<engine::Animator> HealthEffect;
  engine::Ref<engine::ui::Image> WeaponImage, AutoAimImage, AutoShootImage, CruiseSpeedImage;
  engine::ResourceRef<engine::Sprite> autoAimOn, autoAimOff, autoShootOn, AutoShootOff, CruiseSpeedOn, CruiseSpeedOff;
  engine::Ref<engine::GameObject> pausePanel, gameSuccessPanel, gameFailPanel, livesPanel, rateUsPanel;
  engine::Ref<BikeControl> BikeControlScript;
  engine::Ref<TrovikPlayerScript> playerScript;
  engine::Ref<engine::ui::Image> enemyThumb;
  int isVehicleShowing = 0;
  bool skipTutorialPressed = false;
  engine::Ref<engine::GameObject> xplevelPopup, VehiclePopup, Sparkles;
  float timeCounter = 0;
  bool isStarted = false;
  std::string rateUsUrl = "https://example.invalid/rate";

  static inline engine::WorldInstance<TrovikGamePlayUIManager> instance;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  // The scores, the flags left and the lives box, from the match and the
  // player's state.
  void refreshCounters();
  void answerWaitingMessage(bool orClose);
  void Update() override;

  void startUI();
  bool isPaused() const;
  void showGameOverPanel(bool isSuccess);
  void showLevelEndBanterPanel(bool isSuccess);
  void SetUpdateTheLevel();
  bool gameOverShown() const { return gameOverShown_; }
  // How many times the level-end panel opened (it may open again after the level-up popup).
  int levelEndPanelOpenings() const { return levelEndOpenings_; }
  int giftsGiven() const { return giftsGiven_; }

  // Buttons.
  void EquipNextGun();
  void EquipPreviousGun();
  void SettingPanelOn() {}
  void skipPressedTutorial() {
    if (!isPaused()) skipTutorialPressed = true;
  }
  void relocatePressed();
  void pauseButtonPressed();
  void pauseHomeButtonPressed();
  void pauseRestartButtonPressed();
  void pauseResumePressed();
  void failedHomeButtonPressed();
  void failedRestartButtonPressed();
  void successHomeButtonPressed();
  void OnNextButtonSuccessScreen();
  void successRestartButtonPressed();
  void successGiftPressed();
  void rateUsYesPressed();
  void rateUsNoPressed();
  void getLivesOkPressed();
  void getLivesNoPressedPressed();
  void showGetLivesPanel() {}
  void OnNosAdsButtonPressed();
  void YesNosAdsPressed();
  void NoNosAdsPressed();
  void jumpPressed();
  void cameraPressed();
  void nitroPressed(bool down);
  void throttlePressed(bool down);
  void brakePressed(bool down);
  void leftPressed(bool down);
  void rightPressed(bool down);
  void firePressed(bool down);

 private:
  void showWeapon(int index);
  void goHome();
  void restart();
  void showMessagesOverPause();
  bool unlockThisVehicle();
  bool levelPopupShown() const;
  bool giftShown() const;
  void openWaitingPopups();
  bool levelUpWaiting_ = false;
  bool giftWaiting_ = false;
  bool gameOverShown_ = false;
  bool lastSuccess_ = false;
  int levelEndOpenings_ = 0;
  int giftsGiven_ = 0;
};

class RewardsPanelUIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::ui::Text> xpLevelText, positionText, enemiesKilledText, FlagText, GoalText, totalScore, TotalXp;
  std::vector<engine::Ref<engine::ui::Image>> XpLoading;
  void UpodateUI(int perviousLevel, int newLevel);

 private:
  engine::Routine counters();
  bool countersStarted_ = false;
};

// The video tutorial shown from the arena menus before the tutorial level.
class TutorialUIManager : public engine::Behaviour {
 public:
  engine::Ref<engine::VideoPlayer> player;
  engine::Ref<engine::GameObject> tutorialPanel, skipButton, tipsPanel;
  engine::Ref<engine::ui::Text> tipsText;
  engine::ResourceRef<engine::VideoClip> firstClip, secondClip;
  void panelEnabled();
  void skipButtonPressed() { startLoadingProcess(); }
  void startLoadingProcess();

 private:
  engine::Routine first();
  engine::Routine second();
  engine::Routine tip(std::string text);
};

}  // namespace game
