#pragma once
// The advertising service of this build: a local stand-in that behaves like
// a real mediation SDK without a network. It starts with the player's
// consent flag, loads the configured units by itself, shows banners and the
// rectangle banner as overlays, and interstitials and rewarded videos as
// full-screen placeholders that count down (in real time, so a paused game
// still shows them) and then offer a close button. A rewarded video that
// runs to the end fires the rewarded-completed event. The product setting
// ads.rewardedReady = false (or --no-rewarded) keeps rewarded videos "not
// ready" so the paths without a video can be played.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "services/MediationSettings.h"

namespace engine {
class World;
}

namespace game {

class AdOverlay;

class LocalAdProvider {
 public:
  // The provider of the current world, a service of it: each world (each
  // launch, each test) starts with one that has not been initialised.
  static LocalAdProvider& instance();

  void initialize(bool consent);
  bool initialized() const { return initialized_; }
  bool consent() const { return consent_; }

  void loadInterstitial(const std::string& unit);
  // Shows a loaded interstitial; nothing (and a log line) when it is not ready.
  void showInterstitial(const std::string& unit);
  bool isInterstitialReady(const std::string& unit) const;

  void loadRewarded(const std::string& unit);
  bool isRewardedReady(const std::string& unit) const;
  // `once` runs when this video completes (not for later videos).
  void showRewarded(const std::string& unit, std::function<void()> once = {});
  // Listeners of every completed rewarded video; returns an id.
  int addRewardedCompletedListener(std::function<void(const std::string& unit)> fn);
  void removeRewardedCompletedListener(int id);
  int rewardedCompletedCount() const { return rewardedCompleted_; }

  void loadBanner(const std::string& unit, AdSize size, AdPosition position);
  void showBanner(const std::string& unit);
  void hideBanner(const std::string& unit);
  bool isBannerShown(const std::string& unit) const;
  // Banners on screen (units), at most one by the facade's rule.
  std::vector<std::string> shownBanners() const;

  // The rectangle banner (unit may be empty: the provider's own placeholder).
  void loadRectBanner(AdPosition position);
  void showRectBanner();
  void hideRectBanner();
  bool isRectBannerShown() const;

  // The full-screen ad on screen ("" when none) and its kind.
  std::string fullScreenUnit() const;
  bool fullScreenIsRewarded() const;
  // Closes the full-screen ad as its close button does (only after the countdown).
  bool closeFullScreen();

  // ---- called by the overlays ----
  void overlayFinished(AdOverlay* overlay);
  void overlayClosed(AdOverlay* overlay);

 private:
  struct Banner {
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
    engine::Ref<engine::GameObject> overlay;
  };
  engine::GameObject* makeOverlay(const std::string& prefab, const std::string& unit, int kind);
  void loadConfigured();
  std::string label(const std::string& unit) const;

  bool initialized_ = false;
  bool consent_ = false;
  std::set<std::string> interstitialsLoaded_;
  std::set<std::string> rewardedLoaded_;
  std::map<std::string, Banner> banners_;
  Banner rect_;
  engine::Ref<engine::GameObject> fullScreen_;
  std::string fullScreenUnit_;
  bool fullScreenRewarded_ = false;
  std::function<void()> pendingOnce_;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> rewardedListeners_;
  int nextListener_ = 1;
  int rewardedCompleted_ = 0;
};

}  // namespace game
