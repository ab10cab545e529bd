// End-to-end tests of a whole session through the real programs: the
// front-end and the stand-in main module run in a pseudo-terminal read
// through libvterm. The session goes welcome, B, the title screen, a key,
// the main module, X, the exit screen, B, the main module again, X, the
// exit screen again and Q; the exit screen keeps counting from the first
// start. A switch that cannot find CVMain.ovl ends with a report, and a
// start with a hand-off block in the environment goes straight to the exit
// screen. The stand-in's M key cycles the screen mode setting in the control
// file, changing nothing else there, and the front-end's next screen uses it.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "clock/time_report.h"
#include "console/console.h"
#include "console/cp437.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "launcher/start_up.h"
#include "screens/title_screen.h"
#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

using namespace e2e;

// The title screen as the console model holds it for a run on date, drawn
// by the headless host in a folder of its own.
Screen ExpectedTitleScreen(const ClockReading& date) {
  testing::TempFolder folder;
  HeadlessHost host;
  host.SetClock(date);
  Console console(host);
  PosixFiles files;
  Program program(console, files);
  std::string failure;
  PrepareRun(program, failure);
  EXPECT_THROW(TitleScreen(program), KeysExhausted);
  return console.screen();
}

// Today's date on the local clock.
ClockReading Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ClockReading{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
}

// A time of day as the exit screen's second report row shows it:
// " 9:30:00 AM" for 09:30:00.
std::string AsReported(const std::string& time) {
  const ClockHour clock = TwelveHourClock(time);
  return " " + std::to_string(clock.hour) + time.substr(2) + clock.suffix;
}

class SessionTest : public ::testing::Test {
 protected:
  // The session start the stand-in main module says it received.
  static std::string StartShownByTheMainModule(const TerminalSession& session) {
    const std::string text = session.Shot().Text();
    const std::string label = "session began at ";
    const size_t at = text.find(label);
    return at == std::string::npos ? "" : text.substr(at + label.size(), 8);
  }

  // Starts the program and goes on to the title screen.
  static void StartAtTheTitleScreen(TerminalSession& session, const std::filesystem::path& folder) {
    session.Start(folder);
    ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));
    session.Type("b");
    ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  }

  testing::TempFolder folder_;
};

TEST_F(SessionTest, WholeSessionCountsFromTheFirstStart) {
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder_.path() / "CVMain.ovl");
  const Screen expected_title = ExpectedTitleScreen(Today());
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path());
  ASSERT_TRUE(ShowsText(session, "Welcome to Corvane - Marrowby"));

  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  EXPECT_TRUE(ShowsModel(session.Shot(), expected_title));

  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Main Module (stand-in)"));
  EXPECT_TRUE(Contains(session.Shot().Text(), "status 69"));
  EXPECT_TRUE(Contains(session.Shot().Text(), "SAMPLE.DAT"));
  EXPECT_TRUE(Contains(session.Shot().Text(), std::string(kMainModuleText)));
  const std::string first_start = StartShownByTheMainModule(session);
  ASSERT_EQ(first_start.size(), 8u) << session.Shot().Text();

  // Let the clock move on, so that a start counted afresh would show.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (int visit = 1; visit <= 2; ++visit) {
    session.Type("x");
    ASSERT_TRUE(ShowsText(session, "Bye for Now !")) << "visit " << visit;
    const std::string text = session.Shot().Text();
    EXPECT_TRUE(Contains(text, " You Began This Session at:" + AsReported(first_start)))
        << "visit " << visit << "\n"
        << text;
    // The frame lies on rows 2 and 24 and columns 1 and 80.
    const ScreenShot shot = session.Shot();
    EXPECT_EQ(shot.Char(1, 0), U'╔');
    EXPECT_EQ(shot.Char(1, 79), U'╗');
    EXPECT_EQ(shot.Char(23, 0), U'╚');
    EXPECT_EQ(shot.Char(23, 79), U'╝');
    if (visit == 2) break;

    session.Type("b");  // straight back to the main module, no title screen
    ASSERT_TRUE(ShowsText(session, "Main Module (stand-in)"));
    EXPECT_EQ(StartShownByTheMainModule(session), first_start);
  }

  session.Type("q");
  ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
  ExpectTerminalRestored(session);
  // Four switches later the user's cursor is back where it stood before.
  EXPECT_EQ(session.Shot().cursor.row, 0);
  EXPECT_EQ(session.Shot().cursor.col, 0);
}

