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
  // The close button: only once the countdown has run out.
  void Close();

 private:
  void refresh();
  float remaining_ = -1.f;
  bool finished_ = false;
  bool closed_ = false;
};

}  // namespace game
