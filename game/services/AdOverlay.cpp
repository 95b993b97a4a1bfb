#include "services/AdOverlay.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/SceneLink.h"
#include "services/LocalAdProvider.h"

namespace game {

void AdOverlay::Start() {
  remaining_ = countdownSeconds;
  if (closeButton) closeButton->setActive(!fullScreen());
  // A full-screen ad lies above every screen of the game, so it answers the
  // back key (the newest back key wins): it closes once it may, as an ad
  // SDK's own view does, and the game's screens underneath stay as they are.
  if (fullScreen()) {
    auto* key = gameObject()->addComponent<engine::ui::BackKey>();
    engine::Ref<AdOverlay> self(this);
    key->onBack.addListener([self] {
      if (self) self->Close();
    });
  }
  refresh();
}

void AdOverlay::holdGameTime() {
  float s = engine::Time::timeScale();
  // Anything but the held 0 is the game's own wish (a reward resumes the
  // mission while the video still plays): kept for the ad's end.
  if (!holding_ || s != 0.f) heldScale_ = s;
  holding_ = true;
  engine::Time::setTimeScale(0.f);
}

void AdOverlay::releaseGameTime() {
  if (!holding_) return;
  holding_ = false;
  if (engine::Time::timeScale() == 0.f) engine::Time::setTimeScale(heldScale_);
}

void AdOverlay::OnDestroy() { releaseGameTime(); }

void AdOverlay::Update() {
  if (fullScreen() && !closed_) holdGameTime();
  if (!fullScreen() || finished_ || closed_) return;
  // Real time: ads play while the game is paused at time scale 0.
  remaining_ -= engine::Time::unscaledDeltaTime();
  if (remaining_ <= 0.f) {
    remaining_ = 0.f;
    finished_ = true;
    refresh();
    if (closeButton) closeButton->setActive(true);
    LocalAdProvider::instance().overlayFinished(this);
    if (closeByItself) Close();
    return;
  }
  refresh();
}

void AdOverlay::refresh() {
  if (!fullScreen()) return;
  if (finished_) {
    if (countdownText) countdownText->setText(kind == RewardedAd ? "Reward earned" : "");
  } else {
    // Rounded up, so 4.2 s left shows 5 and 0 does not appear while counting.
    int secs = static_cast<int>(std::ceil(remaining_));
    if (countdownText) countdownText->setText((kind == RewardedAd ? "Reward in " : "Ad closes in ") + std::to_string(secs));
  }
}

void AdOverlay::Close() {
  if (closed_) return;
  if (fullScreen() && !finished_) return;
  closed_ = true;
  releaseGameTime();
  LocalAdProvider::instance().overlayClosed(this);
  engine::destroy(gameObject());
}

}  // namespace game
