/*
 * Runs the gift popup as a chain of steps: opening it starts a routine that grows the gift image,
 * and the routine's end swaps the image for the claim and close buttons. Claiming pays the reward
 * and starts a countdown that Update runs down, while closing goes straight to the cleanup. Both
 * ways end in cleanupCanvas, which hands returnValue to the stored callback, so that flag has to
 * be set before the cleanup runs.
 */
#include "state/GlobalGiftManager.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "state/GlobalGameManager.h"

namespace game {

void GlobalGiftManager::show(const engine::Ref<engine::GameObject>& object, bool visible, const char* name) {
  if (engine::GameObject* g = object.get()) {
    g->setActive(visible);
    return;
  }
  engine::Log::warning("Gift", "GlobalGiftManager: ", name, " is not set");
}

void GlobalGiftManager::setTimerText(const std::string& text) {
  timerLabel = text;
  engine::GameObject* g = timerText.get();
  // "SetText" is the UI text widget's method; say once when nothing takes it.
  if ((!g || g->sendMessage("SetText", engine::Arg(text)) == 0) && !warnedTimerText_) {
    // Update sets the text on each frame of a countdown, so without this flag an unset widget
    // would log a line per frame.
    warnedTimerText_ = true;
    engine::Log::warning("Gift", "GlobalGiftManager: timerText is not set or has no text widget");
  }
}

void GlobalGiftManager::initGiftSystemAndGiveGift(int giftIndex, bool randomGift,
                                                  std::function<void(bool)> returnFunc) {
  returnAction = std::move(returnFunc);
  show(canvas, true, "canvas");
  if (randomGift) {
    // The distribution's bounds are inclusive and need low <= high, so an empty panel list takes
    // index 0; three panels draw from 0 to 2.
    int panels = static_cast<int>(giftPanels.size());
    giftIndex = panels > 0 ? std::uniform_int_distribution<int>(0, panels - 1)(random_) : 0;
  }
  currentGiftIndex = giftIndex;
  // A reveal still running from an earlier opening would scale the same image and bring up the
  // buttons too soon.
  if (revealRoutine_.running()) stopCoroutine(revealRoutine_);
  revealRoutine_ = startCoroutine(reveal());
}

engine::Routine GlobalGiftManager::reveal() {
  show(giftImage, true, "giftImage");
  float elapsed = 0;
  auto apply = [this](float scale) {
    if (engine::GameObject* g = giftImage.get()) g->transform().setLocalScale(engine::Vec3(scale));
  };
  apply(kRevealFrom);
  while (elapsed < kRevealSeconds) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
    // Capped at 1 so that a long last frame ends on kRevealTo and not beyond; at 0.5 s the scale
    // is 0.001 + 1.499 * 0.5 = 0.7505.
    float t = std::min(elapsed / kRevealSeconds, 1.f);
    apply(kRevealFrom + (kRevealTo - kRevealFrom) * t);
  }
  Handle_OnComplete();
}

void GlobalGiftManager::Handle_OnComplete() {
  show(giftImage, false, "giftImage");
  show(giftClaimText, true, "giftClaimText");
  show(giftClaimButton, true, "giftClaimButton");
  show(closeButton, true, "closeButton");
}

void GlobalGiftManager::claimButtonPressed() {
  returnValue = true;
  startGiftThing();
}

void GlobalGiftManager::closeButtonPressed() {
  returnValue = false;
  cleanupCanvas();
}

bool GlobalGiftManager::answerBack() {
  if (!canvas || !canvas->activeInHierarchy()) return false;
  // While the close button is hidden, as during the countdown, the key is used up without effect,
  // so a claimed gift is not reported as refused.
  if (closeButton && closeButton->activeInHierarchy()) closeButtonPressed();
  return true;
}

void GlobalGiftManager::startGiftThing() {
  show(giftClaimText, false, "giftClaimText");
  show(giftClaimButton, false, "giftClaimButton");
  show(closeButton, false, "closeButton");
  show(timerPanel, true, "timerPanel");
  if (currentGiftIndex >= 0 && static_cast<size_t>(currentGiftIndex) < giftPanels.size())
    show(giftPanels[static_cast<size_t>(currentGiftIndex)], true, "gift panel");
  giveAppropriateReward();
  startTimer = true;
  timerValue = 3;
}

void GlobalGiftManager::giveAppropriateReward() {
  GlobalGameManager* gm = GlobalGameManager::Instance();
  if (!gm || !gm->gameStateController) {
    engine::Log::error("Gift", "no GlobalGameManager: the gift is not given");
    return;
  }
  switch (currentGiftIndex) {
    case 0: gm->gameStateController->addToCurrentLives(2); break;
    case 1: gm->gameStateController->addToNitro(200); break;
    case 2: gm->gameStateController->addToCoins(500); break;
    default: break;  // a gift kind without a reward
  }
}

void GlobalGiftManager::Update() {
  if (!startTimer) return;
  // Whole seconds, rounded half away from zero, as "F0" formats them.
  float shown = std::clamp(timerValue, 0.f, 6.f);
  // Set before this frame's time comes off, so the countdown opens on "3s"; 2.4 left shows "2s",
  // and less than half a second "0s".
  setTimerText(std::to_string(static_cast<int>(std::round(shown))) + "s");
  timerValue -= engine::Time::deltaTime();
  if (timerValue <= 0) {
    startTimer = false;
    cleanupCanvas();
  }
}

void GlobalGiftManager::cleanupCanvas() {
  // Left running, the reveal would end by showing the claim and close buttons again after the
  // cleanup.
  if (revealRoutine_.running()) stopCoroutine(revealRoutine_);
  show(timerPanel, false, "timerPanel");
  startTimer = false;
  setTimerText("-");
  show(giftImage, false, "giftImage");
  if (currentGiftIndex >= 0 && static_cast<size_t>(currentGiftIndex) < giftPanels.size())
    show(giftPanels[static_cast<size_t>(currentGiftIndex)], false, "gift panel");
  show(canvas, false, "canvas");
  show(giftClaimText, false, "giftClaimText");
  show(giftClaimButton, false, "giftClaimButton");
  show(closeButton, false, "closeButton");
  show(timerPanel, false, "timerPanel");
  // The callback and its answer are taken out and the members reset before the call, so a callback
  // that opens the popup again does not have its new returnAction wiped here.
  std::function<void(bool)> action = std::move(returnAction);
  bool value = returnValue;
  returnValue = false;
  returnAction = nullptr;
  if (action) action(value);
}

}  // namespace game
