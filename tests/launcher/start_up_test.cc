// Start-up and dispatch: the working values start-up sets, the first screen
// chosen by the hand-off status, and the dispatch loop's ways of ending a
// run.
#include "launcher/start_up.h"

#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "gtest/gtest.h"
#include "host/system/posix_files.h"
#include "host/testing/headless_host.h"
#include "launcher/handoff_block.h"
#include "temp_folder.h"

namespace corvan {
namespace {

using corvan::testing::TempFolder;

// Of the spare width, the smaller half goes right: "ab" in 5 leaves 3, which splits into 2 on the
// left and 1 on the right. Text wider than the width is cut to that width.
TEST(StartUpTest, CentredTextPutsTheOddSpaceLeft) {
  EXPECT_EQ(CentreText("ab", 5), "  ab ");
  EXPECT_EQ(CentreText("ab", 6), "  ab  ");
  EXPECT_EQ(CentreText("too long", 3), "too");
}

// A run's machinery in a fresh folder, with the clock at 21:05:09 on the
// 7th of March 1989.
struct TestRun {
  TestRun() : console(host), program(console, files) {
    host.SetClock(ClockReading{1989, 3, 7, 21, 5, 9});
  }
  // Members are built in declaration order. So host exists before console is made from it, and
  // console and files exist before program. The folder is declared first, so it is made before all
  // the others and destroyed after them.
  TempFolder folder;
  HeadlessHost host;
  PosixFiles files;
  Console console;
  Program program;
};

// Only status 96 keeps the block's session start. Every other status, unknown ones included, takes
// the clock's 21:05:09. Spare becomes 0 in each case, as the 7 in the last case shows.
TEST(StartUpTest, HandOffStatusChoosesTheFirstScreenAndTheSessionStart) {
  struct Case {
    HandOffBlock handoff;
    NextStep first;
    std::string session_start;
  };
  const std::vector<Case> cases = {
      {{0, "", 0}, NextStep::WelcomeScreen, "21:05:09"},
      {{96, "10:15:00", 0}, NextStep::ExitScreen, "10:15:00"},
      {{69, "10:15:00", 0}, NextStep::TitleScreen, "21:05:09"},
      {{5, "10:15:00", 0}, NextStep::WelcomeScreen, "21:05:09"},
      {{-1, "", 0}, NextStep::WelcomeScreen, "21:05:09"},
      {{0, "", 7}, NextStep::WelcomeScreen, "21:05:09"},
  };
  for (const Case& c : cases) {
    TestRun run;
    run.program.handoff = c.handoff;
    std::string failure;
    EXPECT_EQ(PrepareRun(run.program, failure), c.first) << c.handoff.status;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(run.program.handoff.status, c.handoff.status) << "start-up never changes the status";
    EXPECT_EQ(run.program.handoff.sessionStart, c.session_start);
    EXPECT_EQ(run.program.handoff.spare, 0);
  }
}

TEST(StartUpTest, FirstStartSetsTheWorkingValuesFromANewControlFile) {
  TestRun run;
  std::string failure;
  PrepareRun(run.program, failure);
  const Program& program = run.program;
  EXPECT_EQ(program.esc_text, "\x1b");
  EXPECT_EQ(program.spaces41, std::string(41, ' '));
  EXPECT_EQ(program.spaces68, std::string(68, ' '));
  EXPECT_EQ(program.colour_slots, (std::array<int16_t, 7>{9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(program.screen_mode_setting, 0);
  EXPECT_EQ(program.frame_attribute, 1);
  // The run date is written month first from the clock: 7 March 1989 gives 03-07-1989.
  EXPECT_EQ(program.control.lastRunDate, "03-07-1989");
  EXPECT_EQ(program.control.mainModuleText.size(), 41u);
  for (const std::string* line :
       {&program.publisher.name, &program.publisher.street, &program.publisher.city}) {
    EXPECT_EQ(line->size(), 36u);
    // left and right count the blanks on each side of the line. A centred line may have one more
    // blank on the left than on the right, never the reverse.
    const size_t left = line->find_first_not_of(' ');
    const size_t right = line->size() - 1 - line->find_last_not_of(' ');
    EXPECT_TRUE(left == right || left == right + 1) << '"' << *line << '"';
  }
  EXPECT_EQ(program.publisher.phone.size(), 14u);
  EXPECT_EQ(std::filesystem::file_size("Corvan.ctl"), 81u);
}

// An encoded record is written before start-up, so the working values can be seen to come from the
// file rather than from the defaults.
TEST(StartUpTest, ColourSlotsAndScreenModeComeFromTheRecord) {
  TestRun run;
  ControlRecord stored = DefaultControlRecord("01-01-2000", "old");
  stored.colourSlots = {4, 2, 3, 14, 12, 11, 15};
  stored.screenMode = 9;
  const ControlRecordBytes bytes = EncodeControlRecord(stored);
  std::ofstream("Corvan.ctl", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  std::string failure;
  PrepareRun(run.program, failure);
  EXPECT_EQ(run.program.colour_slots, stored.colourSlots);
  EXPECT_EQ(run.program.screen_mode_setting, 9);
  EXPECT_EQ(run.console.screen().mode(), 9) << "the graphics mode is selected before any screen";
}

// Each stub step goes to a fixed next step, so the path that dispatch takes is known in advance.
NextStep GoToTitle(Program&) { return NextStep::TitleScreen; }
NextStep GoToDocViewer(Program&) { return NextStep::DocViewer; }
NextStep GoToWelcome(Program&) { return NextStep::WelcomeScreen; }
NextStep EndIt(Program&) { return NextStep::EndProgram; }

TEST(StartUpTest, DispatchFollowsEachNamedStepUntilTheRunEnds) {
  TestRun run;
  StepTable steps;
  steps.welcome_screen = GoToDocViewer;
  steps.doc_viewer = GoToTitle;
  steps.title_screen = EndIt;
  EXPECT_EQ(Dispatch(run.program, steps, NextStep::WelcomeScreen).exit_status, 0);

  // Only welcome_screen is set. It leads to the title screen, whose entry is empty, so dispatch
  // ends with status 2 and a message naming that step.
  const RunEnd missing =
      Dispatch(run.program, StepTable{.welcome_screen = GoToTitle}, NextStep::WelcomeScreen);
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_EQ(missing.message, "TitleScreen is not built yet");
}

// A folder named Corvan.ctl cannot be opened as the control file. StartUp ends with status 1
// before anything is presented, which the present count of zero shows.
TEST(StartUpTest, UnusableControlFileEndsTheRunBeforeAnyScreen) {
  TestRun run;
  std::filesystem::create_directory("Corvan.ctl");
  const RunEnd end = StartUp(run.program, StepTable{.welcome_screen = GoToWelcome});
  EXPECT_EQ(end.exit_status, 1);
  EXPECT_EQ(end.message, "Corvan.ctl: cannot open: Is a directory");
  EXPECT_EQ(run.host.presents(), 0);
}

}  // namespace
}  // namespace corvan
