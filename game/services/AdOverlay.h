#pragma once
// One ad on screen, drawn by the local ad provider: a banner, the rectangle
// banner, or a full-screen placeholder that counts down in real time and
// then shows its close button. The look comes from the prefabs in
// Prefabs/Shell/ (AdBanner, AdRectangle, AdFullScreen).
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class AdOverlay : public engine::Behaviour {
 public:
  enum Kind { BannerAd = 0, RectangleAd = 1, InterstitialAd = 2, RewardedAd = 3 };

  int kind = InterstitialAd;
  std::string unit;
  float countdownSeconds = 5.f;
  bool closeByItself = false;
  engine::Ref<engine::ui::Text> countdownText;
  engine::Ref<engine::GameObject> closeButton;
  engine::Ref<engine::ui::Text> titleText;

  bool finished() const { return finished_; }
  float remaining() const { return remaining_; }
  bool fullScreen() const { return kind == InterstitialAd || kind == RewardedAd; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The close button: only once the countdown has run out.
  void Close();

 private:
  void refresh();
  // While a full-screen ad is up the game underneath stands still, as an
  // app does on a phone while an ad SDK's own screen is in front of it; the
  // time scale the game last asked for comes back when the ad goes.
  void holdGameTime();
  void releaseGameTime();
  bool holding_ = false;
  float heldScale_ = 1.f;
  float remaining_ = -1.f;
  bool finished_ = false;
  bool closed_ = false;
};

}  // namespace game
