/*
 * Appends named events as timestamped JSON lines to a local log. Start keeps its object across
 * scene loads and marks the world's service as started, which initialized reports. ReportEvent is
 * static and does not consult that flag, so it needs no component in the scene.
 */
#include "services/AnalyticsManager.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "services/ProductSettings.h"

namespace game {

namespace {
// Whether the service started, for one world (each launch starts it afresh).
struct AnalyticsService {
  bool started = false;
};

// ISO 8601 time in UTC with milliseconds: 1234567 ms since the epoch leaves 567, and a remainder
// of 7 prints as 007.
std::string utcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}
}  // namespace

std::filesystem::path AnalyticsManager::logFile() {
  std::string name = ProductSettings::get().analyticsLogFile;
  // If the configured name cannot be joined to the data folder, a fixed file name there is used
  // instead.
  auto joined = engine::Files::safeJoin(engine::Paths::persistentData(), name);
  return joined ? *joined : engine::Paths::persistentData() / "analytics.jsonl";
}

bool AnalyticsManager::initialized() {
  engine::World* w = engine::World::currentOrNull();
  AnalyticsService* s = w ? w->findService<AnalyticsService>() : nullptr;
  return s && s->started;
}

void AnalyticsManager::Start() {
  engine::dontDestroyOnLoad(gameObject());
  // Bound by reference, so the assignment below changes the service itself; a second manager in
  // the same world finds it set and does not log again.
  if (bool& started = world().service<AnalyticsService>().started; !started) {
    started = true;
    engine::Log::info("Analytics", "analytics service started; events go to ", logFile().string());
  }
}

void AnalyticsManager::ReportEvent(const std::string& eventDetails) {
  // Events sent before the service started are kept too: the log is local.
  engine::Json line = {{"name", eventDetails}, {"time", utcNow()}};
  // Opened in append mode for each event, so earlier lines survive and the file is closed again on
  // return.
  std::ofstream out(logFile(), std::ios::app | std::ios::binary);
  if (!out) {
    engine::Log::warning("Analytics", "cannot write ", logFile().string(), "; event ", eventDetails, " dropped");
    return;
  }
  out << line.dump() << '\n';
  engine::Log::info("Analytics", "event ", eventDetails);
}

}  // namespace game
