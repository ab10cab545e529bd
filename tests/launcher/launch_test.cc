// The switch to the main module: what Launch hands it, a switch that fails,
// and whole hand-backs from the main module through dispatch.
#include "launcher/launch.h"

#include <string>
#include <vector>

#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "session_run.h"

namespace corvan {
namespace {

using corvan::testing::kAfternoon;
using corvan::testing::kHandBack;
using corvan::testing::kUserStart;
using corvan::testing::Session;
using corvan::testing::SwitchedAway;

// The block arrives with spare 7 and spare is then set to 5, yet the expected block has the
// main-module status and spare 0: Launch rewrites both and keeps only the session start.
TEST(LaunchTest, HandsTheMainModuleStatus69TheSessionStartAndSpare0) {
  Session session(HandOffBlock{STATUS_EXIT_SCREEN, "10:15:00", 7}, kAfternoon);
  session.program.handoff.spare = 5;
  const int presents_before = session.host.presents();
  // A successful switch never returns; the session's switch throws SwitchedAway, which holds the
  // file, the block and row 24 as they stood at the switch.
  try {
    Launch(session.program);
    FAIL() << "Launch returned after a successful switch";
  } catch (const SwitchedAway& away) {
    EXPECT_EQ(away.program_file, "CVMain.ovl");
    EXPECT_EQ(away.block, (HandOffBlock{STATUS_TO_MAIN, "10:15:00", 0}));
    EXPECT_EQ(away.row24.substr(33, 13), " Please Wait ");
    EXPECT_GT(away.presents, presents_before) << "the notice is shown before the switch";
  }
  // At() counts columns from 1, the row string from 0. The notice fills string indices 33 to 45,
  // which are columns 34 to 46, so column 34 has slot 7's attribute 15 and column 47 stays an
  // empty cell.
  EXPECT_EQ(session.console.screen().At(24, 34).attribute, 15) << "colour slot 7";
  EXPECT_EQ(session.console.screen().At(24, 47), Cell{});
}

// When the switch fails, Run returns instead of throwing, with status 1 and a message that names
// the file and the system's reason.
TEST(LaunchTest, AFailedSwitchEndsTheRunWithAReport) {
  Session session(kUserStart, kAfternoon, "bx");
  session.program_switch.FailWith("No such file or directory");
  const RunEnd end = session.Run();
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.message, "cannot start CVMain.ovl: No such file or directory");
}

TEST(SessionTest, HandBackWith96ReportsFromTheKeptStartAndBKeepsIt) {
  Session session(HandOffBlock{STATUS_EXIT_SCREEN, "10:15:00", 3},
                  ClockReading{2024, 3, 15, 12, 0, 0}, "b");
  ASSERT_EQ(session.first, NextStep::ExitScreen);
  try {
    session.Run();
    FAIL() << "no switch";
  } catch (const SwitchedAway& away) {
    EXPECT_EQ(away.block, (HandOffBlock{STATUS_TO_MAIN, "10:15:00", 0}));
  }
  EXPECT_EQ(session.Row(22).substr(21, 40), " You Began This Session at: 10:15:00 AM ");
  // The kept start is 10:15:00 and the clock reads 12:00:00, so the time spent is 01:45:00.
  EXPECT_EQ(session.Row(23).substr(19, 43), " Time spent in CV-MBY (HH:MM:SS): 01:45:00 ");
  EXPECT_EQ(session.Row(1).substr(33, 15), " Bye for Now ! ");
  EXPECT_EQ(session.console.screen().At(1, 35).attribute, 7)
      << "the first screen of a run writes row 1 in the console's starting colour";
}

TEST(SessionTest, HandBackWith69ShowsTheTitleScreenWithANewStart) {
  Session session(HandOffBlock{STATUS_TO_MAIN, "10:15:00", 0}, ClockReading{2024, 3, 15, 12, 0, 0},
                  "\x1b");
  ASSERT_EQ(session.first, NextStep::TitleScreen);
  try {
    session.Run();
    FAIL() << "no switch";
  } catch (const SwitchedAway& away) {
    // A title-screen hand-back starts a new session, so the block sent on carries the clock's
    // 12:00:00 and not the 10:15:00 it arrived with.
    EXPECT_EQ(away.block, (HandOffBlock{STATUS_TO_MAIN, "12:00:00", 0}));
  }
}

TEST(SessionTest, QuitFromTheWelcomeScreenReportsFromThisRunsStart) {
  Session session(kUserStart, kAfternoon, "q");
  EXPECT_THROW(session.Run(), KeysExhausted);  // waiting on the exit screen
  // The welcome screen reports from this run's start, which comes from the same clock reading, so
  // the time spent is 00:00:00.
  EXPECT_EQ(session.Row(23).substr(19, 43), " Time spent in CV-MBY (HH:MM:SS): 00:00:00 ");
  EXPECT_EQ(session.console.screen().At(1, 35).attribute, 15)
      << "row 1 comes out in the colour the welcome screen left: slot 7";
  EXPECT_EQ(session.console.screen().At(21, 26).attribute, 15);

  Session quitting(kUserStart, kAfternoon, "qq");
  const RunEnd end = quitting.Run();
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(end.message, "");
  // A second q ends the run with status 0 and no message, and leaves no character on the screen.
  EXPECT_EQ(ScreenCharacters(quitting.console.screen()), ScreenCharacters(Screen()));
}

}  // namespace
}  // namespace corvan
