// The time report: its three rows read off the screen with a fake clock,
// on the twelve-hour clock.
#include "clock/time_report.h"

#include <string>
#include <vector>

#include "clock/elapsed.h"
#include "console/console.h"
#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "host/testing/headless_host.h"

namespace corvan {
namespace {

// Runs the report with the clock at hour:minute:second and returns rows 21-23
// of the screen with trailing spaces removed.
struct Report {
  // The three report rows, 21 to 23, each cut after its last non-space character.
  std::vector<std::string> rows;
  // The console's colour once TimeReport returns, compared with the 13 set before it to show that
  // the report changes no colour.
  int16_t colour_after;
};
Report RunReport(int hour, int minute, int second, const std::string& start) {
  HeadlessHost host;
  // Only the time of day differs between runs; the date stays fixed.
  host.SetClock(ClockReading{2026, 12, 12, hour, minute, second});
  Console console(host);
  console.SetColour(13);
  TimeReport(console, start);
  Report report{{}, console.colour()};
  const std::string text = ScreenCharacters(console.screen());
  for (int row = 21; row <= 23; ++row) {
    // The screen text holds 81 characters per row, so row 21 starts at offset 20 * 81 = 1620 and
    // its 80 cells follow.
    std::string line = text.substr(static_cast<size_t>(row - 1) * 81, 80);
    // On a row of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the row
    // becomes empty.
    line.erase(line.find_last_not_of(' ') + 1);
    report.rows.push_back(line);
  }
  // Column 25 of row 21 is the space that opens " The Current Time is:" after its 24-space pad, so
  // it is a cell the report writes.
  EXPECT_EQ(console.screen().At(21, 25).attribute, 13) << "written in the current colour";
  EXPECT_EQ(console.screen().cursor_row(), 24) << "each row ends with a line end";
  EXPECT_EQ(console.screen().cursor_column(), 1);
  return report;
}

TEST(TimeReportTest, PrintsTheThreeRowsOnTheTwelveHourClock) {
  struct Case {
    int hour, minute, second;
    std::string start;
    std::vector<std::string> rows;
  };
  // The pads put each label's leading space at columns 25, 22 and 20 of rows 21, 22 and 23.
  const std::string pad21(24, ' '), pad22(21, ' '), pad23(19, ' ');
  // Hour 0 shows as 0 AM rather than 12, hour 12 shows as 12 PM, and an empty start shows as 0 AM
  // with ERROR as the time spent.
  const std::vector<Case> cases = {
      {15,
       4,
       9,
       "09:30:00",
       {pad21 + " The Current Time is: 3:04:09 PM",
        pad22 + " You Began This Session at: 9:30:00 AM",
        pad23 + " Time spent in CV-MBY (HH:MM:SS): 05:34:09"}},
      {0,
       10,
       0,
       "23:50:00",
       {pad21 + " The Current Time is: 0:10:00 AM",
        pad22 + " You Began This Session at: 11:50:00 PM",
        pad23 + " Time spent in CV-MBY (HH:MM:SS): 00:20:00"}},
      {12,
       30,
       0,
       "12:00:00",
       {pad21 + " The Current Time is: 12:30:00 PM",
        pad22 + " You Began This Session at: 12:00:00 PM",
        pad23 + " Time spent in CV-MBY (HH:MM:SS): 00:30:00"}},
      {10,
       0,
       0,
       "",
       {pad21 + " The Current Time is: 10:00:00 AM", pad22 + " You Began This Session at: 0 AM",
        pad23 + " Time spent in CV-MBY (HH:MM:SS): ERROR"}},
  };
  for (const Case& c : cases) {
    const Report report = RunReport(c.hour, c.minute, c.second, c.start);
    EXPECT_EQ(report.rows, c.rows) << c.start;
    EXPECT_EQ(report.colour_after, 13) << "sets no colour";
  }
}

TEST(TimeReportTest, RowsEndWithASpaceAndTheErrorKeepsItsSpaces) {
  HeadlessHost host;
  host.SetClock(ClockReading{2026, 12, 12, 10, 0, 0});
  Console console(host);
  console.SetColour(13);  // so that written spaces differ from untouched cells
  TimeReport(console, "");
  const std::string text = ScreenCharacters(console.screen());
  // Row 23: label from column 20, "ERROR", its three spaces, then the
  // row's closing space: nine characters from column 54.
  EXPECT_EQ(text.substr(22 * 81 + 19, 34), " Time spent in CV-MBY (HH:MM:SS): ");
  EXPECT_EQ(text.substr(22 * 81 + 53, 9), "ERROR    ");
  // The cells after the closing spaces stay untouched.
  EXPECT_EQ(console.screen().At(23, 63), Cell{}) << "only nine cells after the label";
  EXPECT_NE(console.screen().At(23, 62), Cell{}) << "the closing space is written";
  // Row 22 is 21 spaces of pad, then " You Began This Session at: 0 AM", 32 characters over
  // columns 22 to 53, so its closing space lands in column 54.
  EXPECT_NE(console.screen().At(22, 54), Cell{}) << "row 22's closing space is written";
}

TEST(TimeReportTest, TwelveHourClockOfTheLeadingNumber) {
  struct Case {
    std::string time;
    int hour;
    std::string suffix;
  };
  // The hour comes from the leading digits of the text, so "7:05:00" gives 7, while an empty text
  // or one starting with letters gives hour 0 and " AM".
  const std::vector<Case> cases = {{"00:00:00", 0, " AM"},  {"11:59:59", 11, " AM"},
                                   {"12:00:00", 12, " PM"}, {"13:00:00", 1, " PM"},
                                   {"23:59:59", 11, " PM"}, {"", 0, " AM"},
                                   {"xx:00:00", 0, " AM"},  {"7:05:00", 7, " AM"}};
  for (const Case& c : cases) {
    const ClockHour clock = TwelveHourClock(c.time);
    EXPECT_EQ(clock.hour, c.hour) << c.time;
    EXPECT_EQ(clock.suffix, c.suffix) << c.time;
  }
}

}  // namespace
}  // namespace corvan
