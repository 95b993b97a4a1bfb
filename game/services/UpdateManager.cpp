#include "services/UpdateManager.h"

#include <ctime>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace game {

UpdateManager::Day UpdateManager::localToday() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

int UpdateManager::daysInMonth(int m, int year) {
  switch (m) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    default: return 31;
  }
}

int UpdateManager::daysSince(int last, const Day& d) {
  if (d.day >= last) return d.day - last;
  int prevMonth = d.month == 1 ? 12 : d.month - 1;
  int prevYear = d.month == 1 ? d.year - 1 : d.year;
  return d.day + daysInMonth(prevMonth, prevYear) - last;
}

void UpdateManager::CheckForDayUpdate() {
  Day d = today ? today() : localToday();
  date = d.day;
  month = d.month;
  if (!engine::Prefs::hasKey("DailyCounter")) {
    engine::Prefs::setInt("DailyCounter", 0);
    engine::Prefs::setInt("weeklyUpdate", date);
    return;
  }
  // Counting across the month's end keeps the refresh weekly: a plain
  // difference of days of the month would never reach 7 again after a fetch
  // late in a month, and resetting on the last day would fetch at every
  // start of that day.
  int last = engine::Prefs::getInt("weeklyUpdate");
  // A stored day that no month has (a hand-edited or damaged preference)
  // would never count up to a week again: the refresh is due now.
  bool damaged = last < 0 || last > 31;
  if (damaged) engine::Log::warning("CrossPromotion", "\"weeklyUpdate\" holds ", last, ", not a day of the month; refreshing now");
  if (damaged || (date != last && daysSince(last, d) >= 7)) {
    redownload.invoke();
    engine::Prefs::setInt("DailyCounter", (engine::Prefs::getInt("DailyCounter") + 1) % 7);
    engine::Prefs::save();
    engine::Prefs::setInt("weeklyUpdate", date);
  }
}

}  // namespace game
