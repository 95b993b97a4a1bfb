#pragma once
// Reports named progress events to the analytics service. The service of
// this build appends each event as one JSON line {"name", "time"} to a log
// in the data folder (product setting analytics.logFile).
#include <filesystem>
#include <string>

#include "engine/Component.h"

namespace game {

class AnalyticsManager : public engine::Behaviour {
 public:
  void Start() override;
  static void ReportEvent(const std::string& eventDetails);

  // The log the events go to.
  static std::filesystem::path logFile();
  static bool initialized();
};

}  // namespace game
