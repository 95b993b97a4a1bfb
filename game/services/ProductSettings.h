#pragma once
// Settings of the product that stand outside the code: store pages, the
// promoted games, ad identifiers, the cross-promotion server and the limits
// put on its archives. They live in streaming/settings.json, read once on
// first use; a missing or unreadable file leaves every setting empty, which
// switches the feature that needs it off (with a log line).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Registry.h"

namespace game {

struct ProductSettings {
  // Store pages.
  std::string rateUs;            // this app's store page
  std::string moreApps;          // the maker's list of apps
  std::string appDetailsPrefix;  // store page of an app: prefix + package id
  std::vector<std::string> promotedGames;  // Game1, Game2, Game3

  struct Ads {
    std::string applicationId;
    std::string simpleBannerAdUnitId;
    std::string smartBannerAdUnitId;
    std::string adaptiveBannerAdUnit;
    std::string rectangleAdUnitId;
    std::string rewardedAdUnitId;
    std::string videoInterstial;
    std::string cpInterstial;
    // The local ad provider: whether loaded videos become ready (false plays
    // the "no video" paths), how long the placeholder counts down, and
    // whether it closes itself when there is nobody to tap (headless runs).
    bool rewardedReady = true;
    bool interstitialReady = true;
    float countdownSeconds = 5.f;
    bool closeByItselfWhenHeadless = true;
  } ads;

  std::string analyticsLogFile = "analytics.jsonl";

  struct CrossPromotion {
    std::string server;  // archive URL = server + bundle id + ".zip"
    float retrySeconds = 60.f;
    // Limits on downloaded archives (untrusted input).
    uint64_t maxArchiveBytes = 32u << 20;
    uint64_t maxEntries = 256;
    uint64_t maxEntryBytes = 16u << 20;
    uint64_t maxTotalBytes = 64u << 20;
    double maxRatio = 200.0;
  } crossPromotion;

  // The settings of the current content folder (read on first use).
  static const ProductSettings& get();
  // Replaces the settings until the next reload (tests, the --no-rewarded option).
  static ProductSettings& mutableSettings();
  // Reads streaming/settings.json again.
  static void reload();
  // Parses the settings document; unknown keys are ignored, wrong types logged.
  static ProductSettings fromJson(const engine::Json& doc);
  static std::filesystem::path file();
};

}  // namespace game
