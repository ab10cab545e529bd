// The session time report of the exit screen: the current time, the time
// the session began and the time spent, on rows 21-23, in whatever colour
// the console is set to.
#pragma once

#include <string>

#include "console/console.h"

namespace corvan {

// The hour a time of day begins with as a 12-hour clock shows it (0 from
// midnight to 1 a.m., 12 from noon), and " AM" or " PM".
struct ClockHour {
  int hour = 0;
  std::string suffix;
};
ClockHour TwelveHourClock(const std::string& time);

// Prints the three rows for a session begun at start (HH:MM:SS or empty).
void TimeReport(Console& console, const std::string& start);

}  // namespace corvan
