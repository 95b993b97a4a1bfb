/*
 * Tracks which ad units are loaded and puts placeholder overlays on screen for them. initialize()
 * must come first for full-screen ads: it copies the settings in and fills the loaded sets, and a
 * show call then takes the unit out of its set and builds an overlay with makeOverlay(). The
 * overlay reports back through overlayFinished(), which runs the reward callbacks, and
 * overlayClosed(), which frees the full-screen slot and loads the unit again. Interstitials and
 * rewarded videos share that one slot, fullScreen_, while banners keep their overlays in their own
 * records.
 */
#include "services/LocalAdProvider.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "services/AdOverlay.h"
#include "services/ProductSettings.h"

namespace game {

namespace {
constexpr const char* kLog = "Ads";
}

LocalAdProvider& LocalAdProvider::instance() { return engine::World::current().service<LocalAdProvider>(); }

std::string LocalAdProvider::label(const std::string& unit) const { return unit.empty() ? "(not configured)" : unit; }

// A later call stores the new consent and loads again. The loaded sets ignore units they already
// hold, and overlays already on screen keep the title they were built with.
void LocalAdProvider::initialize(bool consent) {
  consent_ = consent;
  // Has to run before loadConfigured(), which reads the unit names copied here.
  MediationSettings::load();
  MediationSettings::userConsent = consent;
  bool first = !initialized_;
  initialized_ = true;
  engine::Log::info(kLog, "ad service ", first ? "started" : "restarted", " for application '", MediationSettings::applicationId,
                    "', personalised ads ", consent ? "allowed" : "refused");
  loadConfigured();
}

void LocalAdProvider::loadConfigured() {
  // A mediation SDK caches one ad of each configured unit on its own.
  for (const auto* u : {&MediationSettings::videoInterstial, &MediationSettings::cpInterstial})
    if (!u->empty()) loadInterstitial(*u);
  if (!MediationSettings::rewardedAdUnitId.empty()) loadRewarded(MediationSettings::rewardedAdUnitId);
}

// Does not look at initialized_; showInterstitial() does. An interstitial loaded earlier stays
// ready if interstitialReady is switched off afterwards.
void LocalAdProvider::loadInterstitial(const std::string& unit) {
  if (unit.empty()) return;
  if (!ProductSettings::get().ads.interstitialReady) {
    engine::Log::info(kLog, "interstitial ", unit, ": no fill");
    return;
  }
  interstitialsLoaded_.insert(unit);
}

bool LocalAdProvider::isInterstitialReady(const std::string& unit) const { return interstitialsLoaded_.count(unit) > 0; }

void LocalAdProvider::showInterstitial(const std::string& unit) {
  if (!initialized_) {
    engine::Log::warning(kLog, "interstitial ", label(unit), " asked for before the ad service started");
    return;
  }
  if (!isInterstitialReady(unit)) {
    engine::Log::info(kLog, "interstitial ", label(unit), " is not loaded; nothing shown");
    return;
  }
  if (fullScreen_) {
    engine::Log::info(kLog, "interstitial ", unit, " skipped: another full-screen ad is showing");
    return;
  }
  // The loaded ad is used up only after the checks above, so a skipped request leaves it loaded
  // for a later try.
  interstitialsLoaded_.erase(unit);
  fullScreen_ = makeOverlay("Prefabs/Shell/AdFullScreen", unit, AdOverlay::InterstitialAd);
  fullScreenUnit_ = unit;
  fullScreenRewarded_ = false;
  engine::Log::info(kLog, "showing interstitial ", unit);
}

void LocalAdProvider::loadRewarded(const std::string& unit) {
  if (unit.empty()) return;
  if (!ProductSettings::get().ads.rewardedReady) {
    engine::Log::info(kLog, "rewarded video ", unit, ": not ready (switched off in the settings)");
    return;
  }
  rewardedLoaded_.insert(unit);
}

// Reads the setting again on each call, unlike the interstitial check, so switching rewardedReady
// off also holds back videos that are already loaded.
bool LocalAdProvider::isRewardedReady(const std::string& unit) const {
  return initialized_ && ProductSettings::get().ads.rewardedReady && rewardedLoaded_.count(unit) > 0;
}

// When the video is refused, `once` is dropped without being called, so a caller must not wait for
// it.
void LocalAdProvider::showRewarded(const std::string& unit, std::function<void()> once) {
  if (!isRewardedReady(unit)) {
    engine::Log::info(kLog, "rewarded video ", label(unit), " is not ready; nothing shown");
    return;
  }
  if (fullScreen_) {
    engine::Log::info(kLog, "rewarded video ", unit, " skipped: another full-screen ad is showing");
    return;
  }
  rewardedLoaded_.erase(unit);
  // Stored after both refusals, so a skipped request cannot replace the callback of the video
  // still on screen.
  pendingOnce_ = std::move(once);
  fullScreen_ = makeOverlay("Prefabs/Shell/AdFullScreen", unit, AdOverlay::RewardedAd);
  fullScreenUnit_ = unit;
  fullScreenRewarded_ = true;
  engine::Log::info(kLog, "showing rewarded video ", unit);
}

int LocalAdProvider::addRewardedCompletedListener(std::function<void(const std::string&)> fn) {
  // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  int id = nextListener_++;
  rewardedListeners_.emplace_back(id, std::move(fn));
  return id;
}

void LocalAdProvider::removeRewardedCompletedListener(int id) {
  std::erase_if(rewardedListeners_, [id](const auto& p) { return p.first == id; });
}

void LocalAdProvider::loadBanner(const std::string& unit, AdSize size, AdPosition position) {
  if (unit.empty()) {
    engine::Log::info(kLog, "banner not configured; nothing loaded");
    return;
  }
  // Creates the record or updates the existing one. A banner already on screen keeps its overlay;
  // a new position applies once it is hidden and shown again.
  Banner& b = banners_[unit];
  b.size = size;
  b.position = position;
  b.loaded = true;
}

void LocalAdProvider::showBanner(const std::string& unit) {
  auto it = banners_.find(unit);
  if (unit.empty() || it == banners_.end() || !it->second.loaded) {
    engine::Log::info(kLog, "banner ", label(unit), " is not loaded; nothing shown");
    return;
  }
  // A second overlay would overwrite this reference and leave the first on screen with
  // hideBanner() unable to reach it.
  if (it->second.overlay) return;
  const char* prefab = "Prefabs/Shell/AdBanner";
  engine::GameObject* o = makeOverlay(prefab, unit, AdOverlay::BannerAd);
  // Bottom banners sit at the bottom edge; the prefab is laid out for the top.
  if (it->second.position == AdPosition::Bottom || it->second.position == AdPosition::BottomLeft ||
      it->second.position == AdPosition::BottomRight)
    o->sendMessage("AlignBottom");
  it->second.overlay = o;
}

// The record and its loaded flag stay, so showBanner() works again without another loadBanner().
void LocalAdProvider::hideBanner(const std::string& unit) {
  auto it = banners_.find(unit);
  if (it == banners_.end()) return;
  if (auto* o = it->second.overlay.get()) engine::destroy(o);
  it->second.overlay.reset();
}

// An overlay whose destruction has been requested counts as gone, even while the reference still
// holds it.
bool LocalAdProvider::isBannerShown(const std::string& unit) const {
  auto it = banners_.find(unit);
  return it != banners_.end() && it->second.overlay && !it->second.overlay->destroyRequested();
}

std::vector<std::string> LocalAdProvider::shownBanners() const {
  std::vector<std::string> out;
  for (auto& [unit, b] : banners_)
    if (b.overlay && !b.overlay->destroyRequested()) out.push_back(unit);
  return out;
}

void LocalAdProvider::loadRectBanner(AdPosition position) {
  rect_.position = position;
  rect_.size = AdSize::MediumRectangle;
  rect_.loaded = true;
}

void LocalAdProvider::showRectBanner() {
  if (!rect_.loaded) {
    engine::Log::info(kLog, "rectangle banner is not loaded; nothing shown");
    return;
  }
  if (rect_.overlay) return;
  rect_.overlay = makeOverlay("Prefabs/Shell/AdRectangle", MediationSettings::rectangleAdUnitId, AdOverlay::RectangleAd);
}

void LocalAdProvider::hideRectBanner() {
  if (auto* o = rect_.overlay.get()) engine::destroy(o);
  rect_.overlay.reset();
}

bool LocalAdProvider::isRectBannerShown() const { return rect_.overlay && !rect_.overlay->destroyRequested(); }

std::string LocalAdProvider::fullScreenUnit() const { return fullScreen_ ? fullScreenUnit_ : std::string(); }
bool LocalAdProvider::fullScreenIsRewarded() const { return fullScreen_ && fullScreenRewarded_; }

// False means nothing was closed: there is no full-screen ad, or its countdown has not finished.
// The slot itself is cleared in overlayClosed().
bool LocalAdProvider::closeFullScreen() {
  auto* o = fullScreen_.get();
  if (!o) return false;
  auto* ov = o->getComponent<AdOverlay>();
  if (!ov || !ov->finished()) return false;
  ov->Close();
  return true;
}

// Falls back to a bare object when the prefab does not load or gives no instance, and adds the
// AdOverlay component if it is lacking, so the ad flow does not depend on the artwork.
engine::GameObject* LocalAdProvider::makeOverlay(const std::string& prefabPath, const std::string& unit, int kind) {
  engine::GameObject* o = nullptr;
  if (auto prefab = engine::Resources::load<engine::Prefab>(prefabPath)) o = prefab->instantiate();
  if (!o) o = engine::GameObject::create("Ad");
  auto* ov = o->getComponent<AdOverlay>();
  if (!ov) ov = o->addComponent<AdOverlay>();
  ov->kind = kind;
  ov->unit = unit;
  const auto& s = ProductSettings::get().ads;
  ov->countdownSeconds = s.countdownSeconds;
  ov->closeByItself = s.closeByItselfWhenHeadless && engine::World::current().headless();
  if (ov->titleText) {
    // For example, a rewarded video without consent is titled "Rewarded video (non-personalised)";
    // a banner with consent is just "Ad".
    const char* what = kind == AdOverlay::RewardedAd ? "Rewarded video" : kind == AdOverlay::InterstitialAd ? "Advertisement" : "Ad";
    ov->titleText->setText(std::string(what) + (consent_ ? "" : " (non-personalised)"));
  }
  // Ads stay up across scene changes, as an SDK's own views do.
  engine::dontDestroyOnLoad(o);
  return o;
}

// Runs the one-time callback first and then the listeners. The slot stays taken until
// overlayClosed(), so a callback that asks for another full-screen ad here is refused.
void LocalAdProvider::overlayFinished(AdOverlay* overlay) {
  if (overlay->kind != AdOverlay::RewardedAd) return;
  ++rewardedCompleted_;
  engine::Log::info(kLog, "rewarded video ", overlay->unit, " completed");
  // Moved out before the call, so it cannot run twice; the member is then set to null because a
  // moved-from std::function has no specified content.
  if (auto once = std::move(pendingOnce_)) {
    pendingOnce_ = nullptr;
    once();
  }
  // Iterates over a copy, since a listener may add or remove listeners and so invalidate the loop.
  // One removed during this round is still called in it.
  auto listeners = rewardedListeners_;
  for (auto& [id, fn] : listeners) fn(overlay->unit);
}

void LocalAdProvider::overlayClosed(AdOverlay* overlay) {
  // Overlays that do not hold the full-screen slot, such as banners, change nothing here.
  if (fullScreen_.get() == overlay->gameObject()) {
    fullScreen_.reset();
    fullScreenUnit_.clear();
    // A video closed before it completed loses its callback here, so the next video cannot pay out
    // for it.
    pendingOnce_ = nullptr;
    // The SDK caches the next ad of the unit.
    if (overlay->kind == AdOverlay::RewardedAd) loadRewarded(overlay->unit);
    if (overlay->kind == AdOverlay::InterstitialAd) loadInterstitial(overlay->unit);
  }
}

}  // namespace game
