/*
 * Sends the store actions through openStore, which logs a warning instead of opening an empty
 * link. The promoted games share one helper that looks up their link by position.
 */
#include "shell/CommonScript.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "services/ProductSettings.h"
#include "shell/GlobalStringsContainerVuxel.h"
#include "shell/PrefsAccessor.h"

namespace game {

void CommonScript::openStore(const std::string& url, const char* what) {
  if (url.empty()) {
    engine::Log::warning("Shell", "no store page is configured for ", what);
    return;
  }
  engine::Application::openURL(url);
}

void CommonScript::RateUs() {
  openStore(GlobalStringsContainerVuxel::RATEUS(), "rating");
  engine::Prefs::setInt(PrefsAccessor::RateUs, 1);
}

namespace {
void game(size_t i) {
  const auto& g = ProductSettings::get().promotedGames;
  // With two games configured, i = 2 passes an empty link and the warning names "promoted game 3".
  // The temporary name lives until openStore returns.
  CommonScript::openStore(i < g.size() ? g[i] : std::string(), ("promoted game " + std::to_string(i + 1)).c_str());
}
}  // namespace

void CommonScript::Game1() { game(0); }
void CommonScript::Game2() { game(1); }
void CommonScript::Game3() { game(2); }

}  // namespace game
