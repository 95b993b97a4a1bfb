#pragma once
// A popup that hands out a gift of lives, fuel or gold: the gift image grows
// in, the player claims it (the reward is paid at once and a 3-second
// countdown shows the gift's panel) or closes the popup, and the caller's
// callback learns which.
//
// Every widget is a scene object set on the component and may be left empty:
// a missing one is reported with a warning line and skipped.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "state/Singleton.h"

namespace game {

class GlobalGiftManager : public Singleton<GlobalGiftManager> {
 public:
  engine::Ref<engine::GameObject> timerText;
  engine::Ref<engine::GameObject> giftImage;
  engine::Ref<engine::GameObject> canvas;
  std::vector<engine::Ref<engine::GameObject>> giftPanels;
  engine::Ref<engine::GameObject> giftClaimText;
  engine::Ref<engine::GameObject> giftClaimButton;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::GameObject> timerPanel;
  int currentGiftIndex = 0;
  bool startTimer = false;
  float timerValue = 3;
  bool returnValue = false;
  std::function<void(bool)> returnAction;

  // What the timer text shows ("3s", "2s", ..., "-"); also written to the
  // text widget on `timerText` when it has one.
  std::string timerLabel = "-";
  // Scale animation of the reveal (seconds, from and to).
  static constexpr float kRevealSeconds = 1.f;
  static constexpr float kRevealFrom = 0.001f;
  static constexpr float kRevealTo = 1.5f;

  void initGiftSystemAndGiveGift(int giftIndex, bool randomGift, std::function<void(bool)> returnFunc);
  void claimButtonPressed();
  void closeButtonPressed();
  void Handle_OnComplete();
  void startGiftThing();
  void giveAppropriateReward();
  void cleanupCanvas();
  // The back key while the popup shows: it closes the popup as its close
  // button would (held while the claimed gift counts down). False when the
  // popup is not showing, so back goes on to what lies below.
  bool answerBack();

  void Update() override;

 private:
  engine::Routine reveal();
  void show(const engine::Ref<engine::GameObject>& object, bool visible, const char* name);
  void setTimerText(const std::string& text);
  std::mt19937 random_{std::random_device{}()};
  engine::RoutineHandle revealRoutine_;
  bool warnedTimerText_ = false;
};

}  // namespace game
