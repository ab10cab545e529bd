// The three rows of the time report.
#include "clock/time_report.h"

#include <cctype>
#include <climits>

#include "clock/elapsed.h"

namespace corvan {
namespace {

// The number a text begins with, read up to the first character that cannot
// continue it: leading blanks and a sign are taken; 0 when there is none.
int LeadingNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (value < INT_MAX) value = value * 10 + (text[i] - '0');
  }
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(negative ? -value : value);
}

// A number as the report writes it: a space before a value of 0 or more.
std::string NumberText(int value) { return (value >= 0 ? " " : "") + std::to_string(value); }

// The last six characters of a time (all of it when shorter).
std::string MinutesAndSeconds(const std::string& time) {
  return time.size() > 6 ? time.substr(time.size() - 6) : time;
}

// Writes one row: the label, the hour, minutes and seconds, the suffix.
void ClockRow(Console& console, int16_t row, int16_t column, const char* label,
              const std::string& time) {
  const ClockHour clock = TwelveHourClock(time);
  console.Locate(row, column);
  console.PrintText(label);
  console.PrintText(NumberText(clock.hour));
  console.PrintText(MinutesAndSeconds(time));
  console.PrintText(clock.suffix);
  console.PrintLine(" ");
}

}  // namespace

// The 12-hour reading of the hour a time begins with.
ClockHour TwelveHourClock(const std::string& time) {
  ClockHour clock;
  clock.hour = LeadingNumber(time);
  clock.suffix = clock.hour < 12 ? " AM" : " PM";
  if (clock.hour > 12) clock.hour -= 12;
  return clock;
}

// Reads the clock once and prints the current time, the start and the time
// spent between them.
void TimeReport(Console& console, const std::string& start) {
  const std::string now = console.CurrentTime();
  ClockRow(console, 21, 25, " The Current Time is:", now);
  ClockRow(console, 22, 22, " You Began This Session at:", start);
  std::string result;
  ELAPSED(start, now, result);
  console.Locate(23, 20);
  console.PrintText(" Time spent in CV-MBY (HH:MM:SS): ");
  console.PrintText(result);
  console.PrintLine(" ");
}

}  // namespace corvan