TEST_F(SessionTest, AMissingMainModuleEndsTheRunWithAReport) {
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(StartAtTheTitleScreen(session, folder_.path()));
  session.Type("x");
  ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(1));
  ExpectTerminalRestored(session);
  // The notice stood on the screen when the program let the terminal go.
  ASSERT_TRUE(session.alternate_screen_at_exit().has_value());
  const ScreenShot& last = *session.alternate_screen_at_exit();
  std::string row24;
  for (int column = 33; column < 46; ++column) AppendUtf8(last.Char(23, column), row24);
  EXPECT_EQ(row24, " Please Wait ") << last.Text();
  const std::string text = session.Shot().Text();
  EXPECT_TRUE(Contains(text, "corvan: cannot start CVMain.ovl: No such file or directory")) << text;
}

// A main module that takes its time: the front-end's last screen, with
// " Please Wait ", stays up meanwhile (the terminal never leaves the
// program's screen), and the terminal's line modes are the user's.
TEST_F(SessionTest, PleaseWaitStaysUpWhileTheMainModuleStarts) {
  const std::filesystem::path slow = folder_.path() / "CVMain.ovl";
  std::ofstream(slow) << "#!/bin/sh\nexec sleep 60\n";
  std::filesystem::permissions(slow, std::filesystem::perms::owner_all);
  TerminalSession session(kFullRows, kFullColumns);
  ASSERT_NO_FATAL_FAILURE(StartAtTheTitleScreen(session, folder_.path()));
  session.Type("x");
  ASSERT_TRUE(session.PumpUntil([&] {
    termios modes{};
    return tcgetattr(session.master(), &modes) == 0 && (modes.c_lflag & ICANON) != 0;
  })) << "the terminal was not handed over";
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_FALSE(session.Exited()) << ExitDescription(session.wait_status());
  EXPECT_TRUE(session.alternate_screen());
  EXPECT_FALSE(session.alternate_screen_at_exit().has_value()) << "the screen went away";
  ExpectLineModesRestored(session);
  std::string row24;
  const ScreenShot shot = session.Shot();
  for (int column = 33; column < 46; ++column) AppendUtf8(shot.Char(23, column), row24);
  EXPECT_EQ(row24, " Please Wait ") << shot.Text();
  EXPECT_TRUE(Contains(shot.Text(), "Press any Key to Begin"));
}

TEST_F(SessionTest, TheMainModulesKeyCyclesTheScreenMode) {
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder_.path() / "CVMain.ovl");
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color",
                {"CORVAN_HANDOFF=69,17:00:00,0", "CORVAN_GRAPHICS=braille"});
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Screen mode setting: 0 (text)"));
  const std::string before = testing::ReadWholeFile((folder_.path() / "Corvan.ctl").string());
  ASSERT_EQ(before.size(), 81u);

  for (const auto& [shown, stored] : std::vector<std::pair<std::string, char>>{
           {"9 (graphics, 640x350)", 9}, {"2 (graphics, 640x200)", 2}, {"0 (text)", 0}}) {
    session.Type("m");
    ASSERT_TRUE(ShowsText(session, "mode " + shown + ".")) << session.Shot().Text();
    EXPECT_TRUE(Contains(session.Shot().Text(), "Screen mode setting: " + shown));
    std::string expected = before;
    expected[36] = stored;
    EXPECT_EQ(testing::ReadWholeFile((folder_.path() / "Corvan.ctl").string()), expected);
  }

  // Mode 9 again: the title screen comes back as graphics (braille art).
  session.Type("m");
  ASSERT_TRUE(ShowsText(session, "Screen mode setting: 9"));
  session.Type("t");
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  EXPECT_EQ(session.Shot().Char(0, 0), U'\u28FF') << session.Shot().Text();
}

TEST_F(SessionTest, HandOffInTheEnvironmentShowsTheExitScreenFirst) {
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder_.path(), "xterm-256color", {"CORVAN_HANDOFF=96,10:15:00,0"});
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  EXPECT_TRUE(Contains(session.Shot().Text(), " You Began This Session at: 10:15:00 AM "))
      << session.Shot().Text();
  EXPECT_FALSE(Contains(session.Shot().Text(), "Welcome to"));
  session.Type("\x1b");
  ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
  ExpectTerminalRestored(session);
}

}  // namespace
}  // namespace corvan
