/*
 * Reads the product settings from a JSON file and keeps them in a process-wide cache tied to the
 * path they came from. get() and mutableSettings() reload when the cache is empty or the current
 * world points to another path; reload() fills it through fromJson(). Parsing starts from the
 * defaults and overwrites what the document supplies, so a bad value costs one setting and not the
 * whole file.
 */
#include "services/ProductSettings.h"

#include <cmath>
#include <optional>
#include <type_traits>

#include "engine/ContentFiles.h"
#include "engine/Files.h"
#include "engine/JsonRead.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {

namespace {
struct Cache {
  std::optional<ProductSettings> settings;
  std::filesystem::path loadedFrom;
};
Cache& cache() {
  static Cache c;
  return c;
}

// Leaves `out` untouched when the key is absent or its value is unusable, so the caller's default
// survives. A missing key is not logged.
template <class T>
void take(const engine::Json& obj, const char* key, T& out) {
  if (!obj.is_object() || !obj.contains(key)) return;
  const engine::Json& v = obj.at(key);
  // A negative number read as an unsigned limit would wrap into a huge one.
  if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
    // With -1 for maxEntries, the value is not an unsigned number, so the limit stays 256.
    if (!v.is_number_unsigned()) {
      engine::Log::error("Services", "settings.json: '", key, "' must be a whole number from 0; keeping the default");
      return;
    }
  }
  try {
    out = v.get<T>();
  } catch (const std::exception&) {
    engine::Log::error("Services", "settings.json: '", key, "' has the wrong type; keeping the default");
  }
}

// A positive number of seconds or a positive ratio.
template <class T>
void takePositive(const engine::Json& obj, const char* key, T& out) {
  // Works on a copy, so a rejected value never reaches `out`. With retrySeconds -5, v becomes -5,
  // the test fails and 60 stays; with the key absent, v is still 60 and passes.
  T v = out;
  take(obj, key, v);
  // Written as !(v > 0) so that NaN is caught too, since comparisons with NaN are false.
  if (!(v > 0) || !std::isfinite(static_cast<double>(v))) {
    engine::Log::error("Services", "settings.json: '", key, "' must be above 0; keeping the default");
    return;
  }
  out = v;
}
}  // namespace

std::filesystem::path ProductSettings::file() { return engine::Paths::streamingAssets() / "settings.json"; }

ProductSettings ProductSettings::fromJson(const engine::Json& doc) {
  ProductSettings s;
  if (!doc.is_object()) return s;
  // The contains() test is required: operator[] on a const document must not be given a missing
  // key.
  if (doc.contains("store")) {
    const auto& st = doc["store"];
    take(st, "rateUs", s.rateUs);
    take(st, "moreApps", s.moreApps);
    take(st, "appDetailsPrefix", s.appDetailsPrefix);
  }
  take(doc, "promotedGames", s.promotedGames);
  if (doc.contains("ads")) {
    const auto& a = doc["ads"];
    take(a, "applicationId", s.ads.applicationId);
    take(a, "simpleBannerAdUnitId", s.ads.simpleBannerAdUnitId);
    take(a, "smartBannerAdUnitId", s.ads.smartBannerAdUnitId);
    take(a, "adaptiveBannerAdUnit", s.ads.adaptiveBannerAdUnit);
    take(a, "rectangleAdUnitId", s.ads.rectangleAdUnitId);
    take(a, "rewardedAdUnitId", s.ads.rewardedAdUnitId);
    take(a, "videoInterstial", s.ads.videoInterstial);
    take(a, "cpInterstial", s.ads.cpInterstial);
    take(a, "rewardedReady", s.ads.rewardedReady);
    take(a, "interstitialReady", s.ads.interstitialReady);
    take(a, "countdownSeconds", s.ads.countdownSeconds);
    take(a, "closeByItselfWhenHeadless", s.ads.closeByItselfWhenHeadless);
  }
  if (doc.contains("analytics")) take(doc["analytics"], "logFile", s.analyticsLogFile);
  if (doc.contains("crossPromotion")) {
    const auto& c = doc["crossPromotion"];
    take(c, "server", s.crossPromotion.server);
    takePositive(c, "retrySeconds", s.crossPromotion.retrySeconds);
    take(c, "maxArchiveBytes", s.crossPromotion.maxArchiveBytes);
    take(c, "maxEntries", s.crossPromotion.maxEntries);
    take(c, "maxEntryBytes", s.crossPromotion.maxEntryBytes);
    take(c, "maxTotalBytes", s.crossPromotion.maxTotalBytes);
    takePositive(c, "maxRatio", s.crossPromotion.maxRatio);
  }
  return s;
}

void ProductSettings::reload() {
  Cache& c = cache();
  if (!engine::World::currentOrNull()) {
    // Nothing to read from without a world: forget, and read on next use.
    c.settings.reset();
    c.loadedFrom.clear();
    return;
  }
  c.loadedFrom = file();
  // Defaults go in before the file is read. If reading or parsing fails, mutableSettings() still
  // has a value to return, and the matching path stops it from trying the file again on each call.
  c.settings = ProductSettings{};
  auto text = engine::ContentFiles::read(c.loadedFrom);
  if (!text) {
    engine::Log::error("Services", "no product settings at ", c.loadedFrom.string(), "; store links, ads and promotions are off");
    return;
  }
  try {
    // The assignment replaces the whole object, so the command-line override has to follow it.
    c.settings = fromJson(engine::parseJsonBounded(*text, c.loadedFrom.string()));
    // --no-rewarded: play the paths where no rewarded video is ready.
    if (auto* w = engine::World::currentOrNull(); w && w->config().option("no-rewarded")) c.settings->ads.rewardedReady = false;
  } catch (const std::exception& e) {
    engine::Log::error("Services", "product settings cannot be parsed (", e.what(), "); store links, ads and promotions are off");
  }
}

// The reference points into the shared cache: edits are seen by later get() calls until the next
// reload, which overwrites them.
ProductSettings& ProductSettings::mutableSettings() {
  Cache& c = cache();
  if (!engine::World::currentOrNull()) {
    static ProductSettings none;
    // Reset on each call, so edits made without a world do not carry over to the next caller.
    none = ProductSettings{};
    return none;
  }
  // A new world may look at another content folder.
  if (!c.settings || c.loadedFrom != file()) reload();
  return *c.settings;
}

const ProductSettings& ProductSettings::get() { return mutableSettings(); }

}  // namespace game
