// End-to-end tests of the program switch and of the end in terminal types
// without background-colour erase (tmux and GNU screen with their own
// TERM): the front-end and the stand-in main module in a pseudo-terminal
// read through libvterm. Each program taking the terminal over replaces
// every cell of the screen handed to it, wherever the cursor was left, so
// that no row of the previous screen stays and nothing scrolls; where the
// terminal has no alternate screen, nothing of the exit screen stays after
// Q; and the graphics presentation is asked for once a session, outside
// the synchronized update a switch leaves open, and handed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "terminal_session.h"
#include "test_files.h"

namespace corvan {
namespace {

using namespace e2e;

// The rows of a screen, as text.
std::vector<std::string> Rows(const ScreenShot& shot) {
  std::vector<std::string> rows;
  for (int row = 0; row < shot.rows; ++row) {
    std::string text;
    for (int column = 0; column < shot.columns; ++column) AppendUtf8(shot.Char(row, column), text);
    rows.push_back(text);
  }
  return rows;
}

// Fails when a row that was not blank before shows the same at the same
// place after.
::testing::AssertionResult NoRowStays(const ScreenShot& before, const ScreenShot& after) {
  const std::vector<std::string> old_rows = Rows(before), new_rows = Rows(after);
  for (size_t row = 0; row < old_rows.size(); ++row) {
    if (old_rows[row].find_first_not_of(' ') == std::string::npos) continue;
    if (old_rows[row] == new_rows[row]) {
      return ::testing::AssertionFailure()
             << "row " << row + 1 << " stayed: " << old_rows[row] << "\nscreen:\n"
             << after.Text();
    }
  }
  return ::testing::AssertionSuccess();
}

struct SwitchCase {
  const char* term;
  bool alternate_screen;
  // The screen mode: 9 draws the exit screen's effect as braille art
  // (inside tmux).
  int16_t mode = 0;
};

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {
 protected:
  testing::TempFolder folder_;
};

// The exit screen, B to the main module, X back to the exit screen, Q.
TEST_P(SwitchTest, EachScreenTakenOverReplacesEveryRowOfThePreviousOne) {
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder_.path() / "CVMain.ovl");
  testing::WriteControlFile(GetParam().mode);
  TerminalSession session(kFullRows, kFullColumns);
  if (!GetParam().alternate_screen) session.WithoutAlternateScreen();
  std::vector<std::string> environment = {"CORVAN_HANDOFF=96,17:00:00,0"};
  if (GetParam().mode != 0) environment.push_back("TMUX=/tmp/tmux-0/default,1,0");
  session.Start(folder_.path(), GetParam().term, environment);
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  const ScreenShot exit_screen = session.Shot();

  session.Type("b");
  ASSERT_TRUE(ShowsText(session, "Main Module (stand-in)"));
  const ScreenShot main_module = session.Shot();
  EXPECT_TRUE(NoRowStays(exit_screen, main_module));
  // Nothing scrolled: the stand-in's heading is on its row 2.
  EXPECT_TRUE(Rows(main_module)[1].starts_with(std::string(19, ' ') + "Corvane - Marrowby 5.6"))
      << main_module.Text();

  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Bye for Now !"));
  const ScreenShot exit_again = session.Shot();
  EXPECT_TRUE(NoRowStays(main_module, exit_again));
  // Nothing scrolled: the heading on row 1, in text mode the frame on
  // rows 2 and 24.
  EXPECT_TRUE(Contains(Rows(exit_again)[0], " Bye for Now ! ")) << exit_again.Text();
  if (GetParam().mode == 0) {
    EXPECT_EQ(exit_again.Char(1, 0), U'╔');
    EXPECT_EQ(exit_again.Char(23, 79), U'╝');
  }

  session.Type("q");
  ASSERT_TRUE(session.WaitForExit()) << "the program did not end";
  EXPECT_EQ(ExitDescription(session.wait_status()), ExitWith(0));
  ExpectTerminalRestored(session);
  // Whether the terminal went back to the user's screen or has none other,
  // nothing of the exit screen is left.
  EXPECT_FALSE(session.Shot().HasVisibleText()) << session.Shot().Text();
}

// A session begun in text mode has not asked the terminal how to show
// graphics; the front-end started in mode 9 by a switch asks outside the
// synchronized update the switch left open, and the choice it makes is
// handed on: the next switch asks nothing.
TEST(SwitchPresentationTest, AskedOutsideTheUpdateOnceThenHandedOn) {
  testing::TempFolder folder;
  testing::WriteControlFile(0);
  std::filesystem::copy_file(CORVAN_MAIN_MODULE, folder.path() / "CVMain.ovl");
  TerminalSession session(kFullRows, kFullColumns);
  session.Start(folder.path(), "xterm-256color",
                {"CORVAN_HANDOFF=69,17:00:00,0", "CORVAN_GRAPHICS=auto"});
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  EXPECT_FALSE(Contains(session.output(), "\x1b_Gi=31")) << "asked in text mode";
  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Screen mode setting: 0"));
  session.Type("m");
  ASSERT_TRUE(ShowsText(session, "Screen mode setting: 9"));

  const size_t first_switch = session.output().size();
  session.Type("t");
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  const std::string after = session.output().substr(first_switch);
  const size_t asked = after.find("\x1b_Gi=31");
  ASSERT_NE(asked, std::string::npos) << "not asked";
  const size_t update_ended = after.rfind("\x1b[?2026l", asked);
  ASSERT_NE(update_ended, std::string::npos) << "asked inside the update";
  EXPECT_EQ(after.find("\x1b[?2026h", update_ended), after.find("\x1b[?2026h", asked))
      << "the update opened again before the question";

  session.Type("x");
  ASSERT_TRUE(ShowsText(session, "Main Module (stand-in)"));
  const size_t second_switch = session.output().size();
  session.Type("t");
  ASSERT_TRUE(ShowsText(session, "Press any Key to Begin"));
  EXPECT_FALSE(Contains(session.output().substr(second_switch), "\x1b_Gi=31")) << "asked again";
  // Braille art, as the terminal (libvterm) named neither kitty nor sixel.
  EXPECT_EQ(session.Shot().Char(0, 0), U'\u28FF') << session.Shot().Text();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, SwitchTest,
    ::testing::Values(SwitchCase{"tmux-256color", true}, SwitchCase{"screen-256color", true},
                      SwitchCase{"screen", false}, SwitchCase{"xterm-256color", false},
                      SwitchCase{"xterm-256color", true}, SwitchCase{"tmux-256color", true, 9}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) {
      std::string name = info.param.term;
      std::erase(name, '-');
      return name + (info.param.alternate_screen ? "" : "NoAlternateScreen") +
             (info.param.mode != 0 ? "Braille" : "");
    });

}  // namespace
}  // namespace corvan
