#pragma once
// Decides when the cross-promotion content is fetched again: about weekly,
// counted in days of the month since the last fetch.
#include <functional>

#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

class UpdateManager : public engine::Behaviour {
 public:
  engine::SceneEvent redownload;  // wired to CPPluginInitializer.DeleteAndRedownload
  int date = 0;   // today's day of the month
  int month = 0;  // this month, 1 to 12

  void CheckForDayUpdate();

  struct Day {
    int day, month, year;
  };
  // The local calendar day (tests replace it).
  static inline std::function<Day()> today;
  static Day localToday();
  static int daysInMonth(int month, int year);
  // Days from the day of the month `last` to `day` of `month`, reading a
  // smaller day as one in the previous month.
  static int daysSince(int last, const Day& today);
};

}  // namespace game
